/*
 * Checks the path, media folder, line file, word, list and time helpers against fixed inputs and
 * their exact results. Where a helper meets many shapes of input, a table of rows feeds a
 * parameterised test, so a new case is usually just a new row. Tests that create files do so in a
 * QTemporaryDir, which removes its contents when it is destroyed. Two pieces of process-wide state
 * are changed on the way, the extension list in g_Options and the HOME variable, and both are put
 * back after use. Some tests chain helpers: what ListMediaFiles produces is read back through
 * SplitQuotedList, and written lines through ReadUnicodeLines.
 */
#include "model/TextHelpers.h"
#include "model/TCOptions.h"
#include "platform/Paths.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

using namespace Qt::StringLiterals;
using testsupport::utf16le;
using testsupport::writeFile;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a test expecting no
// bytes has to check separately that the file exists.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---- Path texts

struct PathCase
{
    // Name of the helper to call, matched as text by applyPathFunction, so one table can cover
    // four functions.
    const char *function;
    QString input;
    QString expected;
};

// Picks the helper by its name in the row. An unknown name has to record a failure itself: the
// empty string returned after it would match a row that expects "", and a misspelt name would then
// pass unnoticed.
QString applyPathFunction(const PathCase &c)
{
    const QString f = QString::fromLatin1(c.function);
    if (f == "FileNameOf")
        return FileNameOf(c.input);
    if (f == "FolderOf")
        return FolderOf(c.input);
    if (f == "ExtensionOf")
        return ExtensionOf(c.input);
    if (f == "StripExtension")
        return StripExtension(c.input);
    ADD_FAILURE() << "unknown function " << c.function;
    return {};
}

class PathTextTest : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(PathTextTest, Splits)
{
    // The row's named function is checked first. The three comparisons after it run for the same
    // input whatever function was named, so a StripExtension row also tests that SplitPath agrees
    // with FolderOf, FileNameOf and ExtensionOf.
    const PathCase &c = GetParam();
    EXPECT_EQ(applyPathFunction(c), c.expected)
        << c.function << "(" << c.input.toStdString() << ")";
    // The views the show reader cuts are the same parts.
    const PathParts parts = SplitPath(c.input);
    EXPECT_EQ(parts.folder, FolderOf(c.input)) << c.input.toStdString();
    EXPECT_EQ(parts.fileName, FileNameOf(c.input)) << c.input.toStdString();
    EXPECT_EQ(parts.extension, ExtensionOf(c.input)) << c.input.toStdString();
}

// The extension is whatever follows the last dot, even a dot in a folder name: "C:\my.dir\song"
// gives "dir\song". StripExtension is stricter: it leaves "/my.dir/song" whole, and also a name
// that starts with its only dot, such as ".mp3". Slash, backslash and '>' all separate, and the
// last one in the text decides, so "C:\Mixed/dir\a.mp3" yields "a.mp3". FolderOf keeps the closing
// separator.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathTextTest,
    ::testing::Values(PathCase{"FileNameOf", R"(C:\Music\a.mp3)", "a.mp3"},
                      PathCase{"FileNameOf", R"(C:\Music\)", ""},
                      PathCase{"FileNameOf", R"(\a)", R"(\a)"}, // separator at 0 not looked at
                      PathCase{"FileNameOf", "/a", "/a"}, PathCase{"FileNameOf", "a>b", "b"},
                      PathCase{"FileNameOf", "./Sets/x.gdkgl", "x.gdkgl"},
                      PathCase{"FileNameOf", R"(C:\Mixed/dir\a.mp3)", "a.mp3"},
                      PathCase{"FileNameOf", "", ""},
                      PathCase{"FolderOf", R"(C:\Music\a.mp3)", R"(C:\Music\)"},
                      PathCase{"FolderOf", "/home/u/a.mp3", "/home/u/"},
                      PathCase{"FolderOf", "x>y", "x>"}, PathCase{"FolderOf", "a", ""},
                      PathCase{"FolderOf", "  /m/a", "/m/"}, // trimmed left
                      PathCase{"ExtensionOf", R"(C:\my.dir\song)", R"(dir\song)"},
                      PathCase{"ExtensionOf", "song", ""}, PathCase{"ExtensionOf", "a.MP3", "MP3"},
                      PathCase{"ExtensionOf", "a.", ""},
                      PathCase{"StripExtension", R"(C:\x\.mp3)", R"(C:\x\.mp3)"},
                      PathCase{"StripExtension", R"(C:\x\a.b.mp3)", R"(C:\x\a.b)"},
                      PathCase{"StripExtension", "/x/a.b.mp3", "/x/a.b"},
                      PathCase{"StripExtension", "/my.dir/song", "/my.dir/song"},
                      PathCase{"StripExtension", "a>b.wav", "a>b"}));

