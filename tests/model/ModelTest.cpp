// The set-list records and the show operations on TCOptions.

#include "model/TCOptions.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <cstdint>
#include <gtest/gtest.h>
#include <tuple>
#include <utility>

namespace {

// Tree item handles are only compared by the model, so any distinct address will do.
TreeItemHandle Item(std::uintptr_t n)
{
    // Multiplying by 16 keeps the addresses distinct and evenly spaced, so Item(3) is address 48.
    // Item(0) would be the null handle, which is why the tests number their records from 1. The
    // result must never be dereferenced, as nothing lives at that address.
    return reinterpret_cast<TreeItemHandle>(n * 16);
}

// Fills in only the name, time and handle. Folder, extension, status and lyrics keep the record's
// defaults, so a test that needs a full path has to set m_strFolder itself.
TCPlayListItem Song(const QString &fileName, const QString &time = QStringLiteral("00:00"),
                    TreeItemHandle item = nullptr)
{
    TCPlayListItem song;
    song.m_strFileName = fileName;
    song.m_strSongTime = time;
    song.m_hTreeItem = item;
    return song;
}

// The songs come in by value and are moved into the record, so a braced list can be passed
// directly. Leaving out the handle gives a record that has no tree item yet.
TCPlayList PlayList(const QString &name, QList<TCPlayListItem> songs = {},
                    TreeItemHandle item = nullptr)
{
    TCPlayList playList;
    playList.m_strName = name;
    playList.m_Songs = std::move(songs);
    playList.m_hTreeItem = item;
    return playList;
}

TCPlayGroups Group(const QString &name, QList<TCPlayList> playLists = {},
                   TreeItemHandle item = nullptr)
{
    TCPlayGroups group;
    group.m_strName = name;
    group.m_PlayLists = std::move(playLists);
    group.m_hTreeItem = item;
    return group;
}

} // namespace

TEST(RecordDefaults, AreTheDocumentedOnes)
{
    const TCPlayListItem song;
    EXPECT_EQ(song.m_strSongTime, "00:00");
    EXPECT_EQ(song.m_strStatus, "Pending");
    EXPECT_EQ(song.m_nPlayState, 0);
    EXPECT_EQ(song.m_hTreeItem, nullptr);
    EXPECT_TRUE(song.m_strFileName.isEmpty() && song.m_strFolder.isEmpty());

    // The current song starts at 0 although there are no songs yet, so a fresh playlist's index
    // names no record until the first song is added.
    const TCPlayList playList;
    EXPECT_EQ(playList.m_strExtension, "gdkpl");
    EXPECT_EQ(playList.m_nCurrentSong, 0);
    EXPECT_EQ(playList.m_hTreeItem, nullptr);
    EXPECT_TRUE(playList.m_strTotalTime.isEmpty());

    const TCPlayGroups group;
    EXPECT_EQ(group.m_strExtension, "gdkgl");
    EXPECT_EQ(group.m_hTreeItem, nullptr);
}

// With n songs the latency is added n - 1 times, so a single song gets none. 03:00 + 04:00 + 15 s
// gives 07:15, while 03:00 alone stays 03:00. The text has an hours part only when the sum reaches
// 60 minutes: 29:45 + 30:00 + 15 s is exactly 01:00:00.
TEST(ComputeTotalTime, AddsLatencyBetweenSongsOnly)
{
    const struct
    {
        // The times are texts in the form the records store them. "3:45" lacks the leading zero
        // and counts as 0, leaving 15 s + 03:00 = 03:15. "01:00:00" shows that a time with hours
        // is read as well.
        QStringList times;
        int latency;
        QString expected;
    } cases[] = {
        {{"03:00", "04:00"}, 15, "07:15"},         {{"03:00"}, 15, "03:00"},
        {{"29:45", "30:00"}, 15, "01:00:00"}, // reaches one hour
        {{"3:45", "03:00"}, 15, "03:15"}, // an unreadable time counts 0, its latency still counts
        {{"00:10", "00:10", "00:10"}, 0, "00:30"}, {{"01:00:00", "00:30"}, 30, "01:01:00"},
    };
    for (const auto &c : cases) {
        TCPlayList playList;
        for (const QString &time : c.times)
            playList.m_Songs.append(Song("x.mp3", time));
        playList.ComputeTotalTime(c.latency);
        // The joined times go into the failure message, because the loop runs many rows through
        // one line and the line alone would not tell which row failed.
        EXPECT_EQ(playList.m_strTotalTime, c.expected) << c.times.join(' ').toStdString();
    }
}

