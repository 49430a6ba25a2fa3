#include "model/TextHelpers.h"

#include "model/TCOptions.h"
#include "platform/Paths.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;

// Walks back from the end and stops before position 0: a separator at position 0 (a
// rooted name such as "\a") is part of the file name, not a folder.
qsizetype LastSeparator(QStringView path)
{
    for (qsizetype i = path.size() - 1; i >= 1; --i) {
        if (IsPathSeparator(path[i]))
            return i;
    }
    return -1;
}

// The dot that starts a file name's extension; a dot at position 0 (".mp3") is not one.
qsizetype ExtensionDot(QStringView fileName)
{
    for (qsizetype i = fileName.size() - 1; i >= 1; --i) {
        if (fileName[i] == u'.')
            return i;
    }
    return -1;
}

// Units are copied as they stand (no validation), so unpaired surrogates survive.
QString DecodeUtf16Le(const QByteArray &bytes)
{
    const qsizetype units = bytes.size() / 2; // a final odd byte is ignored
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(bytes.constData(), units, text.data());
    return text;
}

// A byte-order mark is skipped while no character has been read yet; line ends are not
// characters. After the first character it is ordinary text. Only the leading run of
// marks and line ends can hold one, so the rest is never copied.
QString DropLeadingByteOrderMarks(QString text)
{
    qsizetype lead = 0;
    bool anyMark = false;
    for (; lead < text.size(); ++lead) {
        const QChar c = text.at(lead);
        if (c == kByteOrderMark)
            anyMark = true;
        else if (c != u'\r' && c != u'\n')
            break;
    }
    if (!anyMark)
        return text;
    QString result = QStringView(text).first(lead).toString();
    result.remove(QChar(kByteOrderMark));
    result.append(QStringView(text).sliced(lead));
    return result;
}

// Qt tests sixteen bytes or more at a time.
bool IsAscii(QByteArrayView bytes)
{
    return QtPrivate::isAscii(QLatin1StringView(bytes.data(), bytes.size()));
}

QByteArrayView WithoutUtf8Mark(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

// Returns false (and leaves `text` alone) unless every byte sequence is valid UTF-8,
// including the last one.
bool DecodeStrictUtf8(const QByteArray &bytes, QString &text)
{
    const QByteArrayView view = WithoutUtf8Mark(bytes);
    // Most lyric files are plain ASCII, which reads the same as Latin-1, and far faster.
    if (IsAscii(view)) {
        text = QString::fromLatin1(view);
        return true;
    }
    // ConvertInitialBom: a second mark is text, the first one is already gone.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString decoded = decoder.decode(view);
    if (decoder.hasError())
        return false;
    text = decoded;
    return true;
}

// Windows-1252: Latin-1 except for 0x80-0x9F. The five bytes the code page leaves
// undefined map to the same code, as Windows itself does.
QString DecodeWindows1252(const QByteArray &bytes)
{
    static constexpr char16_t k80to9F[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes) {
        const auto byte = uchar(b);
        *out++ = QChar(byte >= 0x80 && byte <= 0x9F ? k80to9F[byte - 0x80] : char16_t(byte));
    }
    return text;
}

// Where FirstWord stops: the first space, or only when there is none the first tab.
qsizetype WordEnd(const QString &trimmed)
{
    const qsizetype space = trimmed.indexOf(u' ');
    return space >= 0 ? space : trimmed.indexOf(u'\t');
}

} // namespace

// ---- Paths

QString FileNameOf(const QString &path)
{
    const qsizetype separator = LastSeparator(path);
    return separator < 0 ? path : path.mid(separator + 1);
}

QString FolderOf(const QString &path)
{
    return TrimLeft(path.left(LastSeparator(path) + 1)); // what FileNameOf leaves
}

QString ExtensionOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot < 0 ? QString() : path.mid(dot + 1);
}