struct ExtensionCase
{
    // The path may hold dots in its folders. The new extension is given without its dot, which
    // ChangeExtension adds.
    QString path;
    QString extension;
    QString expected;
};

class ChangeExtensionTest : public ::testing::TestWithParam<ExtensionCase>
{
};

TEST_P(ChangeExtensionTest, ReplacesOrAppends)
{
    const ExtensionCase &c = GetParam();
    EXPECT_EQ(ChangeExtension(c.path, c.extension), c.expected);
}

// The dot is written even for an empty extension, so "a.mp3" becomes "a.". Only the part after the
// last dot of the name is replaced: "/m/a.b.mp3" turns into "/m/a.b.lrcx". A dot in a folder or at
// the start of the name begins no extension, so there the new one is appended, as in
// "/m/.hidden.lrc".
INSTANTIATE_TEST_SUITE_P(
    Paths, ChangeExtensionTest,
    ::testing::Values(ExtensionCase{"a", "wav", "a.wav"}, ExtensionCase{"a.mp3", "", "a."},
                      ExtensionCase{R"(C:\m\song.mp3)", "lrc", R"(C:\m\song.lrc)"},
                      ExtensionCase{"/my.dir/song", "lrc", "/my.dir/song.lrc"},
                      ExtensionCase{"/m/.hidden", "lrc", "/m/.hidden.lrc"},
                      ExtensionCase{"/m/a.b.mp3", "lrcx", "/m/a.b.lrcx"}));

TEST(PathsTest, NativePathTurnsBackslashesOnly)
{
    EXPECT_EQ(NativePath(R"(.\Sets\x.gdkgl)"), "./Sets/x.gdkgl");
    EXPECT_EQ(NativePath("~/a b/*.mp3"), "~/a b/*.mp3"); // no expansion
    // '>' separates like a slash, which is why FileNameOf("a>b") is "b". The colon does not, so a
    // drive letter alone is no folder part.
    EXPECT_TRUE(IsPathSeparator(u'>'));
    EXPECT_FALSE(IsPathSeparator(u':'));
}

TEST(PathsTest, FileExistsOpensTheFileAsGiven)
{
    QTemporaryDir dir;
    writeFile(dir, "sub/a b.txt", "x");
    EXPECT_TRUE(FileExists(dir.filePath("sub/a b.txt")));
    EXPECT_TRUE(FileExists(dir.path() + R"(\sub\a b.txt)")); // a show written on Windows
    EXPECT_FALSE(FileExists(dir.filePath("sub/*.txt")));     // no globbing
    EXPECT_FALSE(FileExists(dir.filePath("sub/missing.txt")));
    EXPECT_FALSE(FileExists(dir.filePath("sub"))); // a folder is not a file
    EXPECT_FALSE(FileExists(QString()));
    // Special files are not songs, and opening a FIFO must not wait for a writer.
    const QString fifo = dir.filePath("sub/fifo.mp3");
    // An ASSERT, because without the FIFO the next check would still pass, merely for a file that
    // is not there.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(FileExists(fifo));
    EXPECT_FALSE(FileExists("/dev/zero"));
}