// With no songs the method leaves the text as it was and does not write a zero time. A caller that
// removes the last song therefore can't count on it to reset the total.
TEST(ComputeTotalTime, EmptyPlayListKeepsItsText)
{
    TCPlayList playList;
    playList.m_strTotalTime = "12:34";
    playList.ComputeTotalTime(15);
    EXPECT_EQ(playList.m_strTotalTime, "12:34");
}

// The song status depends on what is on disk, so these tests work on real files in a temporary
// folder that is deleted with the fixture.
class SongFileModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // folder that could not be created.
        ASSERT_TRUE(dir.isValid());
        // The slash is needed because folder and file name are joined by plain concatenation, as
        // the FullPath check further down shows.
        folder = dir.path() + '/';
        testsupport::writeFile(dir, "a.wav", "RIFF");
        // The second dot makes it visible whether an extension change cuts at the last dot or at
        // the first.
        testsupport::writeFile(dir, "a.b.wav", "RIFF");
    }
    QTemporaryDir dir;
    QString folder;
};

TEST_F(SongFileModel, CheckSongFileSetsFoundOrNotFound)
{
    TCPlayListItem song;
    CheckSongFile(song, folder + "a.wav");
    EXPECT_EQ(song.m_strStatus, "Found");
    // The same record is checked again on purpose: a status of "Found" must be overwritten, not
    // kept from the earlier call.
    CheckSongFile(song, folder + "missing.wav");
    EXPECT_EQ(song.m_strStatus, "Not found");
}

// The three names cover the ways a name can end: "a.mp3" has its extension replaced, "a" gets one
// appended, and "a.b.mp3" loses only what follows the last dot.
TEST_F(SongFileModel, SetSongsExtensionReplacesOrAppends)
{
    TCPlayList playList;
    for (const char *name : {"a.mp3", "a", "a.b.mp3"}) {
        TCPlayListItem song = Song(name);
        song.m_strFolder = folder;
        song.m_strExtension = "mp3";
        playList.m_Songs.append(song);
    }
    // Only the extension is taken from the path passed in. Its folder and base name are ignored,
    // so the songs stay in the temporary folder, and the file named here need not exist.
    playList.SetSongsExtension("/elsewhere/x.wav");

    const QStringList expected = {"a.wav", "a.wav", "a.b.wav"};
    for (int i = 0; i < 3; ++i) {
        const TCPlayListItem &song = playList.m_Songs.at(i);
        EXPECT_EQ(song.m_strFileName, expected.at(i));
        EXPECT_EQ(song.m_strExtension, "wav");
        EXPECT_EQ(song.m_strFolder, folder);
        // The status can be "Found" only if each song was checked again under its new name, since
        // no .mp3 file was written to the folder.
        EXPECT_EQ(song.m_strStatus, "Found");
    }
}

TEST_F(SongFileModel, SetSongsFolderRepointsAndRechecks)
{
    // Neither song has a folder at first. One of the names exists in the temporary folder and the
    // other doesn't, so both outcomes of the new check are seen.
    TCPlayList playList = PlayList("Set", {Song("a.wav"), Song("gone.wav")});
    playList.SetSongsFolder(folder);
    EXPECT_EQ(playList.m_Songs.at(0).FullPath(), folder + "a.wav");
    EXPECT_EQ(playList.m_Songs.at(0).m_strStatus, "Found");
    EXPECT_EQ(playList.m_Songs.at(1).m_strFolder, folder);
    EXPECT_EQ(playList.m_Songs.at(1).m_strStatus, "Not found");
}

