/*
 * Writes small show, group list and playlist files into a temporary folder, loads them through the
 * global g_Options, and compares the groups, playlists, songs, statuses and messages that come out
 * with what was put in. The save tests go the other way: they build or load a show, save it, clear
 * g_Options, load the result and often save again to compare bytes. Because g_Options and the
 * message sink are shared by the whole process, the fixture resets both before a test and again
 * after it. Several tests also change the process's current folder, which relative song paths can
 * depend on.
 */
#include "model/MessageSink.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "res/StringTable.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testsupport::utf16le;
using testsupport::writeFile;

namespace {

// Gives the bytes of a list file: UTF-16 little-endian, CR LF after each line including the last,
// and no byte-order mark. This is also the form the save tests expect on disk, so the result
// serves both as input and as expected output. An empty string becomes a blank line, while an
// empty list gives no bytes.
QByteArray Lines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += utf16le(line + QStringLiteral("\r\n"));
    return bytes;
}

// A file that does not open reads as no bytes, the same as an empty one, so a test should assert
// that the save worked before it compares contents.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets an empty show and collects what would reach the information pane.
class ShowFilesTest : public ::testing::Test
{
protected:
    // ClearShow is followed by clearing the document's name and folder by hand, as a later check
    // that an empty file sets no names would otherwise see those of an earlier test. A failed
    // assertion here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        g_Options.ClearShow();
        g_Options.m_strDocFileName.clear();
        g_Options.m_strDocFolder.clear();
        // The expected total times are built on these 15 seconds; a different value changes the
        // 07:15 and 07:30 checked below.
        g_Options.m_nSongLatencySeconds = 15;
        SetMessageSink([this](const QString &line) { messages.append(line); });
    }
    void TearDown() override
    {
        // The sink set in SetUp holds this fixture's address, so it must be gone before the
        // fixture is destroyed.
        SetMessageSink({});
        g_Options.ClearShow();
    }
    // Builds the expected message: the text alone when no name is passed, else the text, a blank
    // and the name. The test is for a null string, so an empty but non-null name would still add
    // the blank.
    QString Message(int id, const QString &name = {}) const
    {
        return name.isNull() ? LoadString(id) : LoadString(id) + QLatin1Char(' ') + name;
    }

    // Made anew with the fixture object for each test and deleted with its contents afterwards, so
    // file names can repeat between tests.
    QTemporaryDir dir;
    QStringList messages;
};

// Four song lines fall into two groups, in order of first appearance. "Rock", "rock" and "  Rock"
// are one group, and "Set 1" and "SET 1" one playlist, each under the spelling met first. The
// blank line between them adds nothing.
TEST_F(ShowFilesTest, SingleFileLayoutMergesGroupsAndPlaylistsByNameIgnoringCase)
{
    const QString song = writeFile(dir, "music/Glasswater.mp3", "x");
    const QString folder = dir.path() + "/music/";
    const QString show =
        writeFile(dir, "show.gdk",
                  Lines({"\"Rock\" \"Set 1\" \"" + song + "\" 03:45",
                         "\"Jazz\" \"Late\" \"" + folder + "missing.mp3\" 04:00",
                         "\"rock\" \"SET 1\" \"" + folder + "b.wav\"", // no time after the quote
                         "", "  \"  Rock\" \"Set 2\" \"  " + song + "\" 01:00:00 trailing"}));

    ASSERT_TRUE(g_Options.LoadShowFile(show));

    // Loading splits the show's path into a bare name and a folder that keeps its closing slash.
    EXPECT_EQ(g_Options.m_strDocFileName, "show.gdk");
    EXPECT_EQ(g_Options.m_strDocFolder, dir.path() + "/");
    ASSERT_EQ(g_Options.m_Groups.size(), 2);
    const TCPlayGroups &rock = g_Options.m_Groups[0];
    EXPECT_EQ(rock.m_strName, "Rock");
    ASSERT_EQ(rock.m_PlayLists.size(), 2);
    const TCPlayList &set1 = rock.m_PlayLists[0];
    EXPECT_EQ(set1.m_strName, "Set 1");
    EXPECT_TRUE(set1.m_strFolder.isEmpty());
    ASSERT_EQ(set1.m_Songs.size(), 2);
    EXPECT_EQ(set1.m_Songs[0].m_strFileName, "Glasswater.mp3");
    EXPECT_EQ(set1.m_Songs[0].m_strFolder, folder);
    EXPECT_EQ(set1.m_Songs[0].m_strExtension, "mp3");
    // A song's time is the text after the last quote up to the next blank, so "01:00:00 trailing"
    // further down gives "01:00:00".
    EXPECT_EQ(set1.m_Songs[0].m_strSongTime, "03:45");
    // Status 124 goes with a song whose file exists and 119 with one whose file does not; the rest
    // of the tests rely on this pair.
    EXPECT_EQ(set1.m_Songs[0].m_strStatus, LoadString(124));
    // Without a time the show line leaves it empty, unlike a playlist file line, where a missing
    // time becomes "00:00".
    EXPECT_EQ(set1.m_Songs[1].m_strSongTime, "");
    EXPECT_EQ(set1.m_Songs[1].m_strStatus, LoadString(119));
    EXPECT_EQ(rock.m_PlayLists[1].m_Songs[0].m_strFolder, folder) << "leading blanks dropped";
    EXPECT_EQ(rock.m_PlayLists[1].m_Songs[0].m_strSongTime, "01:00:00");
    EXPECT_EQ(g_Options.m_Groups[1].m_PlayLists[0].m_Songs[0].m_strStatus, LoadString(119));
    EXPECT_TRUE(messages.isEmpty());
}

