// The properties pane: its rows, what the refreshes show, and that nothing can be typed in.

#include "AppTestSupport.h"
#include "app/TCPropertiesPane.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "views/TCGigdeckView.h"
#include "views/TCPlayListManagerTreeView.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks a two-column tree that displays what g_Options holds and offers no way to change it. The
// fixture fills g_Options with a small show, a host widget is made to carry the pane, and the
// tests then alter g_Options, call one of the refresh functions and read the value column back
// through the row handles. Those handles, the refresh hook and the pane instance are global, so a
// test must destroy its pane before the next one starts. The last test drives the running program
// instead, with real files and mouse events on the playlist tree.
TCPlayListItem Song(const QString &folder, const QString &file)
{
    TCPlayListItem song;
    song.m_strFolder = folder;
    song.m_strFileName = file;
    return song;
}

// Group "Rock": "Set 1" (plain.mp3 without tags, tagged.mp3 with all nine), "Set 2" (other.mp3
// with an artist only).
void BuildShow()
{
    // The group is appended below, so anything left from an earlier test would push "Rock" away
    // from index 0, which the current indices rely on.
    g_Options.ClearShow();
    TCPlayGroups group;
    group.m_strName = "Rock";
    TCPlayList set1;
    set1.m_strName = "Set 1";
    set1.m_Songs << Song("/music/a/", "plain.mp3") << Song("/music/a/", "tagged.mp3");
    // A reference into set1's own song, so the tags have to be set before set1 is added to the
    // group further down.
    TCLyricSet &tags = set1.m_Songs[1].m_Lyrics;
    tags.SetTag(TCLyricTag::Artist, u"Some Band");
    tags.SetTag(TCLyricTag::Album, u"First Album");
    tags.SetTag(TCLyricTag::Title, u"Glasswater");
    tags.SetTag(TCLyricTag::SongAuthor, u"A. Writer");
    tags.SetTag(TCLyricTag::Length, u"03:45");
    tags.SetTag(TCLyricTag::LyricWriter, u"L. Maker");
    tags.SetTag(TCLyricTag::Editor, u"Ed");
    tags.SetTag(TCLyricTag::Version, u"1.2");
    tags.SetTag(TCLyricTag::Offset, u"500");
    TCPlayList set2;
    set2.m_strName = "Set 2";
    set2.m_Songs << Song("/music/b/", "other.mp3");
    set2.m_Songs[0].m_Lyrics.SetTag(TCLyricTag::Artist, u"Other Band");
    group.m_PlayLists << set1 << set2;
    g_Options.m_Groups << group;
    // Group 0, playlist 0 and song 1 together make tagged.mp3 the current song, so a new pane has
    // text to show in all nine lyric rows.
    g_Options.m_nCurrentGroup = 0;
    g_Options.m_nCurrentPlayList = 0;
    g_Options.SetCurrentSongIndex(1);
    g_Options.m_strDocFileName = "Evening.gdk";
    g_Options.m_strDocFolder = "/shows/";
    // The four numbers differ from one another, so a value written to the wrong options row shows
    // up as a mismatch.
    g_Options.m_nSongLatencySeconds = 15;
    g_Options.m_nVolumeStep = 5;
    g_Options.m_nFFFRTimeStep = 2;
    g_Options.m_nPlayListFontSize = 14;
}

// Gathers column 0 in row order; comparing the whole list therefore catches a missing, extra or
// misplaced row as well as a wrong caption.
QStringList Children(const QTreeWidgetItem *category)
{
    QStringList captions;
    for (int i = 0; i < category->childCount(); ++i)
        captions << category->child(i)->text(0);
    return captions;
}

// Reads the nine lyric values through their handles, in the same order as the captions of the
// lyrics category, so expected lists must keep that order.
QStringList LyricValues()
{
    QStringList values;
    for (TreeItemHandle item :
         {g_Options.m_pItemArtist, g_Options.m_pItemAlbum, g_Options.m_pItemTitle,
          g_Options.m_pItemSongCreator, g_Options.m_pItemLyricLength, g_Options.m_pItemLyricWriter,
          g_Options.m_pItemEditor, g_Options.m_pItemVersion, g_Options.m_pItemLyricDelay})
        values << TCPropertiesPane::ValueOf(item);
    return values;
}