TEST(FindPlayListByName, IgnoresCaseAndTakesTheFirst)
{
    TCPlayGroups group;
    EXPECT_EQ(group.FindPlayListByName("Any"), -1);
    // "Encore" and "ENCORE" are equal when case is ignored, so the search must stop at index 1 and
    // never report 2.
    group.m_PlayLists = {PlayList("Opening"), PlayList("Encore"), PlayList("ENCORE")};
    EXPECT_EQ(group.FindPlayListByName("encore"), 1);
    EXPECT_EQ(group.FindPlayListByName("OPENING"), 0);
    // The whole name has to match; a leading part of it is not enough.
    EXPECT_EQ(group.FindPlayListByName("Encor"), -1);
}

TEST(RecordCopy, IsDeepAndIndependent)
{
    TCPlayListItem song = Song("a.mp3", "03:21", Item(7));
    song.m_strStatus = "Found";
    song.m_Lyrics.lines.append(TCLyric{"la la", 1000, 2000, 0});
    song.m_Lyrics.SetTag(TCLyricTag::Title, u"Title");
    TCPlayList source = PlayList("Set", {song, Song("b.mp3")}, Item(3));
    source.m_nCurrentSong = 1;

    TCPlayList copy = source;
    ASSERT_EQ(copy.m_Songs.size(), 2);
    // A plain copy takes the tree handles along with everything else. Code that puts a copy into
    // the same show has to clear them, or two records would answer to one tree item.
    EXPECT_EQ(copy.m_hTreeItem, Item(3));
    EXPECT_EQ(copy.m_nCurrentSong, 1);
    EXPECT_EQ(copy.m_Songs.at(0).m_strStatus, "Found");
    EXPECT_EQ(copy.m_Songs.at(0).m_strSongTime, "03:21");
    EXPECT_EQ(copy.m_Songs.at(0).m_Lyrics, song.m_Lyrics);
    EXPECT_EQ(copy.m_Songs.at(0).m_hTreeItem, Item(7));

    // Qt lists share their data until one side is written to. Changing a field, a nested lyric
    // list and the song count on the copy shows that the source is left alone at each depth.
    copy.m_Songs[0].m_strStatus = "Not found";
    copy.m_Songs[0].m_Lyrics.lines.append(TCLyric{"added", 2000, 3000, 0});
    copy.m_Songs.removeLast();
    EXPECT_EQ(source.m_Songs.size(), 2);
    EXPECT_EQ(source.m_Songs.at(0).m_strStatus, "Found");
    EXPECT_EQ(source.m_Songs.at(0).m_Lyrics.lines.size(), 1);
    EXPECT_EQ(source.m_Songs.at(0).m_Lyrics.lines.at(0).text, "la la");

    // Assignment takes exactly the source's length.
    TCPlayGroups groupSource = Group("G", {source, source});
    // The target starts with three playlists and the source has two, so a leftover third entry
    // would show up in the size.
    TCPlayGroups groupCopy = Group("Old", {PlayList("1"), PlayList("2"), PlayList("3")});
    groupCopy = groupSource;
    EXPECT_EQ(groupCopy.m_PlayLists.size(), 2);
    groupCopy.m_PlayLists[1].m_Songs[1].m_strFileName = "z.mp3";
    EXPECT_EQ(groupSource.m_PlayLists.at(1).m_Songs.at(1).m_strFileName, "b.mp3");
}