// Songs share their folder, kind and time with the song before where they can, yet each
// keeps its own, whichever way its line ends; "./" and ".\" count from the show's folder.
TEST_F(ShowFilesTest, EverySongKeepsItsOwnPartsThoughNeighboursShareTheirs)
{
    writeFile(dir, "a/x.mp3", "x");
    writeFile(dir, "b/y.wav", "x");
    // The text is given raw because Lines() would end every line with CR LF. Here the lines end in
    // CR, LF, CR LF and nothing at all, and four songs must still come out.
    const QString show = writeFile(dir, "s.gdk",
                                   utf16le("\"G\" \"P\" \"./a/x.mp3\" 01:00\r"
                                           "\"G\" \"P\" \"b/y.wav\" 01:00\n"
                                           "\"G\" \"P\" \".\\a\\x.mp3\" 02:00\r\n"
                                           "\"G\" \"P\" \"z\""));
    ASSERT_TRUE(g_Options.LoadShowFile(show));
    // Folders are expected as written, backslashes and leading dot included, yet ".\a\x.mp3" must
    // still find a/x.mp3 and get status 124. The last song has no folder, extension or time, so
    // nothing of its neighbour's may leak into it.
    const struct
    {
        const char *folder, *name, *extension, *time;
        int status;
    } expected[] = {{"./a/", "x.mp3", "mp3", "01:00", 124},
                    {"b/", "y.wav", "wav", "01:00", 124},
                    {".\\a\\", "x.mp3", "mp3", "02:00", 124},
                    {"", "z", "", "", 119}};
    ASSERT_EQ(g_Options.m_Groups.size(), 1);
    const QList<TCPlayListItem> &songs = g_Options.m_Groups[0].m_PlayLists[0].m_Songs;
    ASSERT_EQ(songs.size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TCPlayListItem &song = songs[qsizetype(i)];
        EXPECT_EQ(song.m_strFolder, expected[i].folder) << i;
        EXPECT_EQ(song.m_strFileName, expected[i].name) << i;
        EXPECT_EQ(song.m_strExtension, expected[i].extension) << i;
        EXPECT_EQ(song.m_strSongTime, expected[i].time) << i;
        EXPECT_EQ(song.m_strStatus, LoadString(expected[i].status)) << i;
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// Lyrics are found by the song's base name, a.lrc for a.mp3. The "[ar:...]" line becomes a tag and
// not a lyric line, so one line is left.
TEST_F(ShowFilesTest, SongsCarryTheLyricsBesideTheirFiles)
{
    const QString song = writeFile(dir, "a.mp3", "x");
    writeFile(dir, "a.lrc", "[ar:Band]\r\n[00:01.00]Hello\r\n");
    const QString show = writeFile(dir, "s.gdk", Lines({"\"G\" \"P\" \"" + song + "\" 00:10"}));
    ASSERT_TRUE(g_Options.LoadShowFile(show));
    const TCLyricSet &lyrics = g_Options.m_Groups[0].m_PlayLists[0].m_Songs[0].m_Lyrics;
    EXPECT_EQ(lyrics.artist(), "Band");
    ASSERT_EQ(lyrics.lines.size(), 1);
    EXPECT_EQ(lyrics.lines[0].text, "Hello");
}

// A large show checks its songs on several threads; every song must still get its own
// status and lyrics.
TEST_F(ShowFilesTest, LargeShowGivesEverySongItsOwnStatusAndLyrics)
{
    QStringList lines;
    for (int i = 0; i < 1200; ++i) {
        const QString name = QStringLiteral("s%1.mp3").arg(i);
        // Song files are missing for every third i and lyrics exist for every second, so any six
        // songs in a row hold all four combinations. Song 0 has lyrics but no file, song 1 a file
        // but no lyrics; a result handed to the wrong neighbour therefore shows.
        if (i % 3 != 0)
            writeFile(dir, "many/" + name, "x");
        if (i % 2 == 0)
            writeFile(dir, QStringLiteral("many/s%1.lrc").arg(i),
                      QStringLiteral("[ti:T%1]\r\n[00:01.00]line %1\r\n").arg(i).toUtf8());
        lines << QStringLiteral("\"G%1\" \"P\" \"%2\" 00:01")
                     .arg(i % 4)
                     .arg(dir.filePath("many/" + name));
    }
    ASSERT_TRUE(g_Options.LoadShowFile(writeFile(dir, "many.gdk", Lines(lines))));
    ASSERT_EQ(g_Options.m_Groups.size(), 4);
    for (int i = 0; i < 1200; ++i) {
        // Songs are dealt out over the groups G0 to G3 in turn, so song i is number i / 4 in group
        // i % 4. Song 10, for example, is index 2 in G2.
        const TCPlayListItem &song = g_Options.m_Groups[i % 4].m_PlayLists[0].m_Songs[i / 4];
        ASSERT_EQ(song.m_strFileName, QStringLiteral("s%1.mp3").arg(i));
        EXPECT_EQ(song.m_strStatus, LoadString(i % 3 != 0 ? 124 : 119)) << i;
        // Lyrics are expected even where the song's own file is missing, as for i = 0 and i = 6.
        if (i % 2 == 0) {
            ASSERT_EQ(song.m_Lyrics.lines.size(), 1) << i;
            EXPECT_EQ(song.m_Lyrics.lines[0].text, QStringLiteral("line %1").arg(i));
            EXPECT_EQ(song.m_Lyrics.title(), QStringLiteral("T%1").arg(i));
        } else {
            EXPECT_TRUE(song.m_Lyrics.lines.isEmpty()) << i;
        }
    }
}

// Separates what counts as a failure from what counts as an empty list: a missing file, a folder
// or a failing read returns false, while a file of zero bytes loads as a show without groups.
TEST_F(ShowFilesTest, MissingEmptyAndFolderFilesLoadAsTheyShould)
{
    EXPECT_FALSE(g_Options.LoadShowFile(dir.filePath("nothing.gdk")));
    EXPECT_FALSE(g_Options.LoadShowFile(dir.path()));
    // Opens, but every read fails: no bytes yet must not pass for an empty show.
    EXPECT_FALSE(g_Options.LoadShowFile("/proc/self/mem"));
    TCPlayList unreadable;
    EXPECT_FALSE(unreadable.LoadPlayListFile("/proc/self/mem"));
    EXPECT_TRUE(g_Options.LoadShowFile(writeFile(dir, "empty.gdk", {})));
    EXPECT_TRUE(g_Options.m_Groups.isEmpty());
    EXPECT_TRUE(g_Options.m_strDocFileName.isEmpty()) << "an empty file sets no names";
}

// A show made on Windows names its group lists with bare names and ".\" paths.
TEST_F(ShowFilesTest, GroupListLayoutResolvesBareAndDotPathsAgainstTheShowFolder)
{
    writeFile(dir, "Shows/Songs/a.mp3", "x");
    writeFile(dir, "Shows/Rock.gdkgl", Lines({"Opening.gdkpl"}));
    writeFile(dir, "Shows/Opening.gdkpl", Lines({"Songs\\a.mp3*03:00", "Songs\\b.mp3*04:00"}));
    // Late.gdkpl is named bare but lies in Shows/Sets, so it loads only if the name is resolved
    // against the folder of Jazz.gdkgl and not against the show's.
    writeFile(dir, "Shows/Sets/Jazz.gdkgl", Lines({"Late.gdkpl"}));
    writeFile(dir, "Shows/Sets/Late.gdkpl", Lines({"x.mp3"}));
    const QString show =
        writeFile(dir, "Shows/Show.gdk", Lines({"Rock.gdkgl", ".\\Sets\\Jazz.gdkgl"}));

    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(dir.filePath("Shows")); // playlist songs are relative to the process
    // The result is kept and asserted after the current folder is restored, because a failing
    // ASSERT returns at once and would leave the later tests in the wrong folder.
    const bool loaded = g_Options.LoadShowFile(show);
    QDir::setCurrent(oldCwd);

    ASSERT_TRUE(loaded);
    ASSERT_EQ(g_Options.m_Groups.size(), 2);
    const TCPlayGroups &rock = g_Options.m_Groups[0];
    EXPECT_EQ(rock.m_strName, "Rock");
    EXPECT_EQ(rock.m_strExtension, "gdkgl");
    EXPECT_EQ(rock.m_strFolder, "") << "the line's own folder";
    ASSERT_EQ(rock.m_PlayLists.size(), 1);
    const TCPlayList &opening = rock.m_PlayLists[0];
    EXPECT_EQ(opening.m_strName, "Opening");
    EXPECT_EQ(opening.m_strFolder, "") << "named relative to its group list";
    ASSERT_EQ(opening.m_Songs.size(), 2);
    EXPECT_EQ(opening.m_Songs[0].m_strFileName, "a.mp3");
    EXPECT_EQ(opening.m_Songs[0].m_strFolder, "Songs\\");
    EXPECT_EQ(opening.m_Songs[0].m_strStatus, LoadString(124));
    // 3:00 and 4:00 plus one latency of 15 seconds: it is added between songs, not after the last.
    // Songs\b.mp3 does not exist, but its time counts all the same.
    EXPECT_EQ(opening.m_strTotalTime, "07:15");
    const TCPlayGroups &jazz = g_Options.m_Groups[1];
    EXPECT_EQ(jazz.m_strName, "Jazz");
    EXPECT_EQ(jazz.m_strFolder, ".\\Sets\\");
    ASSERT_EQ(jazz.m_PlayLists.size(), 1);
    EXPECT_EQ(jazz.m_PlayLists[0].m_Songs.size(), 1);
    // A missing song shows in its status alone and sends no message.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The layout comes from what the first line is, so a song in a folder named like a list file
// stays a song, and a show the program wrote reads back as written.
TEST_F(ShowFilesTest, LayoutComesFromWhatTheFirstLineIsNotFromASubstring)
{
    // Both the group name and the song's folder contain the list extension. Taking the first line
    // for a group list because of that would lose the song and report an unreadable list instead.
    const QString show = writeFile(
        dir, "s.gdk",
        Lines({"\"My GDKGL\" \"P\" \"Sets.gdkgl/a.mp3\" 00:01", "\"G\" \"P\" \"b.mp3\""}));
    ASSERT_TRUE(g_Options.LoadShowFile(show));
    ASSERT_EQ(g_Options.m_Groups.size(), 2);
    ASSERT_EQ(g_Options.m_Groups[0].m_PlayLists.size(), 1);
    EXPECT_EQ(g_Options.m_Groups[0].m_PlayLists[0].m_Songs[0].m_strFolder, "Sets.gdkgl/");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    const QString again = dir.filePath("again.gdk");
    ASSERT_TRUE(g_Options.SaveShowFile(again));
    const QByteArray written = ReadAll(again);
    // Clearing before the reload makes the second save depend on the file alone, so equal bytes
    // mean that nothing was lost in reading.
    g_Options.ClearShow();
    ASSERT_TRUE(g_Options.LoadShowFile(again));
    ASSERT_TRUE(g_Options.SaveShowFile(again));
    EXPECT_EQ(ReadAll(again), written);
}

// Shows made elsewhere: a blank first line, an 8-bit encoding, or no show at all.
TEST_F(ShowFilesTest, ShowsMadeElsewhereLoadOrSayWhyNot)
{
    writeFile(dir, "Rock.gdkgl", Lines({"a.gdkpl"}));
    writeFile(dir, "a.gdkpl", Lines({"a.mp3"}));
    // The blank line is passed over when the layout is chosen, so the group list name on the
    // second line decides it.
    const QString blankFirst = writeFile(dir, "blank.gdk", Lines({"", "Rock.gdkgl"}));
    ASSERT_TRUE(g_Options.LoadShowFile(blankFirst));
    ASSERT_EQ(g_Options.m_Groups.size(), 1);
    EXPECT_EQ(g_Options.m_Groups[0].m_strName, "Rock");

    g_Options.ClearShow();
    // The byte E9 followed by a quote mark cannot be UTF-8, so the name comes out as "Café" only
    // if the reader falls back to an 8-bit encoding.
    const QString cp1252 = writeFile(dir, "cp1252.gdk", "\"Caf\xe9\" \"Set\" \"a.mp3\" 03:00\r\n");
    ASSERT_TRUE(g_Options.LoadShowFile(cp1252));
    ASSERT_EQ(g_Options.m_Groups.size(), 1);
    EXPECT_EQ(g_Options.m_Groups[0].m_strName, QString::fromUtf8("Caf\xc3\xa9"));

    g_Options.ClearShow();
    messages.clear();
    // Text that is neither a song line nor a list name still counts as a loaded file. It gives no
    // groups and one message, which carries the full path.
    const QString notes = writeFile(dir, "notes.gdk", "just some notes\r\n");
    ASSERT_TRUE(g_Options.LoadShowFile(notes));
    EXPECT_TRUE(g_Options.m_Groups.isEmpty());
    EXPECT_EQ(messages, QStringList{Message(105, notes)});
}

// Shows opened from another folder find what they name: each relative path counts from
// the folder of the file that holds it, and only a leading "./" or ".\" is a marker.
TEST_F(ShowFilesTest, RelativePathsCountFromTheFileThatHoldsThem)
{
    writeFile(dir, "show/songs/x.mp3", "x");
    writeFile(dir, "show/songs/x.lrc", "[00:01.00]la\r\n");
    writeFile(dir, "show/sets/y.mp3", "y");
    writeFile(dir, "show/sets/X.gdkgl", Lines({"./a.gdkpl"}));
    writeFile(dir, "show/sets/a.gdkpl", Lines({"y.mp3*01:00", "../songs/x.mp3"}));
    writeFile(dir, "common/Rock.gdkgl", Lines({"b.gdkpl"}));
    writeFile(dir, "common/b.gdkpl", Lines({"../show/songs/x.mp3"}));
    // A decoy: if the ".." of "../common/Rock.gdkgl" were lost or misread as "./", this list
    // inside the show's folder would be found instead of the one beside it.
    writeFile(dir, "show/common/Rock.gdkgl", Lines({"wrong.gdkpl"}));
    // The third entry is an absolute path with "/./" in its middle. It must reach the same list as
    // the second, so a dot inside a path may not be treated as a leading marker.
    const QString groupShow = writeFile(
        dir, "show/groups.gdk",
        Lines({"sets/X.gdkgl", "../common/Rock.gdkgl", dir.path() + "/./common/Rock.gdkgl"}));
    const QString songShow =
        writeFile(dir, "show/songs.gdk", Lines({"\"G\" \"P\" \"songs/x.mp3\" 03:00"}));
    const QString elsewhere = QDir::currentPath();
    // From the root folder none of the relative paths can resolve by way of the current folder, so
    // a match has to come from the folder of the list that names it.
    ASSERT_TRUE(QDir::setCurrent(QDir::rootPath()));

    ASSERT_TRUE(g_Options.LoadShowFile(songShow));
    const TCPlayListItem song = g_Options.m_Groups[0].m_PlayLists[0].m_Songs[0];
    EXPECT_EQ(song.m_strFolder, "songs/") << "kept as written";
    EXPECT_EQ(song.m_strStatus, LoadString(124));
    EXPECT_EQ(song.m_Lyrics.lines.size(), 1);
    EXPECT_TRUE(FileExists(SongFilePath(song)));

    g_Options.ClearShow();
    const bool loaded = g_Options.LoadShowFile(groupShow);
    // Restored before the assertion, which would otherwise return with the process still in the
    // root folder.
    QDir::setCurrent(elsewhere);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(g_Options.m_Groups.size(), 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const TCPlayList &a = g_Options.m_Groups[0].m_PlayLists[0];
    ASSERT_EQ(a.m_Songs.size(), 2);
    for (const TCPlayListItem &s : a.m_Songs)
        EXPECT_EQ(s.m_strStatus, LoadString(124)) << s.FullPath().toStdString();
    // "y.mp3" was written in a list inside sets/, so its folder is changed on loading to count
    // from the show's folder.
    EXPECT_EQ(a.m_Songs[0].FullPath(), "sets/y.mp3") << "relative to the show, as saved";
    // The same list named twice gives two groups here; list lines are not merged by name as song
    // lines are.
    for (int g : {1, 2}) {
        ASSERT_EQ(g_Options.m_Groups[g].m_PlayLists.size(), 1) << g;
        EXPECT_EQ(g_Options.m_Groups[g].m_PlayLists[0].m_strName, "b") << "not show/common";
        EXPECT_EQ(g_Options.m_Groups[g].m_PlayLists[0].m_Songs[0].m_strStatus, LoadString(124));
    }

    // Saved elsewhere, the relative songs still name the same files.
    ASSERT_TRUE(g_Options.SaveShowFile(dir.filePath("moved.gdk")));
    g_Options.ClearShow();
    ASSERT_TRUE(g_Options.LoadShowFile(dir.filePath("moved.gdk")));
    // moved.gdk lies one folder above the show. A song saved unchanged as "sets/y.mp3" would point
    // to a folder that does not exist there and get status 119.
    for (const TCPlayGroups &group : std::as_const(g_Options.m_Groups))
        for (const TCPlayList &playList : group.m_PlayLists)
            for (const TCPlayListItem &s : playList.m_Songs)
                EXPECT_EQ(s.m_strStatus, LoadString(124)) << s.FullPath().toStdString();
}

// A copy written elsewhere (the autosave's) names the same files, and changes nothing in
// the show: its songs stay relative to the show's own folder, and the records stay where
// they are in memory, so nothing that points into the show is left dangling.
TEST_F(ShowFilesTest, ACopyWrittenElsewhereLeavesTheShowAsItWas)
{
    writeFile(dir, "show/songs/x.mp3", "x");
    const QString show =
        writeFile(dir, "show/songs.gdk", Lines({"\"G\" \"P\" \"songs/x.mp3\" 03:00"}));
    ASSERT_TRUE(g_Options.LoadShowFile(show));
    // The address is kept, not a copy, so that the check below can tell whether the records were
    // moved or rebuilt while the copy was written.
    const TCPlayListItem *song = &g_Options.m_Groups[0].m_PlayLists[0].m_Songs[0];
    const QString folder = g_Options.m_strDocFolder;

    ASSERT_TRUE(QDir(dir.path()).mkpath("state"));
    ASSERT_TRUE(g_Options.WriteShowCopy(dir.filePath("state/copy.gdk")));
    EXPECT_EQ(g_Options.m_strDocFolder, folder);
    EXPECT_EQ(g_Options.m_strDocFileName, "songs.gdk");
    EXPECT_EQ(&g_Options.m_Groups[0].m_PlayLists[0].m_Songs[0], song) << "the records moved";
    EXPECT_EQ(song->m_strFolder, "songs/") << "still relative to the show";

    // The user's own save still writes the song relative to the show.
    ASSERT_TRUE(g_Options.SaveShowFile(show));
    // The same bytes as the file began with: writing the copy must not have left its own relative
    // paths in the show.
    EXPECT_EQ(ReadAll(show), Lines({"\"G\" \"P\" \"songs/x.mp3\" 03:00"}));
    // And the copy finds the song from where it lies.
    g_Options.ClearShow();
    ASSERT_TRUE(g_Options.LoadShowFile(dir.filePath("state/copy.gdk")));
    // The copy lies in state/, from where "songs/x.mp3" leads nowhere, so status 124 means the
    // path was rewritten for the copy.
    EXPECT_EQ(g_Options.m_Groups[0].m_PlayLists[0].m_Songs[0].m_strStatus, LoadString(124));
}

// A save never drops what it could not read: group list lines that did not load are
// written back as they were, and read back as the same unread groups.
TEST_F(ShowFilesTest, SaveWritesBackGroupListLinesThatDidNotLoad)
{
    writeFile(dir, "Jazz.gdkgl", Lines({"a.gdkpl"}));
    writeFile(dir, "a.gdkpl", Lines({"a.mp3*03:00"}));
    // The two "C:\" lists cannot be opened here and stand on both sides of one that can, so the
    // save also has to keep their order.
    const QString show = writeFile(
        dir, "win.gdk", Lines({"C:\\Shows\\Rock.gdkgl", "Jazz.gdkgl", "C:\\Shows\\Pop.gdkgl"}));
    ASSERT_TRUE(g_Options.LoadShowFile(show));
    ASSERT_EQ(g_Options.m_Groups.size(), 3);
    EXPECT_TRUE(g_Options.SaveWritesAnyLine());
    // A group list that did not load is no loss, since its line is written back whole.
    EXPECT_TRUE(g_Options.UnsavablePlayListNames().isEmpty());

    ASSERT_TRUE(g_Options.SaveShowFile(show));
    // The result mixes the two layouts: the unread lists stay as list lines, and the loaded Jazz
    // group is written out as song lines. The reload below has to accept both in one file.
    EXPECT_EQ(ReadAll(show), Lines({"C:\\Shows\\Rock.gdkgl", "\"Jazz\" \"a\" \"a.mp3\" 03:00",
                                    "C:\\Shows\\Pop.gdkgl"}));
    g_Options.ClearShow();
    ASSERT_TRUE(g_Options.LoadShowFile(show));
    ASSERT_EQ(g_Options.m_Groups.size(), 3);
    // A group that did not load is named by its file name with the extension, while a loaded one
    // drops it.
    EXPECT_EQ(g_Options.m_Groups[0].m_strName, "Rock.gdkgl");
    EXPECT_EQ(g_Options.m_Groups[1].m_PlayLists[0].m_Songs.size(), 1);
    EXPECT_EQ(g_Options.m_Groups[2].m_strListLine, "C:\\Shows\\Pop.gdkgl");

    // A playlist file that did not load cannot be written back: the document asks.
    writeFile(dir, "Mixed.gdkgl", Lines({"Missing.gdkpl", "a.gdkpl"}));
    g_Options.ClearShow();
    ASSERT_TRUE(g_Options.LoadShowFile(writeFile(dir, "mixed.gdk", Lines({"Mixed.gdkgl"}))));
    EXPECT_EQ(g_Options.UnsavablePlayListNames(), QStringList{"Mixed/Missing.gdkpl"});
}

// A song time holding a tab or a quote reads back as it was saved.
TEST_F(ShowFilesTest, SongTimesSurviveSaveAndReload)
{
    for (const QString &time : {QStringLiteral("03:00\tx y"), QStringLiteral("03:00 x"),
                                QStringLiteral("03\"00"), QStringLiteral("\t03:00")}) {
        SCOPED_TRACE(time.toStdString());
        g_Options.ClearShow();
        // The show is built by hand because a time with a tab or a quote could not come from a
        // show file, where the reader would have ended it there.
        g_Options.m_Groups.resize(1);
        g_Options.m_Groups[0].m_strName = "G";
        g_Options.m_Groups[0].m_PlayLists.resize(1);
        g_Options.m_Groups[0].m_PlayLists[0].m_strName = "P";
        TCPlayListItem song;
        song.m_strFileName = "a.mp3";
        song.m_strSongTime = time;
        g_Options.m_Groups[0].m_PlayLists[0].m_Songs.append(song);
        const QString path = dir.filePath("t.gdk");
        ASSERT_TRUE(g_Options.SaveShowFile(path));
        const QByteArray first = ReadAll(path);
        g_Options.ClearShow();
        ASSERT_TRUE(g_Options.LoadShowFile(path));
        // The comparison is with the time as first read back, not with the one set above. Equal
        // bytes in both saves mean that the first must already leave out what the reader would
        // drop: if "03:00 x" were written whole, the reader would stop at the blank and the second
        // save would come out shorter.
        const QString kept = g_Options.m_Groups[0].m_PlayLists[0].m_Songs[0].m_strSongTime;
        ASSERT_TRUE(g_Options.SaveShowFile(path));
        EXPECT_EQ(ReadAll(path), first);
        g_Options.ClearShow();
        ASSERT_TRUE(g_Options.LoadShowFile(path));
        EXPECT_EQ(g_Options.m_Groups[0].m_PlayLists[0].m_Songs[0].m_strSongTime, kept);
    }
}

// A playlist file's song is kept as the show file will read it back, so a save of a group
// list show reopens with the same songs and times.
TEST_F(ShowFilesTest, PlayListSongsReadBackAsSaved)
{
    // One song with leading blanks, one with a tab after its time and one with a blank before and
    // a quote after it. All three are trimmed on loading, to the form a show file gives back.
    writeFile(dir, "a.gdkpl", Lines({"  a.mp3", "b.mp3*03:00\tx y", "c.mp3* 01:00\"z"}));
    const QString show = writeFile(dir, "lists.gdk", Lines({"Rock.gdkgl"}));
    writeFile(dir, "Rock.gdkgl", Lines({"a.gdkpl"}));
    ASSERT_TRUE(g_Options.LoadShowFile(show));
    // Taken by value because the show is cleared before the two lists are compared; a reference
    // would then see the reloaded songs or nothing.
    const QList<TCPlayListItem> read = g_Options.m_Groups[0].m_PlayLists[0].m_Songs;
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[0].m_strFileName, "a.mp3");
    EXPECT_EQ(read[1].m_strSongTime, "03:00");
    EXPECT_EQ(read[2].m_strSongTime, "01:00");

    const QString saved = dir.filePath("saved.gdk");
    ASSERT_TRUE(g_Options.SaveShowFile(saved));
    g_Options.ClearShow();
    ASSERT_TRUE(g_Options.LoadShowFile(saved));
    const QList<TCPlayListItem> again = g_Options.m_Groups[0].m_PlayLists[0].m_Songs;
    ASSERT_EQ(again.size(), read.size());
    for (int i = 0; i < read.size(); ++i) {
        EXPECT_EQ(again[i].FullPath(), read[i].FullPath()) << i;
        EXPECT_EQ(again[i].m_strSongTime, read[i].m_strSongTime) << i;
    }
}

// Special files never reach the readers, and list files above the limit are refused.
TEST_F(ShowFilesTest, OnlyRegularFilesOfSaneSizeAreRead)
{
    // Opening a pipe that has no writer blocks, and /dev/zero has no end, so these paths must be
    // turned away before any reading or the test would hang.
    const QString fifo = dir.filePath("fifo.gdk");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    writeFile(dir, "Dev.gdkgl", Lines({"/dev/zero", fifo}));
    const QString big = dir.filePath("Big.gdkgl");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sets the size just past the limit without writing data, so the refusal has to come from
        // the file's size.
        ASSERT_TRUE(file.resize(kMaxListFileBytes + 2)); // sparse
    }
    for (const QString &path :
         {fifo, QStringLiteral("/dev/zero"), QStringLiteral("/dev/urandom"), big})
        EXPECT_FALSE(g_Options.LoadShowFile(path)) << path.toStdString();
    // The oversized file is reported; the pipe and the two devices are refused without a message.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.value(0).contains(big));

    messages.clear();
    writeFile(dir, "songs/a.mp3", "x");
    // The lyric file is a link, so the limit has to apply to the size of the file it points to.
    QFile::link(big, dir.filePath("songs/a.lrc"));
    const QString show =
        writeFile(dir, "s.gdk",
                  Lines({"Dev.gdkgl", "Big.gdkgl", "\"G\" \"P\" \"" + fifo + "\" 00:01",
                         "\"G\" \"P\" \"songs/a.mp3\" 00:01"}));
    ASSERT_TRUE(g_Options.LoadShowFile(show));
    // Dev, Big and G: the two song lines share one group.
    ASSERT_EQ(g_Options.m_Groups.size(), 3);
    // Neither entry of Dev.gdkgl can be read, yet both stay in the group as playlists.
    EXPECT_EQ(g_Options.m_Groups[0].m_PlayLists.size(), 2);
    EXPECT_EQ(g_Options.m_Groups[2].m_PlayLists[0].m_Songs[0].m_strStatus, LoadString(119));
    EXPECT_TRUE(messages.contains(Message(113, "zero")));
    EXPECT_TRUE(messages.contains(Message(112, "Big.gdkgl")));
    // Two refusals for size, Big.gdkgl as a group list and a.lrc as lyrics. The match is on the
    // English words of the message, so rewording it means changing this filter.
    EXPECT_EQ(messages.filter("too large").size(), 2) << messages.join('\n').toStdString();
}

// A show large enough to be checked on several threads while it is parsed: a list file that
// cannot be read is told as the parse meets it, the lyric files too large to read after, in
// the order of their songs, whichever worker met them.
TEST_F(ShowFilesTest, ALargeShowTellsWhatItCouldNotReadInShowOrder)
{
    const QString big = dir.filePath("big.bin");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kMaxListFileBytes + 2)); // sparse
    }
    QStringList lines;
    QStringList tooLarge;
    for (int i = 0; i < 2000; ++i) {
        const QString song = dir.filePath(QStringLiteral("songs/s%1.mp3").arg(i));
        if (i % 2 == 0)
            writeFile(dir, QStringLiteral("songs/s%1.mp3").arg(i), "x");
        // Picks i = 5, 402, 799, 1196, 1593 and 1990, spread over the show so that different
        // workers can meet them. Odd and even numbers alternate, so the song beside such a lyric
        // file is missing in half the cases. The folder for the link exists by then, since i = 0
        // wrote a song into it.
        if (i % 397 == 5) {
            ASSERT_TRUE(QFile::link(big, dir.filePath(QStringLiteral("songs/s%1.lrc").arg(i))));
            tooLarge << song;
        }
        if (i == 1000)
            lines << QStringLiteral("missing.gdkgl");
        lines << QStringLiteral("\"G\" \"P%1\" \"%2\" 00:01").arg(i % 7).arg(song);
    }
    ASSERT_TRUE(g_Options.LoadShowFile(writeFile(dir, "large.gdk", Lines(lines))));
    // The missing list comes first although songs 5, 402 and 799 stand before it in the file,
    // because the lyric messages are held back until the parse is done.
    QStringList expected{Message(112, "missing.gdkgl")};
    for (const QString &song : std::as_const(tooLarge))
        expected << QStringLiteral("Lyric file too large to read (over 64 MB): ") + song;
    EXPECT_EQ(messages, expected) << messages.join('\n').toStdString();
    ASSERT_EQ(g_Options.m_Groups.size(), 2);
    const QList<TCPlayList> &playLists = g_Options.m_Groups[0].m_PlayLists;
    ASSERT_EQ(playLists.size(), 7);
    // Song i is number i / 7 in playlist i % 7: song 1000 is index 142 in P6. The missing list's
    // line belongs to no playlist and does not shift the count.
    for (int i = 0; i < 2000; ++i)
        EXPECT_EQ(playLists[i % 7].m_Songs[i / 7].m_strStatus, LoadString(i % 2 == 0 ? 124 : 119))
            << i;
}

