/*
 * Gives a fuzz process a private folder to work in and a way to end the run when a promise fails.
 * Init comes first: it fixes the command-line paths, clears the folders of ended processes, makes
 * the new folder, points the environment at it, fills it with the fixtures and then creates the Qt
 * application. PathOf and WriteInput build on the folder path that Init stores, so before Init
 * they would give paths outside any private folder. Fail deletes the folder and aborts.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>

namespace fuzzsupport {

namespace {

// Owns the folder on disk: resetting it deletes the folder with its contents. The path is kept
// apart in g_folderPath.
std::unique_ptr<QTemporaryDir> g_folder;
QString g_folderPath;

// The fixtures' show folder (group list, playlists, a song with lyrics), so that the names in an
// input can lead somewhere.
void CopyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo &entry :
         source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir())
            CopyTree(entry.filePath(), target);
        else
            QFile::copy(entry.filePath(), target);
    }
}

// Corpus folders, inputs and the paths of the options that name files.
void MakePathsAbsolute(int argc, char **argv)
{
    static const QLatin1String pathOptions[] = {QLatin1String("-dict="),
                                                QLatin1String("-artifact_prefix="),
                                                QLatin1String("-exact_artifact_path=")};
    // argv is given pointers into these arrays. Growth of the vector moves the QByteArray objects
    // but not their heap text, so earlier pointers stay good.
    static std::vector<QByteArray> kept; // libFuzzer reads the arguments after this returns
    for (int i = 1; i < argc; ++i) {
        const QString arg = QFile::decodeName(argv[i]);
        QString option;
        for (const QLatin1String &name : pathOptions) {
            if (arg.startsWith(name))
                option = name;
        }
        // Other options pass through untouched. An argument without a dash has an empty option and
        // is taken whole as a path.
        if (arg.startsWith(u'-') && option.isEmpty())
            continue;
        // "-dict=words.dict" splits into the option "-dict=" and the path "words.dict"; only the
        // second part is made absolute.
        const QString path = arg.mid(option.size());
        if (path.isEmpty() || QDir::isAbsolutePath(path))
            continue;
        QString absolute = QDir::current().absoluteFilePath(path);
        if (path.endsWith(u'/'))
            absolute += u'/'; // an artifact prefix that names a folder
        kept.push_back(QFile::encodeName(option + absolute));
        argv[i] = kept.back().data();
    }
}

// A run that crashed leaves its folder behind; the next run removes those of processes that
// have ended.
void RemoveLeftFolders(const QString &base)
{
    const QDir folder(base);
    for (const QFileInfo &entry : folder.entryInfoList({QStringLiteral("gigdeck-fuzz-*")},
                                                       QDir::Dirs | QDir::NoDotAndDotDot)) {
        // "gigdeck-fuzz-1234-AbCdEf" gives four parts, and parts[2] is the process id that Init
        // put in the name.
        const QStringList parts = entry.fileName().split(u'-');
        bool ok = false;
        const pid_t pid = parts.size() == 4 ? pid_t(parts[2].toInt(&ok)) : 0;
        // Signal 0 sends nothing and only tests for the process. Another error, such as EPERM,
        // means it still exists, so its folder stays.
        if (ok && pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
            QDir(entry.filePath()).removeRecursively();
    }
}

int g_defaultArgc = 1;
char g_defaultName[] = "fuzz";
char *g_defaultArgv[] = {g_defaultName, nullptr};

} // namespace

void Init(int *fuzzArgc, char ***fuzzArgv, int &argc, char **argv)
{
    // Must come before setCurrent below, since relative paths are resolved against the folder the
    // run was started in.
    MakePathsAbsolute(*fuzzArgc, *fuzzArgv);
    // Saves are atomic and flushed to disk; in memory that costs nothing, on a disk it would
    // set the pace.
    const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                             ? QStringLiteral("/dev/shm")
                             : QDir::tempPath();
    RemoveLeftFolders(base);
    g_folder = std::make_unique<QTemporaryDir>(
        QStringLiteral("%1/gigdeck-fuzz-%2-XXXXXX").arg(base).arg(getpid()));
    if (!g_folder->isValid())
        Fail("a private folder can be made", g_folder->errorString());
    g_folderPath = g_folder->path();
    const QByteArray home = g_folderPath.toLocal8Bit();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    CopyTree(QStringLiteral(GIGDECK_FIXTURES "/shows/setlist"), g_folderPath);
    QDir::setCurrent(g_folderPath);
    QStandardPaths::setTestModeEnabled(true);
    static QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Gigdeck"));
}

void Init(int *fuzzArgc, char ***fuzzArgv)
{
    Init(fuzzArgc, fuzzArgv, g_defaultArgc, g_defaultArgv);
}

const QString &Folder()
{
    return g_folderPath;
}

QString PathOf(const QString &name)
{
    return g_folderPath + QLatin1Char('/') + name;
}

QString WriteInput(const QString &name, const std::uint8_t *data, std::size_t size)
{
    const QString path = PathOf(name);
    QFile file(path);
    // A short write counts as a failure too, or the target would run on a cut input.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        Fail("the input can be written", file.errorString());
    return path;
}

void Fail(const char *promise, const QString &detail)
{
    std::fprintf(stderr, "\n*** broken promise: %s\n", promise);
    if (!detail.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(detail.left(2000)));
    std::fflush(stderr);
    // abort runs no destructors, so the folder has to be deleted by hand first.
    g_folder.reset();
    std::abort();
}

} // namespace fuzzsupport
