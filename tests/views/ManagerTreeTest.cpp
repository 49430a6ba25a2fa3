/*
 * Puts the manager tree and a playlist view in one window and checks what keys, clicks and
 * commands on the tree do to the current place in g_Options and to the songs the view lists. Each
 * group, playlist and song in g_Options holds a pointer to its own tree item, filled by BuildTree
 * and by the insert and add calls. item() reads these pointers, so a new record goes into the
 * model first and into the tree right after. PlayCountingView stands at the end of the path and
 * records requests to play instead of playing.
 */
#include "app/OptionsStore.h"
#include "app/TCGigdeckDoc.h"
#include "app/TCPropertiesPane.h"
#include "model/TCOptions.h"
#include "res/CommandTable.h"
#include "views/PlaylistTableModel.h"
#include "views/TCGigdeckView.h"
#include "views/TCPlayListManagerTreeView.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The view with its call into playback counted.
class PlayCountingView : public TCGigdeckView
{
public:
    // The current song's index at each request, in order, so a test sees how often playback was
    // asked for and for which song.
    QList<int> playedSongs;

protected:
    void CallPlaybackTick() override {}
    void CallPlayCurrentSong() override { playedSongs.append(g_Options.CurrentSongIndex()); }
};

TCPlayListItem Song(const QString &file)
{
    TCPlayListItem song;
    song.m_strFileName = file;
    song.m_strFolder = QStringLiteral("/music/");
    song.m_strSongTime = QStringLiteral("03:00");
    return song;
}

TCPlayList PlayList(const QString &name, const QStringList &files)
{
    TCPlayList playList;
    playList.m_strName = name;
    playList.m_strTotalTime = QStringLiteral("10:00");
    for (const QString &file : files)
        playList.m_Songs.append(Song(file));
    return playList;
}

// Rock: Set 1 (a, b, c), Set 2 (d, e); Jazz: Late (f).
class ManagerTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitDisplayDefaults();
        g_Options.ClearShow();
        g_Options.m_bImmediatePlay = true;
        g_Options.m_bPlaylistManagerImmediatePlay = true;
        g_Options.m_strSongClipboard.clear();

        TCPlayGroups rock;
        rock.m_strName = QStringLiteral("Rock");
        rock.m_PlayLists = {PlayList("Set 1", {"a.mp3", "b.mp3", "c.mp3"}),
                            PlayList("Set 2", {"d.mp3", "e.mp3"})};
        TCPlayGroups jazz;
        jazz.m_strName = QStringLiteral("Jazz");
        jazz.m_PlayLists = {PlayList("Late", {"f.mp3"})};
        // BuildTree sets the item pointers in these copies; the local rock and jazz do not get
        // them.
        g_Options.m_Groups = {rock, jazz};

        window = std::make_unique<QWidget>();
        auto *layout = new QHBoxLayout(window.get());
        tree = new TCPlayListManagerTreeView(window.get());
        // Made without a parent and handed over on the next line; the window then owns both
        // widgets, and the raw pointers are good until window.reset().
        view = new PlayCountingView;
        view->setParent(window.get());
        layout->addWidget(tree);
        layout->addWidget(view);
        window->resize(1000, 500);
        tree->BuildTree(g_Options.m_Groups);
        view->ShowPlaylist(0, 0);
    }

    void TearDown() override
    {
        // Deletes the tree and the view before the records they show are cleared.
        window.reset();
        g_Options.ClearShow();
        g_Options.m_strSongClipboard.clear();
        g_Options.m_bPlaylistManagerImmediatePlay = false;
    }

    void ShowAndFocusTree()
    {
        window->show();
        window->activateWindow();
        // A widget has the keyboard focus only in the active window, and window shortcuts need one
        // too. A failed ASSERT leaves just this helper; the test that called it runs on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        tree->setFocus();
        ASSERT_TRUE(tree->hasFocus());
    }

    // Leave out the later indices to get a higher level: item(0) is the group, item(0, 1) its
    // second playlist, item(0, 1, 1) that playlist's second song. The pointer is looked up at each
    // call, so it is right after a rebuild too; the indices must exist in the model.
    QTreeWidgetItem *item(int g, int p = -1, int s = -1)
    {
        TCPlayGroups &group = g_Options.m_Groups[g];
        if (p < 0)
            return group.m_hTreeItem;
        if (s < 0)
            return group.m_PlayLists[p].m_hTreeItem;
        return group.m_PlayLists[p].m_Songs[s].m_hTreeItem;
    }
    QStringList viewFiles()
    {
        QStringList files;
        for (int r = 0; r < view->TableModel()->rowCount(); ++r)
            files << view->TableModel()->CellText(r, PlaylistTableModel::FileColumn);
        return files;
    }
    // Steps over the icon and 12 pixels more to land on the text. The item's parents have to be
    // expanded, or its rectangle is empty.
    QPoint labelPoint(QTreeWidgetItem *it)
    {
        const QRect r = tree->visualItemRect(it);
        return QPoint(r.left() + tree->iconSize().width() + 12, r.center().y());
    }

    std::unique_ptr<QWidget> window;
    TCPlayListManagerTreeView *tree = nullptr;
    PlayCountingView *view = nullptr;
};