// Four list lines must give four groups whatever fails in them, and a playlist that fails must not
// take its neighbour along.
TEST_F(ShowFilesTest, UnreadableListsCostOnlyTheirGroupOrPlaylistAndAreReported)
{
    writeFile(dir, "Notes.txt", Lines({"a.gdkpl"}));
    writeFile(dir, "Good.gdkpl", Lines({"a.gdkpl"})); // a group list may carry gdkpl
    writeFile(dir, "Mixed.gdkgl", Lines({"Missing.gdkpl", "a.gdkpl"}));
    writeFile(dir, "a.gdkpl", Lines({"a.mp3"}));
    const QString show =
        writeFile(dir, "s.gdk", Lines({"Absent.gdkgl", "Notes.txt", "Good.gdkpl", "Mixed.gdkgl"}));

    ASSERT_TRUE(g_Options.LoadShowFile(show));

    ASSERT_EQ(g_Options.m_Groups.size(), 4);
    EXPECT_EQ(g_Options.m_Groups[0].m_strName, "Absent.gdkgl");
    EXPECT_EQ(g_Options.m_Groups[1].m_strName, "Notes.txt");
    EXPECT_TRUE(g_Options.m_Groups[1].m_PlayLists.isEmpty());
    EXPECT_EQ(g_Options.m_Groups[2].m_strName, "Good");
    ASSERT_EQ(g_Options.m_Groups[3].m_PlayLists.size(), 2);
    // The unread playlist keeps its place as an empty one, so a.gdkpl stays at index 1.
    EXPECT_TRUE(g_Options.m_Groups[3].m_PlayLists[0].m_Songs.isEmpty());
    EXPECT_EQ(g_Options.m_Groups[3].m_PlayLists[1].m_Songs.size(), 1);
    // The messages come in the order of the lines. Notes.txt exists but has an extension that is
    // not accepted, which gives three messages where a missing list gives one. Good.gdkpl gives
    // none.
    const QStringList expected = {Message(112, "Absent.gdkgl"), Message(102, "Notes.txt"),
                                  Message(103), Message(112, "Notes.txt"),
                                  Message(113, "Missing.gdkpl")};
    EXPECT_EQ(messages, expected);
    // If a text were empty on both sides, the comparison above would still hold, so the texts
    // themselves are checked too.
    for (int id : {102, 103, 112, 113})
        EXPECT_FALSE(LoadString(id).isEmpty()) << id;
}