PathParts SplitPath(QStringView path)
{
    const qsizetype nameStart = LastSeparator(path) + 1;
    const qsizetype dot = path.lastIndexOf(u'.'); // as ExtensionOf, anywhere in the path
    return {TrimmedLeft(path.first(nameStart)), path.sliced(nameStart),
            dot < 0 ? QStringView() : path.sliced(dot + 1)};
}

QString StripExtension(const QString &path)
{
    const QString name = FileNameOf(path);
    const qsizetype dot = ExtensionDot(name);
    return FolderOf(path) + (dot < 0 ? name : name.left(dot));
}

QString ChangeExtension(const QString &path, const QString &extension)
{
    QString result;
    ChangeExtensionInto(result, path, extension);
    return result;
}

void ChangeExtensionInto(QString &result, const QString &path, QStringView extension)
{
    const qsizetype nameStart = LastSeparator(path) + 1;
    qsizetype folderStart = 0; // the folder is trimmed on the left, as TrimLeft does
    while (folderStart < nameStart && path[folderStart].isSpace())
        ++folderStart;
    const QStringView folder = QStringView(path).sliced(folderStart, nameStart - folderStart);
    const QStringView name = QStringView(path).sliced(nameStart);
    const qsizetype dot = ExtensionDot(name);
    const QStringView stem = dot < 0 ? name : name.first(dot + 1);
    const bool addDot = dot < 0;
    // Sized once and copied into, which keeps the room of a reused result.
    result.resize(folder.size() + stem.size() + (addDot ? 1 : 0) + extension.size());
    QChar *to = result.data();
    const auto copy = [&to](QStringView piece) {
        std::memcpy(static_cast<void *>(to), piece.data(), size_t(piece.size()) * sizeof(QChar));
        to += piece.size();
    };
    copy(folder);
    copy(stem);
    if (addDot)
        *to++ = u'.';
    copy(extension);
}

namespace {

// The path as open(2) takes it, as QFile::encodeName(NativePath(path)) gives it, in `buffer`
// when it fits: a show opens thousands of files, and two heap copies of each name add up.
// Lone surrogates (an encoding error) take the slow road, whose replacement characters are the
// library's choice.
// Returns the terminated name.
const char *EncodedPath(const QString &path, char *buffer, qsizetype capacity, QByteArray &slow)
{
    // UTF-8 takes at most three bytes for a UTF-16 unit, and a backslash byte is never part of
    // a longer sequence, so the separators can be turned after the encoding.
    if (path.size() * 3 < capacity) {
        QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        char *const end = utf8.appendToBuffer(buffer, path);
        *end = '\0';
        if (!utf8.hasError()) {
            // Most names hold no backslash, which memchr rules out faster than replace looks.
            if (void *first = std::memchr(buffer, '\\', size_t(end - buffer)))
                std::replace(static_cast<char *>(first), end, '\\', '/');
            return buffer;
        }
    }
    slow = QFile::encodeName(NativePath(path));
    return slow.constData();
}

// Opens without blocking (a FIFO with no writer would wait for good) and keeps only
// regular files; -1 otherwise. `size` receives the file's size.
int OpenRegularFile(const QString &path, qint64 &size)
{
    if (path.isEmpty())
        return -1;
    char buffer[1024];
    QByteArray slow;
    const char *name = EncodedPath(path, buffer, sizeof buffer, slow);
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = info.st_size;
    return fd;
}

} // namespace

bool FileExists(const QString &path)
{
    qint64 size = 0;
    const int fd = OpenRegularFile(path, size);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool IsValidMediaExtension(const QString &extension)
{
    if (extension.isEmpty())
        return false;
    QStringList valid;
    SplitQuotedList(g_Options.m_strValidMediaFileExtensions, valid);
    return valid.contains(extension, Qt::CaseInsensitive);
}

// ---- Folders of the program

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath() + u'/';
}

QString DataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return ProgramFolder();
    const QString folder = base + u'/' + NativePath(LoadString(Ids::DataSubFolder));
    QDir().mkpath(folder);
    return folder;
}

