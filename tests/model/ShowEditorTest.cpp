// The show editing operations on a show without a window: a recording stand-in for the tree.

#include "model/NameRules.h"
#include "model/ShowTreeItems.h"
#include "model/TCShowEditor.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

// The editor and the model only compare these values or test them for null, so the addresses need
// not point to anything. Numbers must start above 0, because Item(0) is null.
TreeItemHandle Item(std::uintptr_t n)
{
    return reinterpret_cast<TreeItemHandle>(n * 16);
}

// Deleting an item only clears handles here; the calls are counted.
class RecordingTree : public ShowTreeItems
{
public:
    void DeleteSongItems(TCPlayList &playList) override
    {
        // One count per playlist handled, so a song move between two playlists shows up as 2.
        ++songDeletes;
        ClearTreeHandles(playList);
        playList.m_hTreeItem = keep(playList.m_hTreeItem);
    }
    void DeletePlayListItems(TCPlayGroups &group) override
    {
        ++playListDeletes;
        // Clearing the handles imitates a tree whose items are gone. Without it the records would
        // still answer lookups with handles of deleted items.
        for (TCPlayList &p : group.m_PlayLists)
            ClearTreeHandles(p);
    }
    // Only counts. The handles in the records stay as they are, so after a group move the records
    // still hold their old values.
    void DeleteAllItems() override { ++allDeletes; }
    // The handles are kept in call order, so a test can check which items were deleted as well as
    // how many.
    void DeleteItem(TreeItemHandle item) override { deleted.append(item); }
    bool MoveSongItem(TCPlayList &, int from, int to) override
    {
        if (movesItems)
            itemMoves.append({from, to});
        // False tells the editor that this tree can't move a single item. Nothing is recorded in
        // that case, so itemMoves lists only the moves the tree accepted.
        return movesItems;
    }

    bool movesItems = false;
    QList<std::pair<int, int>> itemMoves;

    int songDeletes = 0;
    int playListDeletes = 0;
    int allDeletes = 0;
    QList<TreeItemHandle> deleted;

private:
    static TreeItemHandle keep(TreeItemHandle h) { return h; }
};

// Names are letters; each record's handle is unique: groups 100+, playlists 200+, songs 1000+.
void MakeShow(const QList<QList<QStringList>> &shape)
{
    // g_Options is shared by all tests here. Clearing it first also sets the current indices back
    // to 0, so each show starts with its first playlist current.
    g_Options.ClearShow();
    // One counter runs through all records, whatever their kind. The shape {{{"a"}}} gives group
    // 101, playlist 202 and song 1003. The kinds stay apart as long as a show has fewer than 100
    // records.
    std::uintptr_t next = 1;
    for (int g = 0; g < shape.size(); ++g) {
        TCPlayGroups group;
        group.m_strName = QStringLiteral("G%1").arg(g);
        group.m_hTreeItem = Item(100 + next++);
        for (int p = 0; p < shape.at(g).size(); ++p) {
            TCPlayList playList;
            // The digits are the group and then the playlist, so P01 is the second playlist of G0.
            // The name stays with the record when it moves, which lets a test follow it.
            playList.m_strName = QStringLiteral("P%1%2").arg(g).arg(p);
            playList.m_hTreeItem = Item(200 + next++);
            for (const QString &name : shape.at(g).at(p)) {
                TCPlayListItem song;
                song.m_strFileName = name;
                song.m_strFolder = QStringLiteral("/m/");
                song.m_hTreeItem = Item(1000 + next++);
                playList.m_Songs.append(song);
            }
            // The playlist is copied into the group here, so its songs must be in it by now. The
            // same holds for the group and the show below.
            group.m_PlayLists.append(playList);
        }
        g_Options.m_Groups.append(group);
    }
}