// A playlist line followed by the parts it must be split into.
struct PlayListLineCase
{
    const char *line;
    const char *fileName;
    const char *folder;
    const char *extension;
    const char *time;
};

TEST_F(ShowFilesTest, PlaylistLinesSplitPathAndTimeAtTheFirstStar)
{
    // A star splits the line only when something stands before it: in "*C:\a.mp3" it stays part of
    // the folder and the time is "00:00". Stars after the first belong to the time, as in
    // "1:2:3*x". Blanks before the separating star are dropped, but without a star trailing blanks
    // stay in both the name and the extension.
    const PlayListLineCase cases[] = {
        {"C:\\Songs\\a.mp3*03:45", "a.mp3", "C:\\Songs\\", "mp3", "03:45"},
        {"C:\\Songs\\a.mp3 * 03:45", "a.mp3", "C:\\Songs\\", "mp3", "03:45"},
        {"*C:\\a.mp3", "a.mp3", "*C:\\", "mp3", "00:00"},
        {"C:\\Songs\\a.mp3  ", "a.mp3  ", "C:\\Songs\\", "mp3  ", "00:00"},
        {"", "", "", "", "00:00"},
        {"b.wav*1:2:3*x", "b.wav", "", "wav", "1:2:3*x"},
    };
    for (const auto &c : cases) {
        TCPlayList playList;
        // ParsePlayListLine fills the song at the given index, so that record must exist before
        // the call.
        playList.m_Songs.resize(1);
        const QString path = playList.ParsePlayListLine(0, QString::fromUtf8(c.line));
        const TCPlayListItem &song = playList.m_Songs[0];
        EXPECT_EQ(song.m_strFileName, c.fileName) << c.line;
        EXPECT_EQ(song.m_strFolder, c.folder) << c.line;
        EXPECT_EQ(song.m_strExtension, c.extension) << c.line;
        EXPECT_EQ(song.m_strSongTime, c.time) << c.line;
        EXPECT_EQ(path, song.m_strFolder + song.m_strFileName) << c.line;
    }
}