// Names in every UTF-8 length, and a path too long for the quick encoding of short ones; a
// lone surrogate names the file Qt's own encoding names, whatever that is.
TEST(PathsTest, FileExistsAndReadFileBytesFindNamesOfAnyScriptAndLength)
{
    QTemporaryDir dir;
    QString deep;
    // Eight folder names of 200 letters, "aaa..." to "hhh...", each with a slash: 1608 characters
    // in total, while each single name stays below the usual limit of 255 bytes.
    for (int i = 0; i < 8; ++i)
        deep += QString(200, QChar(u'a' + i)) + u'/';
    const QString lone = QStringLiteral("x") + QChar(0xD800) + QStringLiteral(".txt");
    // The accented letter takes two bytes in UTF-8, the euro sign and the Han character three
    // each, and the guitar four. The deep path puts a non-ASCII name behind the long folders.
    const QString names[] = {QStringLiteral("caf\u00E9.mp3"), QStringLiteral("\u20AC \u6F22.mp3"),
                             QStringLiteral("\U0001F3B8.mp3"), deep + QStringLiteral("\u00E9.mp3"),
                             lone};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        // The file is created through QFile, so its name on disk is the one Qt encodes. FileExists
        // and ReadFileBytes must arrive at the same bytes to find it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("song");
        file.close();
        EXPECT_TRUE(FileExists(path));
        QByteArray bytes;
        EXPECT_EQ(ReadFileBytes(path, bytes), FileRead::Done);
        EXPECT_EQ(bytes, "song");
        // One character more must miss. A helper that cut the path short or ignored its end would
        // still find the song here.
        EXPECT_FALSE(FileExists(path + u'x'));
    }
    // Uses the deep file left by the loop above. Its folder, including the temporary one, is spelt
    // with backslashes throughout, so the long path also goes through separator conversion.
    EXPECT_TRUE(FileExists(QDir::toNativeSeparators(dir.filePath(deep)).replace(u'/', u'\\') +
                           QStringLiteral("\u00E9.mp3")));
}

TEST(PathsTest, RelativePathsResolveAgainstTheirFileFolderAndOnlyALeadingMarkerCounts)
{
    const struct
    {
        // Only a "./" or ".\" at the very start is dropped, and the rest is appended to the folder
        // as text. So ".\Sets\a.gdkpl" becomes "/show/Sets\a.gdkpl" with its inner backslash kept,
        // and "../common" stays uncollapsed behind "/show/". A path starting with a slash, a
        // backslash or a drive letter comes back unchanged.
        const char *path, *resolved;
    } cases[] = {
        {"a.gdkpl", "/show/a.gdkpl"},
        {"./a.gdkpl", "/show/a.gdkpl"},
        {".\\Sets\\a.gdkpl", "/show/Sets\\a.gdkpl"},
        {"../common/Rock.gdkgl", "/show/../common/Rock.gdkgl"},
        {"sets/./x/../a.gdkpl", "/show/sets/./x/../a.gdkpl"},
        {"/abs/./x/../a.gdkpl", "/abs/./x/../a.gdkpl"},
        {"\\abs\\a.gdkpl", "\\abs\\a.gdkpl"},
        {"C:\\Shows\\a.gdkpl", "C:\\Shows\\a.gdkpl"},
    };
    // The result reused from path to path holds each one alone.
    QString reused = QStringLiteral("/a/much/longer/path/left/from/before.mp3");
    for (const auto &c : cases) {
        const QString path = QString::fromLatin1(c.path);
        // The folder is passed with its closing slash, the form FolderOf returns. The QString,
        // QStringView and in-place variants must agree on each row.
        EXPECT_EQ(ResolvePath(path, "/show/"), c.resolved) << c.path;
        EXPECT_EQ(ResolvePath(QStringView(path), "/show/"), c.resolved) << c.path;
        ResolvePathInto(reused, path, "/show/");
        EXPECT_EQ(reused, c.resolved) << c.path;
    }
}

TEST(PathsTest, ProgramAndDataFolders)
{
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath() + "/");

    // Test mode puts the data folder below $HOME: point it at a temporary one.
    QTemporaryDir home;
    // HOME belongs to the whole process. It is changed only around the DataFolder call and
    // restored before the checks, so a failing check cannot leave it pointing at a folder that is
    // about to be deleted.
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString folder = DataFolder();
    qputenv("HOME", savedHome);

    EXPECT_TRUE(folder.startsWith(home.path())) << folder.toStdString();
    EXPECT_TRUE(folder.endsWith("/Corvane/Gigdeck/")) << folder.toStdString();
    // The temporary home starts empty, so the folder can exist only if DataFolder created it.
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// ---- Media extensions and folders