// New handles for every record, as a rebuilt tree gives them.
void Rehandle()
{
    // Static, so a second call gives handles that no earlier call gave. The start lies far above
    // the numbers MakeShow uses.
    static std::uintptr_t next = 100000;
    for (TCPlayGroups &g : g_Options.m_Groups) {
        g.m_hTreeItem = Item(next++);
        for (TCPlayList &p : g.m_PlayLists) {
            p.m_hTreeItem = Item(next++);
            for (TCPlayListItem &s : p.m_Songs)
                s.m_hTreeItem = Item(next++);
        }
    }
}

// Joins the file names in list order so that one string comparison checks both content and order.
// Both indices must exist, as at() requires one in range. An empty playlist gives an empty string.
QString Songs(int g, int p)
{
    QStringList names;
    for (const TCPlayListItem &s : g_Options.m_Groups.at(g).m_PlayLists.at(p).m_Songs)
        names.append(s.m_strFileName);
    return names.join(QLatin1Char(' '));
}

QString PlayLists(int g)
{
    QStringList names;
    for (const TCPlayList &p : g_Options.m_Groups.at(g).m_PlayLists)
        names.append(p.m_strName);
    return names.join(QLatin1Char(' '));
}

QString Groups()
{
    QStringList names;
    for (const TCPlayGroups &g : g_Options.m_Groups)
        names.append(g.m_strName);
    return names.join(QLatin1Char(' '));
}

// Connects an editor to the global options and a recording tree. Each test builds its own show
// with MakeShow and then looks at g_Options for the records and at the tree for the calls it
// received.
class ShowEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Options.m_nDisableEditing = 0;
        // With confirmation off, removals go through without a question. A test about the question
        // turns it on and supplies m_AskYesNo itself.
        g_Options.m_bConfirmFileRemove = false;
        editor.SetTree(&tree);
    }
    // The options outlive the fixture, so whatever a test changed here would reach the next one.
    void TearDown() override
    {
        g_Options.ClearShow();
        g_Options.m_nDisableEditing = 0;
        g_Options.m_bConfirmFileRemove = true;
    }
    RecordingTree tree;
    // Declared after the tree so that it is destroyed first; the editor holds a pointer to the
    // tree.
    TCShowEditor editor{g_Options};
};

} // namespace

// The move rule for the three kinds: within one container the record ends at b; between two it
// ends at b when a >= b and at b + 1 when a < b.
struct MoveCase
{
    const char *what;
    int kind; // 1 group, 2 playlist, 3 song
    // For a playlist the containers are groups; for a song they are playlists of group 0. Groups
    // have the show as their only container, so both stay 0 and expectB is not looked at.
    int containerA, a, containerB, b;
    const char *expectA; // container A (or the show) after the move
    const char *expectB; // container B when it differs
    // The index the move must return, which is where the record really ends and can differ from b.
    int ends;
};

class MoveRule : public ShowEditorTest, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(MoveRule, PlacesTheRecord)
{
    const MoveCase &c = GetParam();
    // Two groups of two playlists; playlist songs a..f and u..w.
    MakeShow({{{"a", "b", "c", "d", "e", "f"}, {"u", "v", "w"}}, {{"x"}, {"y"}}, {{"z"}}});
    // The third playlist gives group 0 a move from index 2 to 0. It is added by hand, so it needs
    // its own name and a handle that MakeShow did not give out.
    g_Options.m_Groups[0].m_PlayLists.append(TCPlayList());
    g_Options.m_Groups[0].m_PlayLists.last().m_strName = QStringLiteral("P02");
    g_Options.m_Groups[0].m_PlayLists.last().m_hTreeItem = Item(299);
    int r = -1;
    QString a, b;
    switch (c.kind) {
    case 1:
        r = editor.MoveGroup(c.a, c.b);
        a = Groups();
        break;
    case 2:
        // Item(1) and Item(2) belong to no record in this show. They only have to be non-null,
        // since a move with a null handle is refused.
        r = editor.MovePlayList(Item(1), c.containerA, c.a, Item(2), c.containerB, c.b);
        a = PlayLists(c.containerA);
        b = PlayLists(c.containerB);
        break;
    default:
        r = editor.MoveSong(0, c.containerA, c.a, 0, c.containerB, c.b);
        a = Songs(0, c.containerA);
        b = Songs(0, c.containerB);
        break;
    }
    EXPECT_EQ(r, c.ends) << c.what;
    EXPECT_EQ(a, QString::fromUtf8(c.expectA)) << c.what;
    // Within one container a and b hold the same text, and expectB is left empty in those rows.
    if (c.containerA != c.containerB) {
        EXPECT_EQ(b, QString::fromUtf8(c.expectB)) << c.what;
    }
}