// Covers every row of the pane: 4 categories and 6 + 4 + 9 + 2 items make 25 handles. The list is
// a copy of the pointers at the time of the call, so call it again after the pane is made or
// destroyed. A new row needs its handle added here.
QList<TreeItemHandle> AllHandles()
{
    const TCOptions &o = g_Options;
    return {
        o.m_pCatOptions,      o.m_pCatPlaylistManager, o.m_pCatProgram,       o.m_pItemDocFolder,
        o.m_pItemDocFileName, o.m_pItemGroupName,      o.m_pItemPlayListName, o.m_pItemSongFileName,
        o.m_pItemSongFolder,  o.m_pItemLatency,        o.m_pItemProgramPath,  o.m_pItemDataPath,
        o.m_pItemVolumeStep,  o.m_pItemFFFRStep,       o.m_pItemFontSize,     o.m_pCatLyrics,
        o.m_pItemArtist,      o.m_pItemAlbum,          o.m_pItemTitle,        o.m_pItemSongCreator,
        o.m_pItemLyricLength, o.m_pItemLyricWriter,    o.m_pItemEditor,       o.m_pItemVersion,
        o.m_pItemLyricDelay};
}

class PropertiesPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::IsolateUserFolders();
        BuildShow();
    }
    void TearDown() override
    {
        // The pane goes with its host, so it is gone before the show it displays is cleared. In a
        // test that never called Create the host is null and this does nothing.
        host.reset();
        g_Options.ClearShow();
    }

    // Makes the pane under a new host, which must stay alive as long as the returned pointer is
    // used. BuildShow has already run by then, so the pane can fill its rows from the show
    // straight away.
    TCPropertiesPane *Create()
    {
        host = std::make_unique<QWidget>();
        return CreatePropertiesPane(host.get());
    }

    // Null until Create runs. Destroying it also destroys the pane, which is how tests end the
    // pane's life.
    std::unique_ptr<QWidget> host;
};

} // namespace

TEST_F(PropertiesPaneTest, RefreshesBeforeThePaneExistsDoNothing)
{
    // The instance is global, so this also depends on every earlier test in the same process
    // having destroyed its pane.
    ASSERT_EQ(TCPropertiesPane::Instance(), nullptr);
    RefreshProperties();
    RefreshPlaylistManagerInfo(0, 0, 0);
    RefreshLyricsInfo();
    SetLatencyText("12");
    // The refreshes must not create rows or install the hook as a side effect; only making the
    // pane does that.
    for (TreeItemHandle handle : AllHandles())
        EXPECT_EQ(handle, nullptr);
    EXPECT_FALSE(bool(g_RefreshProperties));
}

TEST_F(PropertiesPaneTest, FourCategoriesWithTheirItemsInOrder)
{
    TCPropertiesPane *pane = Create();
    ASSERT_NE(pane, nullptr);
    // A second call with the same host hands back the existing pane instead of building another,
    // which would compete for the same global handles.
    EXPECT_EQ(CreatePropertiesPane(host.get()), pane) << "one pane per program";
    EXPECT_EQ(pane->windowTitle(), "Properties");
    // Stops the test here on a wrong count, because the items fetched next are dereferenced
    // without a null check.
    ASSERT_EQ(pane->topLevelItemCount(), 4);

    const QTreeWidgetItem *manager = pane->topLevelItem(0);
    const QTreeWidgetItem *options = pane->topLevelItem(1);
    const QTreeWidgetItem *lyrics = pane->topLevelItem(2);
    const QTreeWidgetItem *program = pane->topLevelItem(3);
    EXPECT_EQ(manager->text(0), "Playlist Manager Information");
    EXPECT_EQ(options->text(0), "Options Information");
    EXPECT_EQ(lyrics->text(0), "Lyrics Information");
    EXPECT_EQ(program->text(0), "Program Information");
    // Captions are compared letter for letter, so a change of wording in the pane has to be made
    // here too.
    EXPECT_EQ(Children(manager), QStringList({"Song File Name", "Song File Path", "Playlist Name",
                                              "Group Name", "GDK File Name", "GDK File Path"}));
    EXPECT_EQ(Children(options),
              QStringList({"Song play latency (secs)", "Volume increment/decrement size",
                           "Fast Foward/Fast Rewind time step", "Font size"}));
    EXPECT_EQ(Children(lyrics),
              QStringList({"Artist", "Album", "Title", "Song Creater", "Lyric Length",
                           "Lyric Writer", "Editor", "Version", "Lyric Delay (ms)"}));
    EXPECT_EQ(Children(program),
              QStringList({"Gigdeck program path", "Gigdeck program data path"}));

    // Only the first category starts open; a test that needs a visible row in another one has to
    // expand it first.
    EXPECT_TRUE(manager->isExpanded());
    EXPECT_FALSE(options->isExpanded());
    EXPECT_FALSE(lyrics->isExpanded());
    EXPECT_FALSE(program->isExpanded());

    // The handles are the rows they name.
    EXPECT_EQ(g_Options.m_pCatPlaylistManager, manager);
    EXPECT_EQ(g_Options.m_pCatLyrics, lyrics);
    // Other tests reach values only through the handles, where two swapped handles could go
    // unnoticed. Checking the caption ties a handle to its row.
    EXPECT_EQ(g_Options.m_pItemDocFolder->text(0), "GDK File Path");
    EXPECT_EQ(g_Options.m_pItemLatency->text(0), "Song play latency (secs)");
    EXPECT_EQ(g_Options.m_pItemDataPath->text(0), "Gigdeck program data path");
    EXPECT_EQ(g_Options.m_pItemLyricDelay->text(0), "Lyric Delay (ms)");
}