// A show with two groups; handles are numbered in show order.
class ShowModel : public ::testing::Test
{
protected:
    // The handles run 1 Rock, 2 First, 3 a, 4 b, 5 Second, 6 Jazz, 7 Third, 8 c. "Second" has no
    // songs, and the groups differ in playlist count, so an index can be valid in one group and
    // outside the other.
    void SetUp() override
    {
        show.m_Groups = {
            Group("Rock",
                  {PlayList("First",
                            {Song("a.mp3", "03:00", Item(3)), Song("b.mp3", "04:00", Item(4))},
                            Item(2)),
                   PlayList("Second", {}, Item(5))},
                  Item(1)),
            Group("Jazz", {PlayList("Third", {Song("c.mp3", "01:00", Item(8))}, Item(7))}, Item(6)),
        };
        show.m_Groups[0].m_PlayLists[0].m_Songs[0].m_strFolder = "/music/";
    }
    // Each test gets a new object. Its current group and playlist start at 0, so "First" is
    // current unless a test changes that.
    TCOptions show;
};

// The playlist index is tested against the current group, not the whole show: 1 is valid in group
// 0, which has two playlists, but gives null in group 1, which has one.
TEST_F(ShowModel, CurrentPlayListNeedsBothIndicesInRange)
{
    const struct
    {
        int group, playList;
        const char *expected; // nullptr: none
    } cases[] = {
        {0, 0, "First"}, {0, 1, "Second"}, {1, 0, "Third"},  {0, 2, nullptr},
        {1, 1, nullptr}, {2, 0, nullptr},  {-1, 0, nullptr}, {0, -1, nullptr},
    };
    for (const auto &c : cases) {
        show.m_nCurrentGroup = c.group;
        show.m_nCurrentPlayList = c.playList;
        const TCPlayList *playList = show.CurrentPlayList();
        if (c.expected)
            EXPECT_TRUE(playList && playList->m_strName == c.expected)
                << c.group << "," << c.playList;
        else
            EXPECT_EQ(playList, nullptr) << c.group << "," << c.playList;
    }
}

TEST_F(ShowModel, CurrentSongIndexLivesInThePlayListOrElseInTheOptions)
{
    // The value 9 differs from every index used below, so it shows at once which of the two places
    // a call read or wrote.
    show.m_nCurrentSong = 9;
    show.SetCurrentSongIndex(1);
    EXPECT_EQ(show.m_Groups[0].m_PlayLists[0].m_nCurrentSong, 1);
    EXPECT_EQ(show.m_nCurrentSong, 9);

    show.m_nCurrentPlayList = 1; // another playlist keeps its own index
    EXPECT_EQ(show.CurrentSongIndex(), 0);
    show.m_nCurrentPlayList = 0;
    EXPECT_EQ(show.CurrentSongIndex(), 1);

    show.m_nCurrentPlayList = 5; // past the end: the options' member is used
    EXPECT_EQ(show.CurrentSongIndex(), 9);
    // While no playlist is current, the write goes to the options' own member and the playlist's
    // stored index is left as it was.
    show.SetCurrentSongIndex(42); // not checked against any song count
    EXPECT_EQ(show.m_nCurrentSong, 42);
    EXPECT_EQ(show.m_Groups[0].m_PlayLists[0].m_nCurrentSong, 1);
}

TEST_F(ShowModel, IndexTestsAndSongTreeItem)
{
    EXPECT_TRUE(show.IsValidPlayListIndex(0));
    EXPECT_TRUE(show.IsValidPlayListIndex(1));
    EXPECT_FALSE(show.IsValidPlayListIndex(2));
    EXPECT_FALSE(show.IsValidPlayListIndex(-1));
    EXPECT_TRUE(show.IsValidSongIndex(1));
    EXPECT_FALSE(show.IsValidSongIndex(2));
    EXPECT_FALSE(show.IsValidSongIndex(-1));
    EXPECT_EQ(show.SongTreeItem(1), Item(4));
    // Index 2 equals the song count of "First", so there is no song to take a handle from and the
    // result is null.
    EXPECT_EQ(show.SongTreeItem(2), nullptr);

    show.m_nCurrentPlayList = 1; // a playlist without songs
    EXPECT_FALSE(show.IsValidSongIndex(0));
    // The show has groups 0 and 1 only. Without a current group even index 0 is refused, so
    // callers can test an index without first testing the group.
    show.m_nCurrentGroup = 2; // no current group at all
    EXPECT_FALSE(show.IsValidPlayListIndex(0));
    EXPECT_FALSE(show.IsValidSongIndex(0));
    EXPECT_EQ(show.SongTreeItem(0), nullptr);
}