// In the rows between playlists, c goes from index 2 to 1 and lands at 1, as in "u c v w", while a
// goes from index 0 to 1 and lands at 2, as in "u v a w". The cases are named by index because
// test names can't contain the spaces and commas of the descriptions.
INSTANTIATE_TEST_SUITE_P(
    SongsPlayListsGroups, MoveRule,
    ::testing::Values(
        MoveCase{"song 4 to 1 within", 3, 0, 4, 0, 1, "a e b c d f", "", 1},
        MoveCase{"song 1 to 4 within", 3, 0, 1, 0, 4, "a c d e b f", "", 4},
        MoveCase{"song between, a >= b", 3, 0, 2, 1, 1, "a b d e f", "u c v w", 1},
        MoveCase{"song between, a < b", 3, 0, 0, 1, 1, "b c d e f", "u v a w", 2},
        MoveCase{"playlist within, 2 to 0", 2, 0, 2, 0, 0, "P02 P00 P01", "", 0},
        MoveCase{"playlist within, 0 to 1", 2, 0, 0, 0, 1, "P01 P00 P02", "", 1},
        MoveCase{"playlist between, a >= b", 2, 0, 1, 1, 0, "P00 P02", "P01 P10 P11", 0},
        MoveCase{"playlist between, a < b", 2, 0, 0, 1, 1, "P01 P02", "P10 P11 P00", 2},
        MoveCase{"group 2 to 0", 1, 0, 2, 0, 0, "G2 G0 G1", "", 0},
        MoveCase{"group 0 to 2", 1, 0, 0, 0, 2, "G1 G2 G0", "", 2}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

TEST_F(ShowEditorTest, MovesFailWithoutChangeWhenDisabledOutsideOrWithoutTree)
{
    MakeShow({{{"a", "b"}, {"c"}}, {{"d"}}});
    // One string captures the group order, the playlists of the first group and the songs of the
    // first playlist, so a single comparison at the end covers all the refused calls.
    const QString before = Groups() + PlayLists(0) + Songs(0, 0);
    g_Options.m_nDisableEditing = 1;
    EXPECT_EQ(editor.MoveSong(0, 0, 0, 0, 0, 1), -1);
    EXPECT_EQ(editor.MovePlayList(Item(1), 0, 0, Item(2), 0, 1), -1);
    EXPECT_EQ(editor.MoveGroup(0, 1), -1);
    g_Options.m_nDisableEditing = 0;
    // Playlist 0 has two songs, so target 2 equals the count and is refused. A record can be moved
    // to the last index but not one past it.
    EXPECT_EQ(editor.MoveSong(0, 0, 0, 0, 0, 2), -1);
    EXPECT_EQ(editor.MovePlayList(nullptr, 0, 0, Item(2), 0, 1), -1);
    EXPECT_EQ(editor.MoveGroup(0, 2), -1);
    editor.SetTree(nullptr);
    EXPECT_EQ(editor.MoveSong(0, 0, 0, 0, 0, 1), -1);
    EXPECT_EQ(editor.CopySongsInto(0, 0, {0}, 0, 1), -1);
    EXPECT_EQ(Groups() + PlayLists(0) + Songs(0, 0), before);
    // A refused call must not reach the tree at all. Items deleted before the refusal would leave
    // the records without their items.
    EXPECT_EQ(tree.songDeletes + tree.playListDeletes + tree.allDeletes, 0);
}

TEST_F(ShowEditorTest, MovesDeleteTheStaleItems)
{
    MakeShow({{{"a", "b"}, {"c"}}, {{"d"}}});
    editor.MoveSong(0, 0, 0, 0, 1, 0);
    // One delete for the source playlist and one for the target, because both lists change.
    EXPECT_EQ(tree.songDeletes, 2);
    // The target now holds a and c. Neither may keep a handle, including c, which did not move
    // itself, because all items of that playlist were deleted.
    for (const TCPlayListItem &s : g_Options.m_Groups.at(0).m_PlayLists.at(1).m_Songs)
        EXPECT_EQ(s.m_hTreeItem, nullptr);
    editor.MovePlayList(Item(1), 0, 0, Item(2), 1, 0);
    // Both groups lose their playlist items, the one that gave the playlist and the one that
    // received it.
    EXPECT_EQ(tree.playListDeletes, 2);
    editor.MoveGroup(0, 1);
    EXPECT_EQ(tree.allDeletes, 1);
}

// After removes and moves the current group, playlist and song name the same records, or the
// one that took the removed one's place.
TEST_F(ShowEditorTest, CurrentIndicesStayOnTheirRecords)
{
    MakeShow({{{"a", "b", "c"}, {"d", "e"}, {"f"}}, {{"g"}}, {{"h"}}});
    // Used only until the first removal below. After that, other records sit at these positions.
    TCPlayList &set1 = g_Options.m_Groups[0].m_PlayLists[0];
    g_Options.m_nCurrentGroup = 0;
    g_Options.m_nCurrentPlayList = 1; // P01 (d e)
    set1.m_nCurrentSong = 2;          // c

    // A playlist removed before the current one.
    ASSERT_TRUE(editor.RemoveByTreeItem(g_Options.m_Groups.at(0).m_PlayLists.at(0).m_hTreeItem));
    EXPECT_EQ(g_Options.CurrentPlayList()->m_strName, "P01");
    // The current playlist moved to another group follows it.
    editor.MovePlayList(Item(1), 0, 0, Item(2), 1, 0);
    EXPECT_EQ(g_Options.m_nCurrentGroup, 1);
    EXPECT_EQ(g_Options.CurrentPlayList()->m_strName, "P01");
    // A group moved across the current one shifts it.
    editor.MoveGroup(2, 0);
    EXPECT_EQ(g_Options.m_Groups.at(g_Options.m_nCurrentGroup).m_strName, "G1");
    EXPECT_EQ(g_Options.CurrentPlayList()->m_strName, "P01");

    // Songs: the current song moved within its playlist follows; one moved across it shifts it.
    TCPlayList &p01 = *g_Options.CurrentPlayList();
    p01.m_nCurrentSong = 0; // d
    // d e becomes e d, and the current index goes from 0 to 1 together with d.
    editor.MoveSong(g_Options.m_nCurrentGroup, 0, 0, g_Options.m_nCurrentGroup, 0, 1);
    EXPECT_EQ(p01.m_Songs.at(p01.m_nCurrentSong).m_strFileName, "d");
    // Now e is moved from 0 to 1 past the current song, which shifts d back to index 0 although d
    // itself was not moved.
    editor.MoveSong(g_Options.m_nCurrentGroup, 0, 0, g_Options.m_nCurrentGroup, 0, 1);
    EXPECT_EQ(p01.m_Songs.at(p01.m_nCurrentSong).m_strFileName, "d");

    // The current song removed: the one after takes its place; the last one leaves none.
    Rehandle();
    p01.m_nCurrentSong = 0;
    ASSERT_TRUE(editor.RemoveByTreeItem(p01.m_Songs.at(0).m_hTreeItem));
    EXPECT_EQ(p01.m_Songs.at(p01.m_nCurrentSong).m_strFileName, "e");
    ASSERT_TRUE(editor.RemoveByTreeItem(p01.m_Songs.at(0).m_hTreeItem));
    // With the last song gone, the stored index names nothing. Callers have to test it before they
    // use it.
    EXPECT_FALSE(g_Options.IsValidSongIndex(g_Options.CurrentSongIndex()));

    // The current group removed: the next group takes its place; after the last there is none.
    ASSERT_EQ(Groups(), "G2 G0 G1");
    g_Options.m_nCurrentGroup = 1;
    ASSERT_TRUE(editor.RemoveByTreeItem(g_Options.m_Groups.at(1).m_hTreeItem));
    EXPECT_EQ(g_Options.m_Groups.at(g_Options.m_nCurrentGroup).m_strName, "G1");
    ASSERT_TRUE(editor.RemoveByTreeItem(g_Options.m_Groups.at(1).m_hTreeItem));
    // The index stays at 1 while one group is left, so it equals the count and no group is
    // current.
    EXPECT_EQ(g_Options.m_nCurrentGroup, 1);
    EXPECT_EQ(g_Options.m_Groups.size(), 1);
}

TEST_F(ShowEditorTest, InsertsBeforeTheCurrentRecordsShiftThem)
{
    MakeShow({{{"a", "b"}, {"c"}}, {{"d"}}});
    g_Options.m_nCurrentGroup = 1;
    g_Options.m_Groups[0].m_PlayLists[0].m_nCurrentSong = 1;
    // The new group takes index 0 and pushes G1 from 1 to 2, so the current group index must grow
    // with it. G0 is now group 1, which is the index used below.
    EXPECT_EQ(editor.InsertGroup(0, QStringLiteral("New")), 0);
    EXPECT_EQ(g_Options.m_Groups.at(g_Options.m_nCurrentGroup).m_strName, "G1");
    // Inserting after a gives a x b. The current index goes from 1 to 2 and keeps naming b.
    EXPECT_EQ(editor.InsertSongAfter(1, 0, 0, QStringLiteral("/m/x.mp3")), 1);
    const TCPlayList &p = g_Options.m_Groups.at(1).m_PlayLists.at(0);
    EXPECT_EQ(p.m_Songs.at(p.m_nCurrentSong).m_strFileName, "b");
    // The first song added to an empty playlist is its current song.
    EXPECT_EQ(editor.AppendPlayList(2, QStringLiteral("Empty")), 1);
    EXPECT_EQ(editor.AppendSong(2, 1, QStringLiteral("/m/y.mp3")), 0);
    EXPECT_EQ(g_Options.m_Groups.at(2).m_PlayLists.at(1).m_nCurrentSong, 0);
}

TEST_F(ShowEditorTest, CreatesRecordsAndRefusesBadIndices)
{
    MakeShow({{{"a"}, {"b"}}});
    // An empty name is refused and no group is created.
    EXPECT_EQ(editor.AppendGroup(QString()), -1);
    EXPECT_EQ(editor.InsertGroup(-1, QStringLiteral("x")), -1);
    EXPECT_EQ(editor.InsertGroup(2, QStringLiteral("x")), -1);
    EXPECT_EQ(editor.AppendPlayList(5, QStringLiteral("x")), -1);
    EXPECT_EQ(editor.InsertPlayList(0, 2, QStringLiteral("x")), -1);   // equal to the count
    EXPECT_EQ(editor.InsertPlayList(0, 1, QStringLiteral("Last")), 2); // after the last: appends
    EXPECT_EQ(PlayLists(0), "P00 P01 Last");
    EXPECT_EQ(editor.AppendSong(0, 9, QStringLiteral("/m/x.mp3")), -1);
    // The playlist has one song, so there is none at index 1 to insert after.
    EXPECT_EQ(editor.InsertSongAfter(0, 0, 1, QStringLiteral("/m/x.mp3")), -1);

    const int g = editor.AppendGroup(QStringLiteral("Rock.gdkgl"));
    const TCPlayGroups &group = g_Options.m_Groups.at(g);
    // The folder is made from the name without its extension, so "Rock.gdkgl" gives "./Rock/".
    // This link between name and folder matters for the group name rules tested further down.
    EXPECT_EQ(group.m_strFolder, "./Rock/");
    EXPECT_EQ(group.m_strExtension, "gdkgl");
    EXPECT_EQ(g_Options.m_Groups.at(0).m_PlayLists.at(2).m_strExtension, "gdkpl");
}

// Songs get their status and their lyrics whichever way they are added.
TEST_F(ShowEditorTest, AddedSongsAreCheckedAndGetTheirLyrics)
{
    QTemporaryDir dir;
    const QString wav = testsupport::writeWav(dir, QStringLiteral("songs/tune.wav"), 0.1);
    // The lyrics are found through the song's path: same folder, same base name, extension .lrc.
    testsupport::writeFile(dir, QStringLiteral("songs/tune.lrc"), "[00:01.00]Hello\r\n");
    MakeShow({{{"a"}}});
    const int appended = editor.AppendSong(0, 0, wav);
    const int inserted = editor.InsertSongAfter(0, 0, 0, wav);
    // A song whose file doesn't exist is still added. It is marked "Not found" and keeps the
    // default time.
    const int missing = editor.AppendSong(0, 0, dir.path() + QStringLiteral("/none.mp3"));
    const QList<TCPlayListItem> &songs = g_Options.m_Groups.at(0).m_PlayLists.at(0).m_Songs;
    for (int i : {appended, inserted}) {
        EXPECT_EQ(songs.at(i).m_strStatus, "Found");
        EXPECT_EQ(songs.at(i).m_Lyrics.lines.size(), 1);
        EXPECT_EQ(songs.at(i).m_strFileName, "tune.wav");
        EXPECT_EQ(songs.at(i).m_strExtension, "wav");
    }
    EXPECT_EQ(songs.at(missing).m_strStatus, "Not found");
    EXPECT_EQ(songs.at(missing).m_strSongTime, "00:00");
}

TEST_F(ShowEditorTest, RemoveSongsAsksOncePerSongAndKeepsTheRefused)
{
    MakeShow({{{"a", "b", "c", "d"}}});
    g_Options.m_bConfirmFileRemove = true;
    QStringList asked;
    editor.m_AskYesNo = [&asked](const QString &q) {
        asked.append(q);
        // Refuses only the question about b, so one call covers both answers.
        return !q.endsWith(QLatin1String(" b"));
    };
    const TreeItemHandle a = g_Options.m_Groups.at(0).m_PlayLists.at(0).m_Songs.at(0).m_hTreeItem;
    // The indices refer to the list as it was before the call. Index 2 still means c although a
    // has been removed, and 7 is outside the list and skipped without a question.
    EXPECT_TRUE(editor.RemoveSongs({0, 1, 7, 2}));
    EXPECT_EQ(asked, QStringList({"Are you sure you want to remove file: a",
                                  "Are you sure you want to remove file: b",
                                  "Are you sure you want to remove file: c"}));
    EXPECT_EQ(Songs(0, 0), "b d");
    EXPECT_EQ(tree.deleted.size(), 2);
    EXPECT_EQ(tree.deleted.first(), a);
    EXPECT_FALSE(editor.RemoveSongs({}));
    // RemoveSongs works on the current playlist. With none current it returns false even for an
    // index that would otherwise be valid.
    g_Options.m_nCurrentPlayList = 3;
    EXPECT_FALSE(editor.RemoveSongs({0}));
}

TEST_F(ShowEditorTest, RemoveByTreeItemTakesTheFirstMatchAndIgnoresNull)
{
    MakeShow({{{"a"}}, {{"b"}}});
    EXPECT_FALSE(editor.RemoveByTreeItem(nullptr));
    EXPECT_FALSE(editor.RemoveByTreeItem(Item(9999)));
    // Removing a group takes its playlists and songs with it, so only G1 is left.
    EXPECT_TRUE(editor.RemoveByTreeItem(g_Options.m_Groups.at(0).m_hTreeItem));
    EXPECT_EQ(Groups(), "G1");
}

// Copies never carry the source's handle: a lookup by tree item keeps finding the original.
TEST_F(ShowEditorTest, CopiesAndDuplicatesCarryNoTreeHandles)
{
    MakeShow({{{"a", "b", "c"}, {"d"}}});
    const TreeItemHandle b = g_Options.m_Groups.at(0).m_PlayLists.at(0).m_Songs.at(1).m_hTreeItem;
    // Into an earlier place in the search order than the source: playlist 0 from playlist 1.
    g_Options.m_Groups[0].m_PlayLists.move(0, 1);
    // The copy goes to the end of the target, giving d b, and the result is the index of the copy.
    EXPECT_EQ(editor.CopySongsInto(0, 1, {1}, 0, 0), 1);
    int g, p, s;
    g_Options.m_Groups[0].m_PlayLists[1].m_Songs[1].m_hTreeItem = b; // rebuilt item
    ASSERT_TRUE(g_Options.FindSongIndexByTreeItem(b, g, p, s));
    EXPECT_EQ(p, 1);
    EXPECT_EQ(g_Options.m_Groups.at(0).m_PlayLists.at(0).m_Songs.at(1).m_hTreeItem, nullptr);

    MakeShow({{{"a", "b"}}});
    // Held by value, because the show changes with each call below while the handles needed for
    // the lookups must stay at hand.
    const TCPlayGroups original = g_Options.m_Groups.at(0);
    ASSERT_NE(editor.DuplicateSong(original.m_PlayLists.at(0).m_Songs.at(0).m_hTreeItem), nullptr);
    int group = -1;
    ASSERT_TRUE(editor.DuplicatePlayList(original.m_PlayLists.at(0).m_hTreeItem, group));
    EXPECT_EQ(group, 0);
    ASSERT_TRUE(editor.DuplicateGroup(original.m_hTreeItem));
    // The song copy is appended to its own playlist. The playlist is duplicated after that and the
    // group last, so each later copy contains the results of the earlier ones.
    EXPECT_EQ(Songs(0, 0), "a b a");
    EXPECT_EQ(Songs(0, 1), "a b a");
    EXPECT_EQ(Songs(1, 0), "a b a");
    const TCPlayGroups &copy = g_Options.m_Groups.at(1);
    EXPECT_EQ(copy.m_hTreeItem, nullptr);
    EXPECT_EQ(copy.m_PlayLists.at(0).m_hTreeItem, nullptr);
    EXPECT_EQ(copy.m_PlayLists.at(0).m_Songs.at(0).m_hTreeItem, nullptr);
    EXPECT_EQ(g_Options.m_Groups.at(0).m_PlayLists.at(1).m_hTreeItem, nullptr);
    EXPECT_EQ(g_Options.m_Groups.at(0).m_PlayLists.at(0).m_Songs.at(2).m_hTreeItem, nullptr);
    // A handle of another kind is a miss: a playlist's handle does not lead to the group that
    // contains it.
    EXPECT_FALSE(editor.DuplicateGroup(original.m_PlayLists.at(0).m_hTreeItem));
    EXPECT_FALSE(editor.DuplicatePlayList(original.m_hTreeItem, group));
    EXPECT_EQ(editor.DuplicateSong(nullptr), nullptr);
}

TEST_F(ShowEditorTest, CopySongsIntoSkipsOutsideIndicesAndCopiesIntoItself)
{
    MakeShow({{{"a", "b", "c"}}});
    EXPECT_EQ(editor.CopySongsInto(0, 0, {}, 0, 0), -1);
    // Index 9 is skipped, a lands at 3 and c at 4, and the result is the index of the last copy.
    // Source and target are the same list, so the indices must keep meaning the original songs
    // while it grows.
    EXPECT_EQ(editor.CopySongsInto(0, 0, {0, 9, 2}, 0, 0), 4);
    EXPECT_EQ(Songs(0, 0), "a b c a c");
}

TEST_F(ShowEditorTest, ClipboardHoldsQuotedPathsInListOrder)
{
    MakeShow({{{"a.mp3", "b.mp3", "c.mp3"}}});
    EXPECT_TRUE(editor.CopySongsToClipboard({0, 2}));
    // Each path has its own pair of quotes and nothing stands between two paths, so the quotes
    // alone show where one ends. A quote inside a file name would break that.
    EXPECT_EQ(g_Options.m_strSongClipboard, "\"/m/a.mp3\"\"/m/c.mp3\"");
    EXPECT_FALSE(editor.CopySongsToClipboard({}));
}

// A double quote is refused for all three kinds. Path separators, "." and ".." are refused for a
// group, while a playlist may be called "Set 1/2". Three dots are an ordinary name.
TEST(NameRules, RefuseWhatTheShowCannotStore)
{
    const struct
    {
        NameKind kind;
        const char *name;
        bool refused;
    } cases[] = {
        {NameKind::Song, "say \"hi\".mp3", true},
        {NameKind::PlayList, "a\"b", true},
        {NameKind::Group, "q\"", true},
        {NameKind::Group, "..\\..\\x", true},
        {NameKind::Group, "a/b", true},
        {NameKind::Group, "..", true},
        {NameKind::Group, ".", true},
        {NameKind::Group, "tab\there", true},
        {NameKind::Group, "Rock & Roll", false},
        {NameKind::PlayList, "Set 1/2", false},
        {NameKind::Song, "a.b.mp3", false},
        {NameKind::Group, "...", false},
    };
    // NameRefusal returns the reason as text, and an empty text means the name is accepted.
    for (const auto &c : cases)
        EXPECT_EQ(!NameRefusal(c.kind, QString::fromUtf8(c.name)).isEmpty(), c.refused) << c.name;
}

// A tree that can move one item keeps every other item of a long playlist; the records and the
// current song end as in the general rule.
TEST_F(ShowEditorTest, MoveWithinAPlaylistMovesOnlyTheOneItemWhenTheTreeCan)
{
    MakeShow({{{"a", "b", "c", "d", "e", "f"}}});
    tree.movesItems = true;
    TCPlayList &p = g_Options.m_Groups[0].m_PlayLists[0];
    // Remembered before the move, to show afterwards that e kept its own item and did not get a
    // new or null handle.
    const TreeItemHandle e = p.m_Songs.at(4).m_hTreeItem;
    p.m_nCurrentSong = 2; // c
    // e is put in ahead of c, so c shifts from index 2 to 3 and the current index must follow.
    EXPECT_EQ(editor.MoveSong(0, 0, 4, 0, 0, 1), 1);
    EXPECT_EQ(Songs(0, 0), "a e b c d f");
    // The tree moved the item itself, so deleting the playlist's items as well would throw away
    // those that are still right.
    EXPECT_EQ(tree.songDeletes, 0);
    EXPECT_EQ(tree.itemMoves, (QList<std::pair<int, int>>{{4, 1}}));
    EXPECT_EQ(p.m_Songs.at(1).m_hTreeItem, e);
    EXPECT_EQ(p.m_Songs.at(p.m_nCurrentSong).m_strFileName, "c");
    // c is at index 3 after the first move. Taking it to 5 moves d and f one place forward, and
    // the current index goes to 5 with it.
    EXPECT_EQ(editor.MoveSong(0, 0, 3, 0, 0, 5), 5); // the current one follows
    EXPECT_EQ(Songs(0, 0), "a e b d f c");
    EXPECT_EQ(p.m_nCurrentSong, 5);
}