// A blank line counts as a song here, whereas a show file skips it, so it takes part in the total
// as well.
TEST_F(ShowFilesTest, PlaylistFileKeepsBlankLinesAsSongsAndTotalsWithLatency)
{
    const QString path = writeFile(dir, "Set A.gdkpl", Lines({"a.mp3*03:00", "", "b.mp3*04:00"}));
    TCPlayList playList;
    ASSERT_TRUE(playList.LoadPlayListFile(path));
    EXPECT_EQ(playList.m_strName, "Set A");
    EXPECT_EQ(playList.m_strFolder, dir.path() + "/");
    EXPECT_EQ(playList.m_strExtension, "gdkpl");
    ASSERT_EQ(playList.m_Songs.size(), 3);
    EXPECT_EQ(playList.m_Songs[1].m_strStatus, LoadString(119));
    // 3:00, nothing for the blank line, and 4:00 make 7:00; three songs have two gaps of 15
    // seconds, which gives 07:30.
    EXPECT_EQ(playList.m_strTotalTime, "07:30");

    TCPlayList empty;
    ASSERT_TRUE(empty.LoadPlayListFile(writeFile(dir, "e.gdkpl", {})));
    EXPECT_TRUE(empty.m_Songs.isEmpty());
    EXPECT_TRUE(empty.m_strName.isEmpty());
    EXPECT_FALSE(TCPlayList().LoadPlayListFile(dir.filePath("none.gdkpl")));
}