class MediaFilesTest : public ::testing::Test
{
protected:
    // The extension list is global, so each test saves it and puts it back, or the lists set by
    // one test would decide what the next accepts. The listing tests below do not set it: they
    // rely on the list in force holding mp3, wav, mid and wma.
    void SetUp() override { saved = g_Options.m_strValidMediaFileExtensions; }
    void TearDown() override { g_Options.m_strValidMediaFileExtensions = saved; }
    QString saved;
    QTemporaryDir dir;
};

TEST_F(MediaFilesTest, ValidExtensionsComeFromTheOption)
{
    // An extension must match a whole word of the option, ignoring case: "mp" is refused although
    // "mp3" begins with it, and an empty extension is never valid here.
    g_Options.m_strValidMediaFileExtensions = "mid mp3 wav wma";
    EXPECT_TRUE(IsValidMediaExtension("mp3"));
    EXPECT_TRUE(IsValidMediaExtension("WmA"));
    EXPECT_FALSE(IsValidMediaExtension(""));
    EXPECT_FALSE(IsValidMediaExtension("mp"));
    EXPECT_FALSE(IsValidMediaExtension("ogg"));
    // The new value has to take effect at once, so a result remembered from the old list must not
    // survive: "mp3" was valid a moment ago and is refused below. Quotes and doubled spaces in the
    // option are tolerated.
    g_Options.m_strValidMediaFileExtensions = R"("ogg"  flac)";
    EXPECT_TRUE(IsValidMediaExtension("OGG"));
    EXPECT_TRUE(IsValidMediaExtension("flac"));
    EXPECT_FALSE(IsValidMediaExtension("mp3"));
}

TEST_F(MediaFilesTest, ListMediaFilesQuotesEveryMediaEntry)
{
    writeFile(dir, "set/a song.mp3", "");
    writeFile(dir, "set/B.WAV", "");
    writeFile(dir, "set/notes.txt", "");
    writeFile(dir, "set/.hidden.mid", "");
    writeFile(dir, "set/quo\"te.mp3", ""); // cannot be carried by a quoted list
    // A folder whose name ends in a media extension is expected in the result, as is the hidden
    // file: entries are chosen by name, not by kind.
    QDir(dir.path()).mkpath("set/folder.wma");

    for (const QString &folder : {dir.filePath("set"), dir.filePath("set") + "/"}) {
        // The argument works both ways: it goes in as the folder and comes back as the quoted
        // list, so each round needs a fresh copy. A closing slash on the folder must not lead to a
        // double one in the paths.
        QString list = folder;
        ASSERT_TRUE(ListMediaFiles(list));
        EXPECT_FALSE(list.contains("//"));
        QStringList files;
        SplitQuotedList(list, files);
        // Sorted by character code so that this test does not depend on the listing order, which
        // the next one checks. The dot comes before 'B', and 'B' before the small letters.
        files.sort();
        const QString base = dir.filePath("set/");
        EXPECT_EQ(files, QStringList({base + ".hidden.mid", base + "B.WAV", base + "a song.mp3",
                                      base + "folder.wma"}));
    }
}

TEST_F(MediaFilesTest, ListMediaFilesGivesNaturalNameOrder)
{
    // Enough names that a hash-ordered directory cannot list them in order by chance.
    QStringList expected;
    for (int i = 1; i <= 12; ++i)
        expected.append(QStringLiteral("%1 Song.mp3").arg(i, 2, 10, QLatin1Char('0')));
    // Digits compare as numbers and case is ignored, so "a2" comes before "A10". Comparing by
    // character code would reverse them, as 'A' precedes 'a' and '1' precedes '2'.
    expected += {"a2.mp3", "A10.mp3", "b.mp3"};
    for (const QString &name : expected)
        writeFile(dir, "set/" + name, "");
    QString list = dir.filePath("set");
    ASSERT_TRUE(ListMediaFiles(list));
    QStringList files;
    SplitQuotedList(list, files);
    for (QString &file : files)
        file = FileNameOf(file);
    EXPECT_EQ(files, expected);
    EXPECT_LT(CompareNaturally("Song 2", "song 10"), 0);
    EXPECT_GT(CompareNaturally("Song 10", "Song 9"), 0);
}