TEST_F(ManagerTreeTest, BuildsThreeLevelsWithKindsLabelsAndHandles)
{
    EXPECT_EQ(g_pManagerTree, tree);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0), item(0));
    EXPECT_EQ(item(0)->text(0), "Rock");
    EXPECT_EQ(item(1)->text(0), "Jazz");
    ASSERT_EQ(item(0)->childCount(), 2);
    EXPECT_EQ(item(0)->child(1), item(0, 1));
    EXPECT_EQ(item(0, 1)->text(0), "Set 2");
    ASSERT_EQ(item(0, 0)->childCount(), 3);
    EXPECT_EQ(item(0, 0)->child(2), item(0, 0, 2));
    EXPECT_EQ(item(0, 0, 2)->text(0), "c.mp3");
    EXPECT_EQ(item(1, 0, 0)->parent(), item(1, 0));

    // The kind is the depth in the tree: 1 for a group, 2 for a playlist, 3 for a song, and 0 for
    // no item.
    EXPECT_EQ(TCPlayListManagerTreeView::GetItemKind(nullptr), 0);
    EXPECT_EQ(TCPlayListManagerTreeView::GetItemKind(item(1)), 1);
    EXPECT_EQ(TCPlayListManagerTreeView::GetItemKind(item(1, 0)), 2);
    EXPECT_EQ(TCPlayListManagerTreeView::GetItemKind(item(1, 0, 0)), 3);

    for (QTreeWidgetItem *it : {item(0), item(0, 0), item(0, 0, 0)}) {
        EXPECT_TRUE(it->flags() & Qt::ItemIsEditable); // labels are edited in place
        const QIcon icon = it->icon(0);
        ASSERT_FALSE(icon.isNull());
        // The selected item shows its second image (open folder, red-lined sheet).
        EXPECT_NE(icon.pixmap(QSize(23, 19), QIcon::Normal).toImage(),
                  icon.pixmap(QSize(23, 19), QIcon::Selected).toImage());
    }
    // The lookups of the model find the records by these items.
    EXPECT_EQ(g_Options.NameByTreeItem(item(0, 1, 1)), "e.mp3");
}

TEST_F(ManagerTreeTest, SelectedItemAndItsKind)
{
    EXPECT_EQ(tree->GetSelectedItem().item, nullptr);
    EXPECT_EQ(tree->GetSelectedItem().kind, 0);
    tree->setCurrentItem(item(0, 1, 0));
    EXPECT_EQ(tree->GetSelectedItem().item, item(0, 1, 0));
    EXPECT_EQ(tree->GetSelectedItem().kind, 3);
}