// ---- Media files in folders

bool ListMediaFiles(QString &folder)
{
    const QDir dir(NativePath(folder));
    if (folder.isEmpty() || !dir.exists() || !dir.isReadable()) {
        folder.clear();
        return false;
    }
    const QString prefix =
        IsPathSeparator(folder.back()) ? folder : folder + u'/'; // no doubled separator
    QStringList names = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // The directory's own order is a hash order on most file systems.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return CompareNaturally(a, b) < 0; });
    QString list;
    for (const QString &name : names) {
        // A quote would split the list inside the name and yield paths that do not exist.
        if (name.contains(u'"') || !IsValidMediaExtension(ExtensionOf(name)))
            continue;
        list += u'"' + prefix + name + u'"';
    }
    folder = list;
    return true;
}

int CompareNaturally(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            // Leading zeros do not count; a longer run of significant digits is larger.
            QStringView runA = QStringView(a).sliced(i, endA - i);
            QStringView runB = QStringView(b).sliced(j, endB - j);
            while (runA.size() > 1 && runA.front() == u'0')
                runA = runA.sliced(1);
            while (runB.size() > 1 && runB.front() == u'0')
                runB = runB.sliced(1);
            if (runA.size() != runB.size())
                return runA.size() < runB.size() ? -1 : 1;
            if (const int c = runA.compare(runB); c != 0)
                return c;
            i = endA;
            j = endB;
            continue;
        }
        const int c =
            QStringView(a).sliced(i, 1).compare(QStringView(b).sliced(j, 1), Qt::CaseInsensitive);
        if (c != 0)
            return c;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return a.compare(b); // equal but for case or leading zeros: still one order
}

QString ExpandFolders(QStringList &paths)
{
    if (paths.isEmpty())
        return {};
    const QStringList entries = paths;
    paths.clear();
    QString lastFolder;
    for (const QString &entry : entries) {
        if (!ExtensionOf(entry).isEmpty()) {
            paths.append(entry);
            continue;
        }
        lastFolder = entry;
        QString list = entry;
        if (ListMediaFiles(list)) {
            QStringList files;
            SplitQuotedList(list, files);
            paths.append(files);
        }
    }
    return lastFolder;
}

// ---- Line files