TEST_F(MediaFilesTest, ListMediaFilesFailsForAMissingFolder)
{
    QString list = dir.filePath("nowhere");
    EXPECT_FALSE(ListMediaFiles(list));
    // On failure the text is cleared, so the folder name passed in cannot be taken for a list. An
    // existing folder without media also gives empty text but returns true, so only the return
    // value tells the two apart.
    EXPECT_TRUE(list.isEmpty());

    QString empty = dir.filePath("empty");
    QDir().mkpath(empty);
    EXPECT_TRUE(ListMediaFiles(empty));
    EXPECT_TRUE(empty.isEmpty());
}

TEST_F(MediaFilesTest, ExpandFoldersReplacesFoldersByTheirMediaFiles)
{
    writeFile(dir, "Set1/one.mp3", "");
    writeFile(dir, "Set1/readme", "");
    const QString missing = dir.path() + "/Gone";
    const QString single = dir.path() + "/x/song.wav"; // kept though it does not exist
    // The temporary folder's own name must hold no dot, or no entry would count as a folder.
    ASSERT_FALSE(dir.path().contains('.'));

    // Three kinds of entry: one with an extension, taken as a file and kept unchecked, a folder
    // that exists, and one that does not. The missing folder leaves the list and is returned. The
    // existing one is replaced in its place, with its backslash spelling kept and "/one.mp3"
    // joined to it.
    QStringList paths{single, dir.path() + R"(\Set1)", missing};
    EXPECT_EQ(ExpandFolders(paths), missing);
    EXPECT_EQ(paths, QStringList({single, dir.path() + R"(\Set1/one.mp3)"}));

    QStringList none;
    EXPECT_EQ(ExpandFolders(none), QString());
    EXPECT_TRUE(none.isEmpty());
}

// ---- Line files