TEST_F(ManagerTreeTest, EnterOnASongSelectsItExpandsItsPlaylistAndShowsItBeforeTheShortcut)
{
    // The frame's Enter shortcut (32790), as the router installs it.
    QAction enter(window.get());
    enter.setShortcut(QKeySequence(Qt::Key_Return));
    enter.setShortcutContext(Qt::WindowShortcut);
    window->addAction(&enter);
    int playListAtShortcut = -1;
    // Notes the playlist before doing its own work: 1 shows that the tree had already chosen it, 0
    // that the shortcut came first, -1 that it did not fire.
    QObject::connect(&enter, &QAction::triggered, [&] {
        playListAtShortcut = g_Options.m_nCurrentPlayList;
        view->LoadCurrentSong();
    });
    ShowAndFocusTree();
    tree->collapseAll();
    tree->setCurrentItem(item(0, 1, 1));

    QTest::keyClick(tree, Qt::Key_Return);

    EXPECT_EQ(playListAtShortcut, 1); // the tree's step ran first
    EXPECT_EQ(g_Options.m_nCurrentGroup, 0);
    EXPECT_EQ(g_Options.m_nCurrentPlayList, 1);
    EXPECT_EQ(g_Options.CurrentSongIndex(), 1);
    EXPECT_TRUE(item(0, 1)->isExpanded());
    EXPECT_EQ(tree->GetSelectedItem().item, item(0, 1, 1));
    EXPECT_EQ(viewFiles(), (QStringList{"d.mp3", "e.mp3"}));
    EXPECT_EQ(view->m_nCurrentRow, 1);
    // Started by the tree's step, then again by the Enter command.
    EXPECT_EQ(view->playedSongs, (QList<int>{1, 1}));
}

TEST_F(ManagerTreeTest, EnterWithoutAShortcutRunsTheStepOnce)
{
    ShowAndFocusTree();
    tree->setCurrentItem(item(1, 0, 0));
    // The keypad's Enter is another key code than Return. With no action in the window to take it,
    // the one request to play comes from the tree itself.
    QTest::keyClick(tree, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(g_Options.m_nCurrentGroup, 1);
    EXPECT_EQ(view->playedSongs, QList<int>{0});
}

TEST_F(ManagerTreeTest, EnterOnAPlaylistShowsItWithItsOwnCurrentSong)
{
    ShowAndFocusTree();
    tree->collapseAll();
    // Set to the second song, as 0 would not show whether the playlist's own place is used.
    g_Options.m_Groups[0].m_PlayLists[1].m_nCurrentSong = 1;
    tree->setCurrentItem(item(0, 1));

    QTest::keyClick(tree, Qt::Key_Return);

    EXPECT_EQ(g_Options.m_nCurrentPlayList, 1);
    EXPECT_EQ(g_Options.CurrentSongIndex(), 1);
    EXPECT_TRUE(item(0, 1)->isExpanded());
    EXPECT_EQ(viewFiles(), (QStringList{"d.mp3", "e.mp3"}));
    // A playlist is shown but not started, even with immediate play on.
    EXPECT_TRUE(view->playedSongs.isEmpty());
}

TEST_F(ManagerTreeTest, EnterOnAGroupOrWithNothingSelectedChangesNothing)
{
    ShowAndFocusTree();
    tree->collapseAll();
    // Pressed once before the test has selected anything and once on the group Jazz; the place set
    // up at the start must outlast both.
    QTest::keyClick(tree, Qt::Key_Return);
    tree->setCurrentItem(item(1));
    QTest::keyClick(tree, Qt::Key_Return);

    EXPECT_EQ(g_Options.m_nCurrentGroup, 0);
    EXPECT_EQ(g_Options.m_nCurrentPlayList, 0);
    EXPECT_FALSE(item(1)->isExpanded());
    EXPECT_EQ(viewFiles(), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
}

TEST_F(ManagerTreeTest, DoubleClickChoosesOnlyPlaylistsAndSongsHitOnTheirLabel)
{
    window->show();
    tree->expandAll();
    QWidget *viewport = tree->viewport();

    QTest::mouseDClick(viewport, Qt::LeftButton, {}, labelPoint(item(1)));
    EXPECT_EQ(g_Options.m_nCurrentGroup, 0);
    EXPECT_EQ(viewFiles(), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));

    // Beside the label, in the same row.
    tree->expandAll();
    const QRect row = tree->visualItemRect(item(0, 1, 0));
    // 4 pixels from the right edge is still the song's row but well past its short label, so the
    // click must count as a miss.
    QTest::mouseDClick(viewport, Qt::LeftButton, {},
                       QPoint(viewport->width() - 4, row.center().y()));
    EXPECT_EQ(g_Options.m_nCurrentPlayList, 0);
    EXPECT_TRUE(view->playedSongs.isEmpty());

    // A double click can also fold or unfold an item, as QTreeView does by default, so the tree is
    // expanded again before a position is read.
    tree->expandAll();
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, labelPoint(item(0, 1, 0)));
    EXPECT_EQ(g_Options.m_nCurrentPlayList, 1);
    EXPECT_EQ(g_Options.CurrentSongIndex(), 0);
    EXPECT_EQ(view->playedSongs, QList<int>{0});

    tree->expandAll();
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, labelPoint(item(1, 0)));
    EXPECT_EQ(g_Options.m_nCurrentGroup, 1);
    EXPECT_EQ(viewFiles(), QStringList{"f.mp3"});
}