// No refresh is called after Create, so this proves that making the pane fills in the values by
// itself.
TEST_F(PropertiesPaneTest, ShowsTheCurrentSongOptionsDocumentAndFolders)
{
    Create();
    const TCOptions &o = g_Options;
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemSongFileName), "tagged.mp3");
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemSongFolder), "/music/a/");
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemPlayListName), "Set 1");
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemGroupName), "Rock");
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemDocFileName), "Evening.gdk");
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemDocFolder), "/shows/");
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemLatency), "15");
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemVolumeStep), "5");
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemFFFRStep), "2");
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemFontSize), "14");
    // The two folders depend on where the test runs, so the expected texts come from the same
    // functions and not from literals.
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemProgramPath), ProgramFolder());
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemDataPath), DataFolder());
    EXPECT_EQ(LyricValues(), QStringList({"Some Band", "First Album", "Glasswater", "A. Writer",
                                          "03:45", "L. Maker", "Ed", "1.2", "500"}));
}

TEST_F(PropertiesPaneTest, ASongWithoutTagsEmptiesTheLyricItems)
{
    Create();
    // Makes sure a title was shown beforehand; otherwise the empty rows below would prove nothing
    // about the refresh.
    ASSERT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemTitle), "Glasswater");
    g_Options.SetCurrentSongIndex(0);
    RefreshProperties();
    // Nine empty strings, one for each lyric row. A null QString compares equal to an empty one,
    // so either passes.
    EXPECT_EQ(LyricValues(), QStringList(9, QString()));
    EXPECT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemSongFileName), "plain.mp3");
}

TEST_F(PropertiesPaneTest, ASongOfAnotherPlaylistShowsItsPositionButNotItsTags)
{
    Create();
    // The arguments are group, playlist and song: 0, 1, 0 is "Rock", "Set 2", other.mp3, while the
    // current song is still tagged.mp3.
    RefreshPlaylistManagerInfo(0, 1, 0);
    EXPECT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemPlayListName), "Set 2");
    EXPECT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemSongFileName), "other.mp3");
    EXPECT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemSongFolder), "/music/b/");
    // The lyrics refresh takes no indices and follows the current song. other.mp3 has the artist
    // "Other Band", so reading the tags from the displayed position would fail the next check.
    RefreshLyricsInfo();
    EXPECT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemArtist), "Some Band");
}

TEST_F(PropertiesPaneTest, IndicesThatNameNoSongKeepTheShownTexts)
{
    Create();
    // Each triple has exactly one index out of range: the show has one group, two playlists, and
    // two songs in "Set 1", so 1, 2 and 2 are the first values past the end, and -1 lies before
    // the start. Only the first triple names its type; the element type is deduced from it and the
    // others convert.
    for (const auto &[g, p, s] :
         {std::tuple{-1, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, -1, 0}, {0, 0, 2}, {0, 0, -1}}) {
        RefreshPlaylistManagerInfo(g, p, s);
        EXPECT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemSongFileName), "tagged.mp3")
            << g << "," << p << "," << s;
        EXPECT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemGroupName), "Rock");
    }
    g_Options.SetCurrentSongIndex(7); // past the end of the playlist
    // An index that names no song leaves the tags as they were, unlike a real song without tags,
    // which blanks them.
    RefreshLyricsInfo();
    EXPECT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemTitle), "Glasswater");
}