struct LinesCase
{
    const char *name;
    QByteArray bytes;
    QStringList expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// LinesCase. Failures then show the row's name instead of a dump of its fields.
void PrintTo(const LinesCase &c, std::ostream *os)
{
    *os << c.name;
}

class LineFileTest : public ::testing::TestWithParam<LinesCase>
{
protected:
    QTemporaryDir dir;
};

// Separate empty classes give each reader its own suite, so the Unicode rows never run against the
// ANSI reader or the other way round.
class UnicodeLinesTest : public LineFileTest
{
};
class AnsiLinesTest : public LineFileTest
{
};

TEST_P(UnicodeLinesTest, Reads)
{
    const QString path = writeFile(dir, "lines.txt", GetParam().bytes);
    // The old entry must be gone afterwards: a successful read replaces the list rather than
    // adding to it.
    QStringList lines{"stale"};
    ASSERT_TRUE(ReadUnicodeLines(path, lines));
    EXPECT_EQ(lines, GetParam().expected);
}

const QByteArray kBom("\xFF\xFE", 2);

// CR, LF and CR LF each end one line, but LF CR is two ends: "a\n\rb\r\n\nc" reads as a, empty, b,
// empty, c. The mark FF FE is dropped at the start, and still after an empty first line, but after
// text it stays a character. A last byte without its partner is ignored. The surrogate row states
// its length of 4, since its bytes begin with a zero that would otherwise end the text.
INSTANTIATE_TEST_SUITE_P(
    LineFiles, UnicodeLinesTest,
    ::testing::Values(
        LinesCase{"Empty", {}, {}}, LinesCase{"CrLf", utf16le("a\r\n\r\nb\r\n"), {"a", "", "b"}},
        LinesCase{"LoneCr", utf16le("ab\rcd\r"), {"ab", "cd"}},
        LinesCase{"LfOnly", utf16le("a\nb\n"), {"a", "b"}},
        LinesCase{"Mixed", utf16le("a\n\rb\r\n\nc"), {"a", "", "b", "", "c"}},
        LinesCase{"BomAndUnterminatedLast", kBom + utf16le("a\r\nb"), {"a", "b"}},
        LinesCase{"OnlyUnterminated", kBom + utf16le("b"), {"b"}},
        LinesCase{"BomAfterTextIsText", utf16le(u"a\uFEFF\r\n"_s), {u"a\uFEFF"_s}},
        LinesCase{"BomAfterEmptyLine", utf16le(u"\r\n\uFEFFa"_s), {"", "a"}},
        LinesCase{"OddFinalByte", utf16le("ab") + "c", {"ab"}},
        LinesCase{"NotLatin", utf16le(u"\u00e9t\u00e9 \u266b\r\n"_s), {u"\u00e9t\u00e9 \u266b"_s}},
        LinesCase{"UnpairedSurrogateKept",
                  QByteArray("\x00\xD8x\x00", 4),
                  {QString(QChar(0xD800)) + "x"}}));

TEST_P(AnsiLinesTest, Reads)
{
    const QString path = writeFile(dir, "lines.lrc", GetParam().bytes);
    QStringList lines{"stale"};
    ASSERT_TRUE(ReadAnsiLines(path, lines));
    EXPECT_EQ(lines, GetParam().expected);
}

// Bytes that form valid UTF-8 are read as such, otherwise as Windows-1252: the cut-off "ab\xC3"
// gives "abÃ", and the overlong C0 AF gives two letters, not a slash. Byte 81, which has no
// Windows-1252 character, becomes U+0081. The UTF-8 mark is written as a separate literal because
// the 'a' after it would otherwise be read as another hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    LineFiles, AnsiLinesTest,
    ::testing::Values(
        LinesCase{"Empty", {}, {}}, LinesCase{"CrLf", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        LinesCase{"LoneCr", "ab\rcd", {"ab", "cd"}}, LinesCase{"LfOnly", "a\nb", {"a", "b"}},
        LinesCase{"Utf8", "caf\xC3\xA9\r\n\xE2\x99\xAB", {u"caf\u00e9"_s, u"\u266b"_s}},
        LinesCase{"Utf8Bom",
                  "\xEF\xBB\xBF"
                  "a\r\n",
                  {"a"}},
        LinesCase{
            "Windows1252", "caf\xE9 \x80\x93\x9F\x81", {u"caf\u00e9 \u20ac\u201c\u0178\u0081"_s}},
        LinesCase{"TruncatedUtf8IsWindows1252", "ab\xC3", {u"ab\u00c3"_s}},
        LinesCase{"OverlongUtf8IsWindows1252", "\xC0\xAF", {u"\u00c0\u00af"_s}},
        LinesCase{"NulIsACharacter", QByteArray("a\0b", 3), {QString("a") + QChar(0) + "b"}}));

TEST(LineFiles, MissingFileLeavesTheArrayAlone)
{
    QTemporaryDir dir;
    // In contrast to a successful read, a failed one must not clear the list.
    QStringList lines{"kept"};
    EXPECT_FALSE(ReadUnicodeLines(dir.filePath("missing"), lines));
    EXPECT_FALSE(ReadAnsiLines(dir.filePath("missing"), lines));
    EXPECT_FALSE(ReadAnsiLines(dir.path(), lines)); // a folder
    EXPECT_EQ(lines, QStringList{"kept"});
}

TEST(LineFiles, ReadersTakeBackslashPaths)
{
    QTemporaryDir dir;
    writeFile(dir, "Sets/x.txt", utf16le("a\r\n"));
    QStringList lines;
    EXPECT_TRUE(ReadUnicodeLines(dir.path() + R"(\Sets\x.txt)", lines));
    EXPECT_EQ(lines, QStringList{"a"});
}

TEST(LineFiles, WriteUnicodeLinesWritesCrLfWithoutBom)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.gdk");
    const QStringList lines{"a", "", u"\u00e9\u266b"_s};
    ASSERT_TRUE(WriteUnicodeLines(path, lines));
    // Comparing raw bytes shows what reading back would hide: the last line is ended too, and no
    // byte order mark is written.
    EXPECT_EQ(readBytes(path), utf16le(u"a\r\n\r\n\u00e9\u266b\r\n"_s));

    QStringList back;
    ASSERT_TRUE(ReadUnicodeLines(path, back));
    EXPECT_EQ(back, lines);

    // Written through the backslash spelling and read through the slash one, so both must name the
    // same file. Being shorter than the old content, it would also show a tail that was not cut
    // off.
    ASSERT_TRUE(WriteUnicodeLines(dir.path() + R"(\out.gdk)", {"b"})); // replaces
    EXPECT_EQ(readBytes(path), utf16le("b\r\n"));
}