TEST_F(ManagerTreeTest, ClickOnASongShowsItsPositionInTheProperties)
{
    TCPropertiesPane *pane = CreatePropertiesPane(window.get());
    ASSERT_NE(pane, nullptr);
    window->show();
    tree->expandAll();

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, labelPoint(item(1, 0, 0)));

    EXPECT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemGroupName), "Jazz");
    EXPECT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemPlayListName), "Late");
    EXPECT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemSongFileName), "f.mp3");
    // Only the properties follow the click: the current song and the view stay.
    EXPECT_EQ(g_Options.m_nCurrentGroup, 0);
    EXPECT_EQ(viewFiles(), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
    // Deleting a child takes it out of its parent, so the window does not delete it a second time.
    delete pane;
}

TEST_F(ManagerTreeTest, CopyTakesTheSelectedSongsQuotedPath)
{
    tree->setCurrentItem(item(0, 0));
    // The command counts as handled though a playlist has no path to copy; the clipboard stays as
    // SetUp cleared it.
    EXPECT_TRUE(tree->OnCommand(Cmd::EditCopy));
    EXPECT_EQ(g_Options.m_strSongClipboard, "");

    tree->setCurrentItem(item(0, 0, 1));
    tree->OnCommand(Cmd::EditCopy);
    EXPECT_EQ(g_Options.m_strSongClipboard, "\"/music/b.mp3\"");
}

TEST_F(ManagerTreeTest, PasteArmsThePendingName)
{
    // The tree is never handed this document, so it has to exist before the command for the paste
    // to reach it. The name is kept with its quotes.
    TCGigdeckDoc doc;
    g_Options.m_strSongClipboard = "\"/music/b.mp3\"";
    EXPECT_TRUE(tree->OnCommand(Cmd::EditPaste));
    EXPECT_TRUE(doc.m_bDropPending);
    EXPECT_EQ(doc.m_strPendingName, "\"/music/b.mp3\"");
}

TEST_F(ManagerTreeTest, FocusCommandsMoveTheKeyboardFocus)
{
    ShowAndFocusTree();
    EXPECT_TRUE(tree->OnCommand(Cmd::FocusPlaylist));
    EXPECT_TRUE(view->hasFocus());
    EXPECT_TRUE(view->OnCommand(Cmd::FocusManager));
    EXPECT_TRUE(tree->hasFocus());
    EXPECT_TRUE(tree->OnCommand(Cmd::KeyF4));
    EXPECT_TRUE(tree->HandlesCommand(Cmd::Properties));
    // Renaming, removing and the other editing commands are not the tree's yet.
    EXPECT_FALSE(tree->HandlesCommand(Cmd::Rename));
}