TEST_F(PropertiesPaneTest, LatencyShowsAtOnceOtherValuesAtTheNextRefresh)
{
    Create();
    // Changed along with the latency but not passed to the pane, to show that SetLatencyText
    // touches the latency row alone.
    g_Options.m_nVolumeStep = 9;
    g_Options.m_nSongLatencySeconds = 12;
    // The text is shown exactly as given, suffix included, until the full refresh below replaces
    // it with the plain number from g_Options.
    SetLatencyText("12 secs");
    EXPECT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemLatency), "12 secs");
    EXPECT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemVolumeStep), "5");
    RefreshProperties();
    EXPECT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemLatency), "12");
    EXPECT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemVolumeStep), "9");
}

TEST_F(PropertiesPaneTest, ShowingAPlaylistRefreshesThroughTheViewHook)
{
    Create();
    // Creating the pane installs this hook, through which other code can refresh the pane without
    // calling it directly. It is checked first because it is called just below.
    ASSERT_TRUE(bool(g_RefreshProperties));
    g_Options.m_strDocFileName = "Later.gdk";
    g_RefreshProperties();
    EXPECT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemDocFileName), "Later.gdk");
}

TEST_F(PropertiesPaneTest, EveryValueRefusesTypingButCanBeCopied)
{
    TCPropertiesPane *pane = Create();
    host->resize(500, 400);
    // Create gives the host no layout, so the pane is sized separately. The row rectangle and the
    // column width used below depend on it.
    pane->resize(500, 400);
    host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    for (QTreeWidgetItem *category : {g_Options.m_pCatPlaylistManager, g_Options.m_pCatOptions,
                                      g_Options.m_pCatLyrics, g_Options.m_pCatProgram}) {
        // The lyrics category starts closed, and a row inside a closed category has no visible
        // rectangle to click on.
        category->setExpanded(true);
        for (int i = 0; i < category->childCount(); ++i)
            EXPECT_FALSE(category->child(i)->flags() & Qt::ItemIsEditable)
                << category->child(i)->text(0).toStdString();
    }

    QTreeWidgetItem *title = g_Options.m_pItemTitle;
    pane->setFocus();
    pane->setCurrentItem(title, 1);
    // Tries the usual ways into an editor one after another: a direct call, F2, a double click on
    // the value and plain typing.
    pane->editItem(title, 1);
    QTest::keyClick(pane, Qt::Key_F2);
    // The rectangle spans both columns, so its left edge is moved past column 0 to put the centre
    // in the value column. With a first column 200 wide, the edge moves right by 202.
    const QRect cell = pane->visualItemRect(title).adjusted(pane->columnWidth(0) + 2, 0, 0, 0);
    // Item views take mouse events on their viewport, in whose coordinates the rectangle is given;
    // key events go to the pane itself.
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClicks(pane, "typed");
    EXPECT_FALSE(pane->isPersistentEditorOpen(title, 1));
    // An ordinary cell editor is a line edit somewhere below the pane, so this finds one however
    // it was opened.
    EXPECT_EQ(pane->findChild<QLineEdit *>(), nullptr);
    EXPECT_EQ(TCPropertiesPane::ValueOf(title), "Glasswater");

    // The typed letters may have moved the current row through the view's keyboard search, so the
    // title is selected again before copying.
    pane->setCurrentItem(title);
    // Emptied first, so that the text found afterwards can only come from this copy. Only the
    // value is expected, without its caption.
    QApplication::clipboard()->clear();
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Glasswater");

    // The divider stands at 0.4 of the width.
    EXPECT_NEAR(pane->columnWidth(0), pane->viewport()->width() * 0.4, 1.0);
}

TEST_F(PropertiesPaneTest, DestroyingThePaneClearsEveryHandle)
{
    Create();
    host.reset();
    EXPECT_EQ(TCPropertiesPane::Instance(), nullptr);
    // The handles are read afresh after the pane is gone. One left set would point to a deleted
    // row, and a later refresh could write through it.
    for (TreeItemHandle handle : AllHandles())
        EXPECT_EQ(handle, nullptr);
    EXPECT_FALSE(bool(g_RefreshProperties));
    RefreshProperties(); // and nothing fails afterwards
}