TEST(LineFiles, WriteUnicodeLinesOfNothingLeavesAnEmptyFile)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "out.gdk", utf16le("old\r\n"));
    // False here does not mean the file was left alone: the old content is gone. A caller cannot
    // take the result as a sign that the previous lines survive.
    EXPECT_FALSE(WriteUnicodeLines(path, {}));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(readBytes(path), QByteArray());
}

TEST(LineFiles, WriteUnicodeLinesFailsIntoAMissingFolder)
{
    QTemporaryDir dir;
    EXPECT_FALSE(WriteUnicodeLines(dir.filePath("no/such/out.gdk"), {"a"}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("no")));
}

TEST(LineFiles, SplitLinesKeepsEmptyLinesButNoTrailingEmptyOne)
{
    EXPECT_EQ(SplitLines(""), QStringList());
    EXPECT_EQ(SplitLines("\r\n"), QStringList{""});
    EXPECT_EQ(SplitLines("a\r\n\r\n"), QStringList({"a", ""}));
    // The first CR ends "a", and the CR LF after it counts as one end, giving a single empty line
    // before "b".
    EXPECT_EQ(SplitLines("a\r\r\nb"), QStringList({"a", "", "b"}));
}

// Lines are searched a block of units at a time: a line end is found wherever it falls in
// a block, and neither the other units below 14 nor units with the top bit set end a line.
TEST(LineFiles, SplitLinesFindsALineEndAnywhereAmongUnitsThatLookAlike)
{
    // Nine units repeated to 36. U+800D and U+800A have the same low byte as CR and LF, so a
    // search that looked at half a unit would split there. Tab, 0B and 0C lie close to the two
    // line ends in value.
    const QString filler =
        QStringView(u"a\tb\x0b\x0c\u00ff\u8000\u800d\u800a").toString().repeated(4);
    // The length k moves the line end through positions 0 to 20, and k = 0 makes the first line
    // empty. The second part is 9 to 19 units long, so it is never empty and two lines are always
    // expected, with or without a final line end.
    for (qsizetype k = 0; k <= 20; ++k) {
        const QString first = filler.left(k);
        const QString second = filler.mid(k % 5, 9 + k % 11);
        for (const char *end : {"\r", "\n", "\r\n"}) {
            EXPECT_EQ(SplitLines(first + end + second), QStringList({first, second})) << k;
            EXPECT_EQ(SplitLines(first + end + second + end), QStringList({first, second})) << k;
        }
    }
}

// ---- Words and lists

struct WordCase
{
    QString input;
    QString firstWord;
    QString rest;
};

class WordTest : public ::testing::TestWithParam<WordCase>
{
};

TEST_P(WordTest, SplitsAtFirstSpaceElseTab)
{
    EXPECT_EQ(FirstWord(GetParam().input), GetParam().firstWord);
    EXPECT_EQ(RestAfterFirstWord(GetParam().input), GetParam().rest);
}

// Leading blanks are skipped, then the first space decides, and a tab counts only if there is no
// space: "a\tb c" splits into "a\tb" and "c". Just one separator is consumed, so "  a  b " leaves
// " b " with its other blanks.
INSTANTIATE_TEST_SUITE_P(Words, WordTest,
                         ::testing::Values(WordCase{"a\tb c", "a\tb", "c"},
                                           WordCase{"  a  b ", "a", " b "},
                                           WordCase{"a\tb", "a", "b"}, WordCase{"ab", "ab", ""},
                                           WordCase{"   ", "", ""}, WordCase{"", "", ""}));

TEST(Words, TextBeforeAndAfterChar)
{
    // Both functions trim the left side only and cut at the first match. Without the character,
    // TextBeforeChar returns the whole trimmed text while TextAfterChar returns nothing.
    EXPECT_EQ(TextBeforeChar("  a b:c", u':'), "a b");
    EXPECT_EQ(TextBeforeChar("  abc ", u':'), "abc ");
    EXPECT_EQ(TextAfterChar(" a:  b:c ", u':'), "b:c ");
    EXPECT_EQ(TextAfterChar("abc", u':'), "");
    EXPECT_EQ(TrimLeft(" \t\r\n\u00a0x "), "x ");
    EXPECT_EQ(TrimRight(" x \t\r\n"), " x");
}

struct ListCase
{
    QString text;
    QStringList items;
};