TEST_F(ManagerTreeTest, InsertsPlaceItemsInModelOrderAndSelectThem)
{
    TCPlayGroups &rock = g_Options.m_Groups[0];
    // The record goes into the model first: the insert call takes its indices and stores the new
    // item in it.
    rock.m_PlayLists.insert(1, PlayList("Middle", {}));
    tree->InsertPlayListItem(0, 1, "Middle");
    EXPECT_EQ(item(0)->child(1)->text(0), "Middle");
    EXPECT_EQ(item(0)->child(1), item(0, 1));
    EXPECT_EQ(tree->GetSelectedItem().item, item(0, 1));

    rock.m_PlayLists[0].m_Songs.prepend(Song("first.mp3"));
    tree->InsertSongItem(0, 0, 0, "first.mp3");
    EXPECT_EQ(item(0, 0)->child(0), item(0, 0, 0));
    EXPECT_EQ(item(0, 0)->childCount(), 4);

    // Appending can move the groups in memory, so the reference rock is not used from here on.
    g_Options.m_Groups.append(TCPlayGroups());
    // The first argument is the item to insert after, the second the index in the model. So Blues
    // stands second in the tree while its record is third.
    tree->InsertGroupItem(item(0), 2, "Blues");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Blues");
    EXPECT_EQ(tree->topLevelItem(1), item(2));
    EXPECT_EQ(tree->GetSelectedItem().kind, 1);

    // Indices outside the show insert nothing.
    const int before = tree->topLevelItemCount();
    // With three groups 2 is the last valid index, and 9 is past the playlists and songs alike.
    tree->InsertGroupItem(nullptr, 3, "none");
    tree->InsertPlayListItem(0, 9, "none");
    tree->InsertSongItem(0, 0, 9, "none");
    EXPECT_EQ(tree->topLevelItemCount(), before);
    EXPECT_EQ(item(0)->childCount(), 3);
    EXPECT_EQ(item(0, 0)->childCount(), 4);
}

TEST_F(ManagerTreeTest, DeletingItemsClearsTheHandlesAndToleratesStaleOnes)
{
    TCPlayGroups &rock = g_Options.m_Groups[0];
    // Only the items go; the songs stay in the model with null pointers, so AddSongItems can build
    // the items again from them.
    tree->DeleteSongItems(rock.m_PlayLists[0]);
    EXPECT_EQ(item(0, 0)->childCount(), 0);
    EXPECT_EQ(rock.m_PlayLists[0].m_Songs[0].m_hTreeItem, nullptr);
    tree->AddSongItems(item(0, 0), rock.m_PlayLists[0]);
    EXPECT_EQ(item(0, 0)->child(1)->text(0), "b.mp3");

    tree->DeletePlayListItems(rock);
    EXPECT_EQ(item(0)->childCount(), 0);
    tree->AddPlayListItems(item(0), rock);
    EXPECT_EQ(item(0, 1, 1)->text(0), "e.mp3");

    // Handles copied before the tree was emptied are stale: deleting by them does nothing
    // (rather than deleting freed items a second time).
    TCPlayGroups stale = g_Options.m_Groups[1];
    // Clears the pointers in g_Options but not those in the copy taken above, which still name
    // deleted items.
    tree->DeleteAllItems();
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    EXPECT_EQ(item(0), nullptr);
    EXPECT_EQ(item(1, 0, 0), nullptr);
    tree->DeletePlayListItems(stale);
    tree->DeleteSongItems(stale.m_PlayLists[0]);
    // Even the stale pointer is set to null, so a further delete has nothing to follow.
    EXPECT_EQ(stale.m_PlayLists[0].m_hTreeItem, nullptr);
    tree->BuildTree(g_Options.m_Groups);
    EXPECT_EQ(item(1, 0)->childCount(), 1);
}

TEST_F(ManagerTreeTest, SelectPlayListItem)
{
    EXPECT_TRUE(tree->SelectPlayListItem(1, 0));
    EXPECT_EQ(tree->GetSelectedItem().item, item(1, 0));
    // Jazz has one playlist and there are two groups, so these indices lie outside; each call
    // returns false and leaves the earlier selection alone.
    EXPECT_FALSE(tree->SelectPlayListItem(1, 1));
    EXPECT_FALSE(tree->SelectPlayListItem(2, 0));
    EXPECT_FALSE(tree->SelectPlayListItem(-1, 0));
    EXPECT_EQ(tree->GetSelectedItem().item, item(1, 0));
}

} // namespace