// The running program with a show: the pane follows the playlist the tree shows and the song
// the tree is pressed on.
TEST(PropertiesPaneInTheProgramTest, FollowsTheShownPlaylistAndThePressedTreeSong)
{
    apptest::FreshStart();
    // A plain label takes the place of the player pane. It has to be set before StartProgram,
    // which builds the main frame.
    TCMainFrame::playerPaneFactory = [](QWidget *parent) { return new QLabel(parent); };
    QTemporaryDir dir;
    const QString a = testsupport::writeWav(dir, "songs/a.wav", 0.1);
    const QString b = testsupport::writeWav(dir, "songs/b.wav", 0.1);
    const QString c = testsupport::writeWav(dir, "songs/c.wav", 0.1);
    // The lyric file shares the song's base name and folder, and its ar and ti tags are the artist
    // and title expected below.
    testsupport::writeFile(dir, "songs/a.lrc", "[ar:Band A]\r\n[ti:Alpha]\r\n[00:01.00]la\r\n");
    // Has no artist on purpose, so that moving from a.wav to c.wav must blank the artist row and
    // not leave "Band A" there.
    testsupport::writeFile(dir, "songs/c.lrc", "[ti:Gamma]\r\n");
    const QString show = apptest::WriteShow(dir, "Evening.gdk",
                                            {{"Rock", "Set 1", a, "00:01"},
                                             {"Rock", "Set 1", b, "00:01"},
                                             {"Rock", "Set 2", c, "00:01"}});
    auto app = apptest::StartProgram(show);
    TCMainFrame *frame = app->MainFrame();
    frame->resize(1200, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    ASSERT_NE(TCPropertiesPane::Instance(), nullptr) << "a first start shows every pane";
    const TCOptions &o = g_Options;
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemDocFileName), "Evening.gdk");
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemPlayListName), "Set 1");
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemSongFileName), "a.wav");
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemArtist), "Band A");
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemTitle), "Alpha");

    // A double click on "Set 2" shows that playlist, and the pane with it.
    TCPlayListManagerTreeView *tree = g_pManagerTree;
    ASSERT_NE(tree, nullptr);
    // Playlist and song rows need open parents to have a rectangle that can be clicked.
    tree->expandAll();
    // Gives a point on the item's text, just right of its icon: with a left edge at 40 and an icon
    // 16 wide, x is 68. Scrolling comes first because the rectangle is relative to the viewport
    // and changes with the scroll position.
    const auto label = [tree](QTreeWidgetItem *item) {
        tree->scrollToItem(item);
        const QRect r = tree->visualItemRect(item);
        return QPoint(r.left() + tree->iconSize().width() + 12, r.center().y());
    };
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {},
                       label(o.m_Groups[0].m_PlayLists[1].m_hTreeItem));
    // Stops here if the double click missed, since every later check assumes that "Set 2" is the
    // current playlist.
    ASSERT_EQ(o.m_nCurrentPlayList, 1);
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemPlayListName), "Set 2");
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemSongFileName), "c.wav");
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemArtist), "");
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemTitle), "Gamma");

    // A press on a song of the other playlist shows where it is; the tags stay the current
    // song's.
    const TCPlayListItem &songB = o.m_Groups[0].m_PlayLists[0].m_Songs[1];
    tree->scrollToItem(songB.m_hTreeItem);
    const QPoint onSongB = tree->visualItemRect(songB.m_hTreeItem).center();
    // The button is held down until after the checks, so they see what the press alone does,
    // before any release or click is handled.
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, onSongB);
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemPlayListName), "Set 1");
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemSongFileName), "b.wav");
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemSongFolder), songB.m_strFolder);
    // c.wav is still the current song, so its title stays although the rows above now describe
    // b.wav.
    EXPECT_EQ(TCPropertiesPane::ValueOf(o.m_pItemTitle), "Gamma");
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, onSongB);
    EXPECT_EQ(o.m_nCurrentPlayList, 1) << "a press only shows the song";

    // The program ends before the show is cleared, so no window is left displaying it. The factory
    // is static and would otherwise give later tests the label too.
    app.reset();
    TCMainFrame::playerPaneFactory = nullptr;
    g_Options.ClearShow();
    apptest::FreshStart();
}