class QuotedListTest : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(QuotedListTest, Splits)
{
    QStringList items{"stale"};
    EXPECT_TRUE(SplitQuotedList(GetParam().text, items));
    EXPECT_EQ(items, GetParam().items);
}

// A quoted item runs to the next quote, or to the end of the text if none follows, and keeps its
// inner blanks. Quoted items may touch without a space, and "" is an item of its own. Outside
// quotes a space separates but a tab between letters does not, yet text of blanks and tabs alone
// gives no items.
INSTANTIATE_TEST_SUITE_P(
    Lists, QuotedListTest,
    ::testing::Values(ListCase{"", {}}, ListCase{" \t ", {}}, ListCase{"a  b", {"a", "b"}},
                      ListCase{"\"x y", {"x y"}},
                      ListCase{R"("C:\My Songs\a.mp3" b.wav)", {R"(C:\My Songs\a.mp3)", "b.wav"}},
                      ListCase{R"("/a/b c.mp3""/d.mp3")", {"/a/b c.mp3", "/d.mp3"}},
                      ListCase{R"("" x)", {"", "x"}},
                      ListCase{R"("  in side  " z)", {"in side  ", "z"}},
                      ListCase{"a\tb c", {"a\tb", "c"}}));

TEST(Words, ScanIntReadsLikePercentD)
{
    bool ok = false;
    // Leading blanks are skipped and reading stops at the first character that is not a digit.
    // Since 0 is also the result when no number is found, only the flag separates a failure from a
    // real zero.
    EXPECT_EQ(ScanInt("  -12x", &ok), -12);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ScanInt("+7", &ok), 7);
    EXPECT_EQ(ScanInt("x1", &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ScanInt("-", &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ScanInt("99999999999999999999"), 2147483647); // saturates
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so a
    // negated literal would have a wider type.
    EXPECT_EQ(ScanInt("-99999999999999999999"), -2147483647 - 1);
}

// ---- Time texts

struct TimeCase
{
    int seconds;
    QString text;
};

class FormatSecondsTest : public ::testing::TestWithParam<TimeCase>
{
};

TEST_P(FormatSecondsTest, Formats)
{
    EXPECT_EQ(FormatSeconds(GetParam().seconds), GetParam().text);
}

// 3723 is 1 * 3600 + 2 * 60 + 3. Hours appear only from 3600 on and may grow past two digits,
// while a negative time shows as zero.
INSTANTIATE_TEST_SUITE_P(Times, FormatSecondsTest,
                         ::testing::Values(TimeCase{225, "03:45"}, TimeCase{3723, "01:02:03"},
                                           TimeCase{-1, "00:00"}, TimeCase{0, "00:00"},
                                           TimeCase{3599, "59:59"}, TimeCase{3600, "01:00:00"},
                                           TimeCase{360000, "100:00:00"}));

class ParseTimeTest : public ::testing::TestWithParam<TimeCase>
{
};

TEST_P(ParseTimeTest, ParsesByLength)
{
    EXPECT_EQ(ParseTime(GetParam().text), GetParam().seconds);
}

// Five characters are read as minutes and seconds, eight as hours, minutes and seconds, and the
// other lengths here give 0, so "3:45" is not 225. The fields are taken by position: " 7x05" is 7
// * 60 + 5 = 425, and "-2:05" is -2 * 60 + 5 = -115. Unreadable text also gives 0, the same as a
// true zero.
INSTANTIATE_TEST_SUITE_P(Times, ParseTimeTest,
                         ::testing::Values(TimeCase{225, "03:45"}, TimeCase{3723, "01:02:03"},
                                           TimeCase{0, "3:45"}, TimeCase{0, "003:45"},
                                           TimeCase{0, "ab:cd"}, TimeCase{0, ""},
                                           TimeCase{425, " 7x05"}, // separator not examined
                                           TimeCase{-115, "-2:05"}, TimeCase{0, "01:02:03:04"}));

TEST(Times, FormattedTimesParseBack)
{
    // Covers both sides of the change from five to eight characters at 3600. The last value is
    // 99:59:59, as one second more formats to nine characters.
    for (int seconds : {0, 59, 61, 3599, 3600, 86399, 359999})
        EXPECT_EQ(ParseTime(FormatSeconds(seconds)), seconds) << seconds;
}

} // namespace
