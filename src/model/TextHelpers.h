#pragma once

// Text, path, line-file, quoted-list and time helpers shared by every reader.
// Stateless; all positions count UTF-16 units. Path separators are "/", "\" and ">";
// paths handed to the file system go through NativePath() first.

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Paths
QString FileNameOf(const QString &path);
QString FolderOf(const QString &path);
QString ExtensionOf(const QString &path);
// The same three parts at once, as views into `path`, for readers that keep a copy only of
// what is new.
struct PathParts
{
    QStringView folder;
    QStringView fileName;
    QStringView extension;
};
PathParts SplitPath(QStringView path);
QString StripExtension(const QString &path);
QString ChangeExtension(const QString &path, const QString &extension);
// The same path into `result`, whose room is kept: for readers that make one for every song.
void ChangeExtensionInto(QString &result, const QString &path, QStringView extension);
bool FileExists(const QString &path);                 // a regular file that opens for reading
bool IsValidMediaExtension(const QString &extension); // against g_Options' media types

// Folders of the program (both end in "/")
QString ProgramFolder();
QString DataFolder(); // created when missing

// Media files in folders
// Replaces `folder` by the quoted list of its media files, in natural name order.
bool ListMediaFiles(QString &folder);
// Natural name order: runs of digits compare by value ("2" before "10"), the rest
// ignoring case; negative when a comes first.
int CompareNaturally(const QString &a, const QString &b);
QString ExpandFolders(QStringList &paths);

// Line files
bool ReadUnicodeLines(const QString &path, QStringList &lines);
bool ReadAnsiLines(const QString &path, QStringList &lines);
bool WriteUnicodeLines(const QString &path, const QStringList &lines); // atomic
// Replaces the file at `path` by `bytes` or keeps the old one; false when it failed.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes);

// Splits text into lines: CR LF, lone CR and lone LF each end a line; the last line
// is kept when it has text. Shared by the line-file readers.
QStringList SplitLines(const QString &text);
// The first CR or LF at or after `p`, else `end`.
const char16_t *FindLineEnd(const char16_t *p, const char16_t *end);
// The same lines as views into `text`, for readers that take many lines apart.
QList<QStringView> SplitLineViews(QStringView text);

// The steps of the line-file readers, for a reader that must tell a file that does not
// open from one that cannot be read (the lyric loader) or that holds the bytes already.
// Only regular files are opened: a FIFO or a device would hang the reader or never end.
// A file above `maxBytes` is not read at all.
enum class FileRead { Done, NotOpened, Failed, TooLarge };
constexpr qint64 kMaxListFileBytes = 64 * 1024 * 1024;
FileRead ReadFileBytes(const QString &path, QByteArray &bytes, qint64 maxBytes = kMaxListFileBytes);
QString DecodeUnicodeText(const QByteArray &bytes); // UTF-16LE, leading byte-order marks gone
QString DecodeAnsiText(const QByteArray &bytes);    // UTF-8 when valid, else Windows-1252
// True when the ANSI bytes are plain ASCII once a leading UTF-8 byte-order mark is left out;
// `text` then holds them, and they read as Latin-1 just as DecodeAnsiText reads them.
bool AsciiAnsiText(QByteArrayView bytes, QByteArrayView &text);

// Words and lists
QString TrimLeft(const QString &text);
QStringView TrimmedLeft(QStringView text); // TrimLeft on a view
QString TrimRight(const QString &text);
QString FirstWord(const QString &text);
QString RestAfterFirstWord(const QString &text);
QString TextBeforeChar(const QString &text, QChar c);
QString TextAfterChar(const QString &text, QChar c);
bool SplitQuotedList(const QString &text, QStringList &items);

// Reads a leading decimal integer as "%d" does: blanks skipped, optional sign, digits.
// `ok` (when given) is false when no digit was found; the result is then 0.
int ScanInt(const QString &text, bool *ok = nullptr);
int ScanInt(QStringView text, bool *ok = nullptr);
int ScanInt(QLatin1StringView text, bool *ok = nullptr);

// Time texts
QString FormatSeconds(int seconds);
// Milliseconds on a steady clock, for measuring spans; the start is arbitrary.
qint64 MonotonicMs();

// A text cut for a widget to show: at most about `maxChars` characters, the start and the end
// kept around an ellipsis (a file name keeps its extension). No screen shows more, and Qt
// shapes and elides the whole text on every paint, which freezes the window for a name of
// megabytes. Models keep the full text.
constexpr int kShownTextChars = 1000;
QString ShownText(const QString &text, int maxChars = kShownTextChars);
int ParseTime(const QString &text);
