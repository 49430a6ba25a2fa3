// What `cmake --install` puts into a prefix passes the freedesktop tools: the menu entry
// validates, the MIME package is well-formed and compiles into a MIME database that maps
// "*.gdk" to the show type, the desktop database names Gigdeck for that type, and the icons the
// entry and the type name are there.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kShowType = QStringLiteral("application/x-gigdeck-show");

struct Result
{
    bool started = false;
    int exitCode = -1;
    QString out;
    QString err;
    QString Output() const { return out + err; }
};

// The path of a tool that scripts/setup.sh installs; fails the test naming the package when
// it is missing.
QString Tool(const QString &name, const char *package)
{
    const QString path = QStandardPaths::findExecutable(name);
    EXPECT_FALSE(path.isEmpty()) << name.toStdString() << " is missing: install the Debian package "
                                 << package << " (scripts/setup.sh installs it)";
    return path;
}

// Runs a tool to its end (bounded) with `dataDirs` as the only XDG data folder, so the tools
// neither read nor write the desktop's own databases.
Result RunTool(const QString &program, const QStringList &arguments, const QString &dataDirs)
{
    Result result;
    if (program.isEmpty())
        return result;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DESTDIR"));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs);
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataDirs + QStringLiteral("/no-home"));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    result.started = process.waitForStarted(10000);
    if (!result.started || !process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// The build tree this test belongs to: the first folder above the executable with a CMake cache.
QString BuildTree()
{
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        if (dir.exists(QStringLiteral("CMakeCache.txt")))
            return dir.path();
    } while (dir.cdUp());
    return QString();
}

bool MentionsAProblem(const QString &text)
{
    for (const char *word : {"error", "warning", "fail", "invalid", "unknown"}) {
        if (text.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString ReadText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class DesktopValidationTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        prefix = new QTemporaryDir;
        const QString build = BuildTree();
        ASSERT_FALSE(build.isEmpty()) << "no CMake build tree above the test";
        const Result install = RunTool(
            Tool(QStringLiteral("cmake"), "cmake"),
            {QStringLiteral("--install"), build, QStringLiteral("--prefix"), prefix->path()},
            Share());
        ASSERT_EQ(install.exitCode, 0) << install.Output().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete prefix;
        prefix = nullptr;
    }

    static QString Share() { return prefix->path() + QStringLiteral("/share"); }
    static QString Installed(const QString &relative) { return Share() + u'/' + relative; }

    static QTemporaryDir *prefix;
};

QTemporaryDir *DesktopValidationTest::prefix = nullptr;

} // namespace

TEST_F(DesktopValidationTest, TheMenuEntryValidatesAndItsProgramAndIconAreInstalled)
{
    const QString entry = Installed(QStringLiteral("applications/gigdeck.desktop"));
    ASSERT_TRUE(QFile::exists(entry));
    const Result validate = RunTool(
        Tool(QStringLiteral("desktop-file-validate"), "desktop-file-utils"), {entry}, Share());
    ASSERT_TRUE(validate.started);
    EXPECT_EQ(validate.exitCode, 0) << validate.Output().toStdString();
    EXPECT_FALSE(MentionsAProblem(validate.Output())) << validate.Output().toStdString();

    // Exec=gigdeck and Icon=gigdeck name what the prefix holds.
    EXPECT_TRUE(QFileInfo(prefix->path() + QStringLiteral("/bin/gigdeck")).isExecutable());
    EXPECT_TRUE(
        QFile::exists(Installed(QStringLiteral("icons/hicolor/scalable/apps/gigdeck.svg"))));
    EXPECT_TRUE(QFile::exists(Installed(QStringLiteral("icons/hicolor/48x48/apps/gigdeck.png"))));
}

TEST_F(DesktopValidationTest, TheMimePackageIsWellFormedAndCompilesIntoTheShowType)
{
    const QString package = Installed(QStringLiteral("mime/packages/gigdeck.xml"));
    ASSERT_TRUE(QFile::exists(package));
    const QString xmllint = Tool(QStringLiteral("xmllint"), "libxml2-utils");
    for (const QString &xml :
         {package, Installed(QStringLiteral("icons/hicolor/scalable/apps/gigdeck.svg"))}) {
        const Result lint = RunTool(xmllint, {QStringLiteral("--noout"), xml}, Share());
        ASSERT_TRUE(lint.started);
        EXPECT_EQ(lint.exitCode, 0) << xml.toStdString() << ": " << lint.Output().toStdString();
        EXPECT_TRUE(lint.Output().isEmpty()) << lint.Output().toStdString();
    }

    // update-mime-database reports a bad package on its error output but still exits with 0.
    const Result update = RunTool(Tool(QStringLiteral("update-mime-database"), "shared-mime-info"),
                                  {Installed(QStringLiteral("mime"))}, Share());
    ASSERT_TRUE(update.started);
    EXPECT_EQ(update.exitCode, 0) << update.Output().toStdString();
    EXPECT_FALSE(MentionsAProblem(update.Output())) << update.Output().toStdString();
    EXPECT_TRUE(ReadText(Installed(QStringLiteral("mime/globs2")))
                    .split(u'\n')
                    .contains(QStringLiteral("50:%1:*.gdk").arg(kShowType)));
    EXPECT_TRUE(QFile::exists(Installed(QStringLiteral("mime/%1.xml").arg(kShowType))));
    EXPECT_TRUE(QFile::exists(Installed(QStringLiteral("mime/mime.cache"))));

    // The icon a desktop looks up for the type, named after it.
    QString typeIcon = kShowType;
    typeIcon.replace(u'/', u'-');
    EXPECT_TRUE(QFile::exists(
        Installed(QStringLiteral("icons/hicolor/scalable/mimetypes/%1.svg").arg(typeIcon))));
    EXPECT_TRUE(QFile::exists(
        Installed(QStringLiteral("icons/hicolor/48x48/mimetypes/%1.png").arg(typeIcon))));
}

TEST_F(DesktopValidationTest, TheDesktopDatabaseOpensShowsWithGigdeck)
{
    const QString applications = Installed(QStringLiteral("applications"));
    const Result update =
        RunTool(Tool(QStringLiteral("update-desktop-database"), "desktop-file-utils"),
                {applications}, Share());
    ASSERT_TRUE(update.started);
    EXPECT_EQ(update.exitCode, 0) << update.Output().toStdString();
    EXPECT_FALSE(MentionsAProblem(update.Output())) << update.Output().toStdString();
    const QStringList cache =
        ReadText(applications + QStringLiteral("/mimeinfo.cache")).split(u'\n');
    EXPECT_TRUE(cache.contains(QStringLiteral("%1=gigdeck.desktop;").arg(kShowType)))
        << cache.join(u'\n').toStdString();
}