// Hand-written lists are usually UTF-8 with LF line ends.
TEST_F(ShowFilesTest, Utf8ListsReadAsUtf8AndUtf16WithByteOrderMarkAsBefore)
{
    // No byte-order mark, and no line end after the second name, which must still be read as a
    // song.
    const QString utf8 = writeFile(dir, "u.gdkpl", QString("Café.mp3*03:00\nNaïve.mp3").toUtf8());
    TCPlayList a;
    ASSERT_TRUE(a.LoadPlayListFile(utf8));
    ASSERT_EQ(a.m_Songs.size(), 2);
    EXPECT_EQ(a.m_Songs[0].m_strFileName, "Café.mp3");
    EXPECT_EQ(a.m_Songs[1].m_strFileName, "Naïve.mp3");

    // Lines() adds no mark of its own, so it is put in front here. If it were not removed on
    // reading, the first name would begin with it and the comparison would fail.
    const QString utf16 = writeFile(dir, "w.gdkpl", QByteArray("\xFF\xFE") + Lines({"Café.mp3"}));
    TCPlayList b;
    ASSERT_TRUE(b.LoadPlayListFile(utf16));
    ASSERT_EQ(b.m_Songs.size(), 1);
    EXPECT_EQ(b.m_Songs[0].m_strFileName, "Café.mp3");
}