TEST_F(ShowModel, FindGroupByNameIgnoresCaseAndTakesTheFirst)
{
    // This third group differs from "Rock" only in case, so the search has two candidates and must
    // return the earlier one.
    show.m_Groups.append(Group("rock"));
    EXPECT_EQ(show.FindGroupByName("ROCK"), 0);
    EXPECT_EQ(show.FindGroupByName("jazz"), 1);
    EXPECT_EQ(show.FindGroupByName("Blues"), -1);
}

TEST_F(ShowModel, ClearShowEmptiesAndResetsIndices)
{
    show.m_nCurrentGroup = 1;
    // The index is already outside group 1, which has one playlist. ClearShow resets it all the
    // same.
    show.m_nCurrentPlayList = 3;
    show.m_nCurrentSong = 2;
    show.ClearShow();
    EXPECT_TRUE(show.m_Groups.isEmpty());
    EXPECT_EQ(show.m_nCurrentGroup, 0);
    EXPECT_EQ(show.m_nCurrentPlayList, 0);
    EXPECT_EQ(show.m_nCurrentSong, 0);
    EXPECT_EQ(show.CurrentPlayList(), nullptr);
}

TEST_F(ShowModel, TreeItemLookupsFindEachKind)
{
    // These stay unset until a lookup fills them, so each lookup sits in an ASSERT that ends the
    // test before they could be read after a miss.
    int g, p, s;
    EXPECT_EQ(show.FindGroupIndexByTreeItem(Item(6)), 1);
    ASSERT_TRUE(show.FindPlayListIndexByTreeItem(Item(7), g, p));
    EXPECT_EQ(std::pair(g, p), std::pair(1, 0));
    ASSERT_TRUE(show.FindSongIndexByTreeItem(Item(4), g, p, s));
    EXPECT_EQ(std::tuple(g, p, s), std::tuple(0, 0, 1));

    EXPECT_EQ(show.NameByTreeItem(Item(1)), "Rock");
    EXPECT_EQ(show.NameByTreeItem(Item(5)), "Second");
    EXPECT_EQ(show.NameByTreeItem(Item(8)), "c.mp3");
    EXPECT_EQ(show.SongPathByTreeItem(Item(3)), "/music/a.mp3");
    EXPECT_EQ(show.SongPathByTreeItem(Item(2)), ""); // a playlist, not a song

    // The results are references into the show.
    show.FindSongByTreeItem(Item(8))->m_strStatus = "Found";
    EXPECT_EQ(show.m_Groups[1].m_PlayLists[0].m_Songs[0].m_strStatus, "Found");
    show.FindPlayListByTreeItem(Item(5))->m_strName = "Renamed";
    EXPECT_EQ(show.m_Groups[0].m_PlayLists[1].m_strName, "Renamed");
    // Comparing addresses shows that the lookup returns the group stored in the show and not a
    // copy of it.
    EXPECT_EQ(show.FindGroupByTreeItem(Item(6)), &show.m_Groups[1]);
}