namespace {

// Nonzero when one of the four UTF-16 units packed in `word` is below 14, the range of CR
// and LF: the borrow of the subtraction sets a unit's top bit only then (the top bit of a
// unit that already had it is masked out).
quint64 UnitsBelow14(quint64 word)
{
    constexpr quint64 kOnes = 0x0001000100010001;
    constexpr quint64 kTopBits = 0x8000800080008000;
    return (word - kOnes * 14) & ~word & kTopBits;
}

quint64 FourUnits(const char16_t *p)
{
    quint64 word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

} // namespace

// Lines are long and line ends rare, so eight units at a time are ruled out before any is
// looked at alone.
const char16_t *FindLineEnd(const char16_t *p, const char16_t *end)
{
    for (;;) {
        while (end - p >= 8 && (UnitsBelow14(FourUnits(p)) | UnitsBelow14(FourUnits(p + 4))) == 0)
            p += 8;
        // One of the next eight units (or of the few left) is below 14: a tab, say, or the end.
        const char16_t *const stop = end - p >= 8 ? p + 8 : end;
        for (; p != stop; ++p) {
            if (*p == u'\r' || *p == u'\n')
                return p;
        }
        if (p == end)
            return end;
    }
}

QList<QStringView> SplitLineViews(QStringView text)
{
    QList<QStringView> lines;
    const char16_t *start = text.utf16();
    const char16_t *const end = start + text.size();
    for (const char16_t *p = FindLineEnd(start, end); p != end; p = FindLineEnd(start, end)) {
        lines.append(QStringView(start, p));
        if (*p == u'\r' && p + 1 != end && p[1] == u'\n')
            ++p;
        start = p + 1;
    }
    if (start != end)
        lines.append(QStringView(start, end));
    return lines;
}

QStringList SplitLines(const QString &text)
{
    const QList<QStringView> views = SplitLineViews(text);
    QStringList lines;
    lines.reserve(views.size());
    for (QStringView line : views)
        lines.append(line.toString());
    return lines;
}

namespace {

// Reads up to `want` bytes into `to`, as many reads as it takes; the count read, or -1 on an
// error.
qint64 ReadUpTo(int fd, char *to, qint64 want)
{
    qint64 done = 0;
    while (done < want) {
        const ssize_t got = ::read(fd, to + done, size_t(want - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

// Straight through the C library: shows open thousands of small files, and a QFile on the
// descriptor costs a seek and a second stat for each.
FileRead ReadOpenFile(int fd, qint64 size, QByteArray &bytes, qint64 maxBytes)
{
    if (size > maxBytes)
        return FileRead::TooLarge;
    if (size > 0) {
        bytes.resize(qsizetype(size));
        const qint64 read = ReadUpTo(fd, bytes.data(), size);
        bytes.resize(qsizetype(std::max<qint64>(read, 0)));
        return read < 0 ? FileRead::Failed : FileRead::Done;
    }
    // Files that report no size (under /proc) are read in pieces, up to the limit.
    bytes.clear();
    char chunk[65536];
    qint64 read = 0;
    while ((read = ReadUpTo(fd, chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, qsizetype(read));
        if (bytes.size() > maxBytes)
            return FileRead::TooLarge;
    }
    return read < 0 ? FileRead::Failed : FileRead::Done;
}

} // namespace

FileRead ReadFileBytes(const QString &path, QByteArray &bytes, qint64 maxBytes)
{
    qint64 size = 0;
    const int fd = OpenRegularFile(path, size);
    if (fd < 0)
        return FileRead::NotOpened;
    const FileRead result = ReadOpenFile(fd, size, bytes, maxBytes);
    ::close(fd);
    return result;
}

QString DecodeUnicodeText(const QByteArray &bytes)
{
    return DropLeadingByteOrderMarks(DecodeUtf16Le(bytes));
}

bool AsciiAnsiText(QByteArrayView bytes, QByteArrayView &text)
{
    const QByteArrayView view = WithoutUtf8Mark(bytes);
    if (!IsAscii(view))
        return false;
    text = view;
    return true;
}

QString DecodeAnsiText(const QByteArray &bytes)
{
    QString text;
    if (!DecodeStrictUtf8(bytes, text))
        text = DecodeWindows1252(bytes);
    return text;
}

bool ReadUnicodeLines(const QString &path, QStringList &lines)
{
    QByteArray bytes;
    if (ReadFileBytes(path, bytes) != FileRead::Done)
        return false;
    lines = SplitLines(DecodeUnicodeText(bytes));
    return true;
}

bool ReadAnsiLines(const QString &path, QStringList &lines)
{
    QByteArray bytes;
    if (ReadFileBytes(path, bytes) != FileRead::Done)
        return false;
    lines = SplitLines(DecodeAnsiText(bytes));
    return true;
}

bool WriteUnicodeLines(const QString &path, const QStringList &lines)
{
    if (path.isEmpty())
        return false;
    if (lines.isEmpty()) {
        QSaveFile file(NativePath(path));
        if (file.open(QIODevice::WriteOnly))
            file.commit(); // callers rely on the empty file being there
        return false;
    }
    QByteArray bytes;
    for (const QString &line : lines) {
        for (QChar c : line) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        bytes.append("\r\0\n\0", 4);
    }
    return WriteFileAtomically(NativePath(path), bytes);
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() does not notice a failed final flush (a full disk would commit a cut
    // file), so flush first and keep the old file when that fails.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// ---- Words and lists

QString TrimLeft(const QString &text)
{
    return text.mid(text.size() - TrimmedLeft(text).size()); // shared when nothing is trimmed
}

QStringView TrimmedLeft(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return text.sliced(i);
}

QString TrimRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

QString FirstWord(const QString &text)
{
    const QString trimmed = TrimLeft(text);
    const qsizetype end = WordEnd(trimmed);
    return end < 0 ? trimmed : trimmed.left(end);
}

QString RestAfterFirstWord(const QString &text)
{
    const QString trimmed = TrimLeft(text);
    const qsizetype end = WordEnd(trimmed);
    return end < 0 ? QString() : trimmed.mid(end + 1);
}

QString TextBeforeChar(const QString &text, QChar c)
{
    const QString trimmed = TrimLeft(text);
    const qsizetype at = trimmed.indexOf(c);
    return at < 0 ? trimmed : trimmed.left(at);
}

QString TextAfterChar(const QString &text, QChar c)
{
    const QString trimmed = TrimLeft(text);
    const qsizetype at = trimmed.indexOf(c);
    return at < 0 ? QString() : TrimLeft(trimmed.mid(at + 1));
}

bool SplitQuotedList(const QString &text, QStringList &items)
{
    items.clear();
    QString rest = TrimLeft(text);
    while (!rest.isEmpty()) {
        if (rest.front() == u'"') {
            rest.remove(0, 1);
            items.append(TextBeforeChar(rest, u'"'));
            rest = TrimLeft(TextAfterChar(rest, u'"'));
        } else {
            items.append(FirstWord(rest));
            rest = TrimLeft(RestAfterFirstWord(rest));
        }
    }
    return true;
}

int ScanInt(const QString &text, bool *ok)
{
    return ScanInt(QStringView(text), ok);
}

namespace {

// Latin-1 or UTF-16, each unit read as the character it is.
template <typename Text> int ScanIntIn(Text text, bool *ok)
{
    constexpr qint64 kLimit = qint64(std::numeric_limits<int>::max()) + 1;
    const auto at = [text](qsizetype i) { return QChar(text[i]); };
    qsizetype i = 0;
    while (i < text.size() && at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (at(i) == u'+' || at(i) == u'-')) {
        negative = at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    bool anyDigit = false;
    for (; i < text.size() && at(i) >= u'0' && at(i) <= u'9'; ++i) {
        anyDigit = true;
        value = std::min(kLimit, value * 10 + (at(i).unicode() - u'0')); // saturate
    }
    if (ok)
        *ok = anyDigit;
    if (negative)
        return int(-value);
    return int(std::min(value, kLimit - 1));
}

} // namespace

int ScanInt(QStringView text, bool *ok)
{
    return ScanIntIn(text, ok);
}

int ScanInt(QLatin1StringView text, bool *ok)
{
    return ScanIntIn(text, ok);
}

// ---- Time texts

QString FormatSeconds(int seconds)
{
    if (seconds < 0)
        return QStringLiteral("00:00");
    const int hours = seconds / 3600;
    if (hours != 0)
        return QString::asprintf("%02d:%02d:%02d", hours, seconds % 3600 / 60, seconds % 60);
    return QString::asprintf("%02d:%02d", seconds / 60, seconds % 60);
}

qint64 MonotonicMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

int ParseTime(const QString &text)
{
    const auto field = [&text](qsizetype at) { return ScanInt(text.mid(at, 2)); };
    switch (text.size()) {
    case 5:
        return field(0) * 60 + field(3);
    case 8:
        return (field(0) * 60 + field(3)) * 60 + field(6);
    default:
        return 0;
    }
}

QString ShownText(const QString &text, int maxChars)
{
    if (text.size() <= maxChars || maxChars < 2)
        return text;
    qsizetype head = maxChars / 2;
    qsizetype tail = text.size() - (maxChars - head - 1);
    // Never split a surrogate pair.
    if (head > 0 && text.at(head - 1).isHighSurrogate())
        --head;
    if (tail < text.size() && text.at(tail).isLowSurrogate())
        ++tail;
    return text.left(head) + QChar(0x2026) + text.mid(tail);
}