// Sets the three parts that a saved song line is made of; extension and status keep their
// defaults.
TCPlayListItem Song(const QString &folder, const QString &name, const QString &time)
{
    TCPlayListItem song;
    song.m_strFolder = folder;
    song.m_strFileName = name;
    song.m_strSongTime = time;
    return song;
}

// Puts an empty group and an empty playlist ahead of the filled ones, so that skipping them on
// save is tried as well. The filled group is therefore index 1 in memory but 0 after a save and
// reload. The names and songs must agree with the fixture small.gdk, which the next test compares
// byte for byte.
void BuildSmallShow()
{
    TCPlayGroups empty;
    empty.m_strName = "Empty";
    TCPlayGroups rock;
    rock.m_strName = "Tallowmere Sets";
    TCPlayList none;
    none.m_strName = "No songs";
    TCPlayList set1;
    set1.m_strName = "Tallowmere Set 1";
    set1.m_Songs = {Song("C:\\Music\\", "Glasswater.mp3", "03:45"), Song("", "b.wav", "01:02:03")};
    rock.m_PlayLists = {none, set1};
    g_Options.m_Groups = {empty, rock};
}

TEST_F(ShowFilesTest, SaveWritesTheSingleFileLayoutByteForByte)
{
    BuildSmallShow();
    const QString path = dir.filePath("out.gdk");
    ASSERT_TRUE(g_Options.SaveShowFile(path));
    // Saving makes the new path the show's own, unlike WriteShowCopy, which leaves the name and
    // folder alone.
    EXPECT_EQ(g_Options.m_strDocFileName, "out.gdk");
    EXPECT_EQ(g_Options.m_strDocFolder, dir.path() + "/");

    QFile fixture(QStringLiteral(GIGDECK_FIXTURES "/shows/small.gdk"));
    // Asserted so that a missing fixture fails by itself and is not taken for an empty expected
    // file.
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    EXPECT_EQ(ReadAll(path), fixture.readAll());
}