TEST_F(ShowModel, TreeItemLookupsMissOnUnknownAndNullHandles)
{
    // These records hold null handles. A lookup that merely compared handles would match one of
    // them when asked for null, so null has to be refused first.
    show.m_Groups.append(Group("Unbuilt", {PlayList("NoItem", {Song("n.mp3")})})); // all null
    for (TreeItemHandle h : {Item(99), TreeItemHandle(nullptr)}) {
        // Starting at 0, a valid index, makes it visible that a failed lookup writes -1 to each
        // output.
        int g = 0, p = 0, s = 0;
        EXPECT_EQ(show.FindSongByTreeItem(h), nullptr);
        EXPECT_EQ(show.FindPlayListByTreeItem(h), nullptr);
        EXPECT_EQ(show.FindGroupByTreeItem(h), nullptr);
        EXPECT_EQ(show.FindGroupIndexByTreeItem(h), -1);
        EXPECT_FALSE(show.FindPlayListIndexByTreeItem(h, g, p));
        EXPECT_EQ(std::pair(g, p), std::pair(-1, -1));
        g = p = s = 0;
        EXPECT_FALSE(show.FindSongIndexByTreeItem(h, g, p, s));
        EXPECT_EQ(std::tuple(g, p, s), std::tuple(-1, -1, -1));
        EXPECT_EQ(show.NameByTreeItem(h), "");
        EXPECT_EQ(show.SongPathByTreeItem(h), "");
    }
}

// Giving one handle to several records is the only way to see the walk order, since with unique
// handles each order finds the same record.
TEST_F(ShowModel, TreeItemLookupsWalkInShowOrder)
{
    // Shared handles (a stale tree) resolve to the first record in show order.
    show.m_Groups[1].m_PlayLists[0].m_Songs[0].m_hTreeItem = Item(4); // same as Rock/First/b
    show.m_Groups[1].m_PlayLists[0].m_hTreeItem = Item(3);            // same as Rock/First/a
    show.m_Groups[0].m_PlayLists[1].m_hTreeItem = Item(1);            // same as group Rock

    int g, p, s;
    // Item(4) now belongs to song b at 0,0,1 and to song c at 1,0,0; the earlier one is returned.
    ASSERT_TRUE(show.FindSongIndexByTreeItem(Item(4), g, p, s));
    EXPECT_EQ(std::tuple(g, p, s), std::tuple(0, 0, 1));
    // A lookup of one kind skips the other kinds.
    ASSERT_TRUE(show.FindPlayListIndexByTreeItem(Item(3), g, p));
    EXPECT_EQ(std::pair(g, p), std::pair(1, 0));
    ASSERT_TRUE(show.FindPlayListIndexByTreeItem(Item(1), g, p));
    EXPECT_EQ(std::pair(g, p), std::pair(0, 1));
    // The name walk tests a group before its playlists and a playlist before its songs,
    // so the song of the first group wins over the later playlist.
    EXPECT_EQ(show.NameByTreeItem(Item(1)), "Rock");
    EXPECT_EQ(show.NameByTreeItem(Item(3)), "a.mp3");
}

TEST_F(ShowModel, BuildGroupNamesListsTakesTheShowsShape)
{
    // The list starts too long, and its first entry has more names than "Rock" has playlists, so
    // both levels must shrink. Appending to old contents or overwriting only in place would leave
    // stale names.
    QList<TCGroupNamesLists> lists(5);
    lists[0].m_PlayListNames = {"stale", "stale", "stale"};
    show.BuildGroupNamesLists(lists);
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[0].m_strGroupName, "Rock");
    EXPECT_EQ(lists[0].m_PlayListNames, QStringList({"First", "Second"}));
    EXPECT_EQ(lists[1].m_strGroupName, "Jazz");
    EXPECT_EQ(lists[1].m_PlayListNames, QStringList({"Third"}));

    show.ClearShow();
    show.BuildGroupNamesLists(lists);
    EXPECT_TRUE(lists.isEmpty());
}

// Each call sets the flag and both colours together. Going from false to true on one object shows
// that the pair really swaps.
TEST(WhiteOnBlack, SetsTheColourPair)
{
    TCOptions options;
    options.SetWhiteOnBlack(false);
    EXPECT_FALSE(options.m_bWhiteOnBlack);
    EXPECT_EQ(options.m_crBackground, Rgb(255, 255, 255));
    EXPECT_EQ(options.m_crText, Rgb(0, 0, 0));
    options.SetWhiteOnBlack(true);
    EXPECT_EQ(options.m_crBackground, Rgb(0, 0, 0));
    EXPECT_EQ(options.m_crText, Rgb(255, 255, 255));
}