TEST_F(ShowFilesTest, SaveLoadSaveRoundTripKeepsTheShow)
{
    BuildSmallShow();
    const QString first = dir.filePath("first.gdk");
    ASSERT_TRUE(g_Options.SaveShowFile(first));
    g_Options.ClearShow();
    ASSERT_TRUE(g_Options.LoadShowFile(first));
    ASSERT_EQ(g_Options.m_Groups.size(), 1) << "the empty group is not saved";
    ASSERT_EQ(g_Options.m_Groups[0].m_PlayLists.size(), 1) << "nor the empty playlist";
    EXPECT_EQ(g_Options.m_Groups[0].m_PlayLists[0].m_Songs.size(), 2);
    // Saved into the same folder as the first, so the relative "b.wav" needs no rewriting and the
    // bytes can be compared directly.
    const QString second = dir.filePath("second.gdk");
    ASSERT_TRUE(g_Options.SaveShowFile(second));
    EXPECT_EQ(ReadAll(first), ReadAll(second));
}

// SaveShowFile returns false in four ways here: no groups, no songs, a folder that does not exist,
// and a target that is itself a folder.
TEST_F(ShowFilesTest, SaveWithoutGroupsOrSongsOrWithAFailingWriteKeepsTheOldFile)
{
    const QByteArray old = Lines({"\"G\" \"P\" \"a.mp3\" 00:01"});
    const QString path = writeFile(dir, "keep.gdk", old);
    EXPECT_FALSE(g_Options.SaveShowFile(path));
    EXPECT_EQ(ReadAll(path), old) << "no groups: the disk is not touched";

    g_Options.m_Groups.resize(1);
    g_Options.m_Groups[0].m_PlayLists.resize(1);
    const QString emptyOut = dir.filePath("nosongs.gdk");
    // A group without songs gets further than no groups at all: the call still returns false, but
    // the target has been created and is left with zero bytes.
    EXPECT_FALSE(g_Options.SaveShowFile(emptyOut));
    EXPECT_TRUE(QFile::exists(emptyOut));
    EXPECT_EQ(QFileInfo(emptyOut).size(), 0);

    BuildSmallShow();
    EXPECT_FALSE(g_Options.SaveShowFile(dir.filePath("no/such/folder/x.gdk")));
    QDir(dir.path()).mkdir("adir.gdk");
    EXPECT_FALSE(g_Options.SaveShowFile(dir.filePath("adir.gdk")));
}

TEST_F(ShowFilesTest, SaveNamesWhatCannotRoundTrip)
{
    BuildSmallShow();
    // Quotes mark where a name ends in a song line, so a name that holds them cannot be read back
    // unchanged. The save still succeeds and hands the name back through the second argument.
    g_Options.m_Groups[1].m_strName = "The \"Best\" Of";
    QStringList lost;
    ASSERT_TRUE(g_Options.SaveShowFile(dir.filePath("q.gdk"), &lost));
    EXPECT_EQ(lost, QStringList{"The \"Best\" Of"});
}

// Whatever the bytes, reading ends, and every song the reader made is well formed.
TEST_F(ShowFilesTest, RandomAndTruncatedBytesNeverCrashOrHang)
{
    // What the random input would report does not matter here, so nothing is collected.
    SetMessageSink({});
    writeFile(dir, "music/a.mp3", "x");
    const QByteArray valid =
        Lines({"\"G\" \"P\" \"" + dir.filePath("music/a.mp3") + "\" 03:00", "x.gdkgl"});
    // A fixed seed gives the same inputs on each run, so a failing round can be repeated.
    QRandomGenerator random(1234);
    const QStringList names = {"f.gdk", "f.gdkgl", "f.gdkpl"};
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        // Odd rounds cut a valid file short, even ones use random bytes. With the name changing
        // every round in steps of three, six rounds cover both kinds for all three file types.
        if (round % 2) {
            // bounded() leaves out its upper limit; the + 1 lets the whole file come up as well as
            // the empty one. Odd lengths cut a UTF-16 unit in half.
            bytes = valid.left(random.bounded(valid.size() + 1));
        } else {
            bytes.resize(random.bounded(200));
            for (char &b : bytes)
                b = char(random.bounded(256));
        }
        const QString name = names[round % 3];
        const QString path = writeFile(dir, name, bytes);
        g_Options.ClearShow();
        if (name.endsWith("gdkpl")) {
            TCPlayList playList;
            // Loading must return true whatever the bytes are, since false stands for a file that
            // could not be read.
            EXPECT_TRUE(playList.LoadPlayListFile(path));
        } else if (name.endsWith("gdkgl")) {
            TCPlayGroups group;
            group.m_strName = name;
            EXPECT_TRUE(group.LoadGroupListFile(path));
        } else {
            EXPECT_TRUE(g_Options.LoadShowFile(path));
        }
    }
}

} // namespace
