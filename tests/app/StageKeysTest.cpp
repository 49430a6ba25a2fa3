/*
 * Drives the real main window with clicks and key presses and checks where the focus, the scroll
 * position and the current song end up. The fixture puts a FakeMediaPlayer into the player pane
 * through a factory, so playback time moves when a test calls advance and not with the clock.
 * Press sends a key to whatever has the focus, and ClickIn moves the focus first, which makes the
 * order of the two the point of many tests. Program state sits in g_Options and in global view
 * pointers, so SetUp sets the options the tests depend on and TearDown puts several back.
 */
#include "AppTestSupport.h"

#include "app/TCPropertiesPane.h"
#include "infopane/TCGeneralReportsTab.h"
#include "model/TextHelpers.h"
#include "playback/FakeMediaPlayer.h"
#include "playback/PlayerOperations.h"
#include "playback/TCWMPPaneContainer.h"
#include "res/CommandTable.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "views/PlaylistTableModel.h"
#include "views/TCGigdeckView.h"
#include "views/TCPlayListManagerTreeView.h"

#include <QDockWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <functional>

// The real main window on a long show, used as on stage: a click somewhere, then the stage keys.

namespace {

constexpr int kLongSet = 300;

class StageKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::FreshStart();
        g_Options.m_bImmediatePlay = true;
        g_Options.m_bAutoSongAdvance = true;
        g_Options.m_bAutoPlayPlayList = false;
        // The factory is stored as a std::function, which has to be copyable, and a lambda that
        // holds a unique_ptr is not; the shared_ptr around it solves that. The first call moves
        // the player into the pane, which then owns it, so the factory is good for one pane. The
        // raw pointer kept here is valid as long as that pane lives.
        auto owned =
            std::make_shared<std::unique_ptr<FakeMediaPlayer>>(std::make_unique<FakeMediaPlayer>());
        player = owned->get();
        TCMainFrame::playerPaneFactory = [owned](QWidget *parent) {
            return CreatePlayerPane(parent, std::move(*owned));
        };
        TCMainFrame::propertiesPaneFactory = [](QWidget *parent) {
            return CreatePropertiesPane(parent);
        };
        QList<apptest::ShowLine> lines;
        for (int i = 0; i < kLongSet; ++i) {
            // Names as a type-to-find would jump to: "Gone", "Alone", "Mine", ...
            const QString name = QStringLiteral("songs/%1 %2 %3.wav")
                                     .arg(QStringList{"Gone", "Alone", "Mine", "Zero"}.at(i % 4))
                                     .arg(i, 3, 10, QLatin1Char('0'))
                                     .arg(QString(60, QLatin1Char('x')));
            const QString song = testsupport::writeWav(dir, name, 0.1);
            // The file on disk lasts 0.1 s, but the fake player is told 20 s and the show says
            // 03:00. The tests that move playback go by the 20 s.
            player->addFile(song, 20.0);
            lines.append({"Evening", "Long Set", song, "03:00"});
        }
        const QString encore = testsupport::writeWav(dir, "songs/Encore.wav", 0.1);
        player->addFile(encore, 20.0);
        lines.append({"Evening", "Encore", encore, "03:00"});
        app = apptest::StartProgram(apptest::WriteShow(dir, "Long.gdk", lines));
        frame = app->MainFrame();
        router = app->Router();
        // The panes are filled here by hand, while the factories are still set, so that they hold
        // the fake player and a real properties pane.
        for (int id :
             {Cmd::PaneMediaPlayer, Cmd::PaneProperties, Cmd::PaneManager, Cmd::PaneInformation})
            frame->CreatePaneContent(id);
        // The factories are static and would otherwise reach into the next test, where the player
        // has already been moved out.
        TCMainFrame::playerPaneFactory = nullptr;
        TCMainFrame::propertiesPaneFactory = nullptr;
        ASSERT_EQ(PanePlayer(), player);
        // Wide enough for every toolbar, the repeat fields included, to show.
        frame->resize(1900, 1000);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        g_pView->setFocus();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // Clearing the modified flag keeps the program from asking about unsaved changes. The show
        // is cleared after the program is gone, and the options changed by the tests go back
        // because g_Options outlives the fixture.
        if (app && app->Document())
            app->Document()->SetModifiedFlag(false);
        app.reset();
        g_Options.ClearShow();
        g_Options.m_bLiveViewMode = false;
        g_Options.m_bAutoPlayPlayList = true;
    }

    QHash<int, QSize> PaneSizes() const
    {
        QHash<int, QSize> now;
        for (int id :
             {Cmd::PaneManager, Cmd::PaneProperties, Cmd::PaneMediaPlayer, Cmd::PaneInformation})
            now.insert(id, frame->Pane(id)->size());
        return now;
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A key goes to the widget with the focus, as from a real keyboard, and to the window when
        // no widget has it. Handling the pending events before returning lets a test check the
        // result at once.
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : frame, key, modifiers);
        QCoreApplication::processEvents();
    }
    static void ClickIn(QWidget *widget)
    {
        auto *area = qobject_cast<QAbstractScrollArea *>(widget);
        // In a scroll area the contents are drawn and clicked in the viewport, so a click sent to
        // the area itself would miss them.
        QWidget *surface = area ? area->viewport() : widget;
        // Two clicks in quick succession would be a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 20);
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(surface->width() / 2, 12));
        QCoreApplication::processEvents();
    }
    // Row r and, where there are such rows, one above and one below lie wholly in view.
    static bool InViewWithContext(int r)
    {
        const int height = g_pView->viewport()->height();
        // The range is cut at both ends of the list: row 0 checks rows 0 and 1, and row 299 checks
        // rows 298 and 299. It counts on the long playlist being the one shown.
        for (int row = std::max(0, r - 1); row <= std::min(r + 1, kLongSet - 1); ++row) {
            const int top = g_pView->rowViewportPosition(row);
            if (top < 0 || top + g_pView->rowHeight(row) > height)
                return false;
        }
        return true;
    }
    QString PaneText() const { return TCGeneralReportsTab::Instance()->toPlainText(); }

    QTemporaryDir dir;
    FakeMediaPlayer *player = nullptr;
    std::unique_ptr<TCGigdeckApp> app;
    TCMainFrame *frame = nullptr;
    CommandRouter *router = nullptr;
};

struct PaneCase
{
    // Goes into the trace, so that a failure inside the loop tells which pane was clicked.
    const char *name;
    std::function<QWidget *(TCMainFrame *)> widget;
};

// The entries hold functions and not widgets, because this table is built before any window exists
// and every test makes new ones. Each function is called once the fixture's window is up.
const PaneCase kPanes[] = {
    {"playlist view", [](TCMainFrame *) -> QWidget * { return g_pView; }},
    {"tree", [](TCMainFrame *) -> QWidget * { return g_pManagerTree; }},
    {"information pane",
     [](TCMainFrame *) -> QWidget * { return TCGeneralReportsTab::Instance(); }},
    {"properties pane", [](TCMainFrame *) -> QWidget * { return TCPropertiesPane::Instance(); }},
    {"player pane", [](TCMainFrame *) -> QWidget * { return g_pPlayerPane; }},
    {"repeat start field", [](TCMainFrame *f) -> QWidget * { return f->RepeatStartControl(); }},
    {"repeat end field", [](TCMainFrame *f) -> QWidget * { return f->RepeatEndControl(); }},
    {"toolbar button",
     [](TCMainFrame *f) -> QWidget * {
         return f->ToolBar(151)->widgetForAction(g_pCommandRouter->Action(Cmd::ClearInformation));
     }},
};

TEST_F(StageKeysTest, StageKeysWorkAfterAClickInEveryPaneAndTheCurrentSongStaysInView)
{
    // Every pane gets its own stretch of the list: the eight panes start at 40, 70 and so on up to
    // 250, so the highest song reached is 252 of the 300.
    int start = 40;
    for (const PaneCase &pane : kPanes) {
        SCOPED_TRACE(pane.name);
        QWidget *widget = pane.widget(frame);
        ASSERT_TRUE(widget);
        // The current song far below what shows.
        g_Options.SetCurrentSongIndex(start);
        // The index was set directly in the options, so the view has to be told to draw its marks
        // again.
        g_pView->RefreshPlayMarks();
        g_pView->verticalScrollBar()->setValue(0);
        ClickIn(widget);

        // Down and Up would normally move the cursor in a list or tree and change the value in a
        // time field. Here they have to move the current song by one, whichever widget was
        // clicked.
        Press(Qt::Key_Down);
        Press(Qt::Key_Down);
        EXPECT_EQ(g_Options.CurrentSongIndex(), start + 2);
        EXPECT_TRUE(InViewWithContext(start + 2));
        Press(Qt::Key_Up);
        EXPECT_EQ(g_Options.CurrentSongIndex(), start + 1);
        if (widget != g_pManagerTree) {
            Press(Qt::Key_M);
            EXPECT_EQ(g_pView->FirstSelectedRow(), start + 1) << "M goes to the playlist view";
        }

        Press(Qt::Key_P);
        EXPECT_TRUE(player->isPlaying());
        // Space and S are checked together: after both of them the player must not be playing.
        Press(Qt::Key_Space);
        Press(Qt::Key_S);
        EXPECT_FALSE(player->isPlaying());

        Press(Qt::Key_F2);
        EXPECT_TRUE(g_pManagerTree->hasFocus());
        // F2 has moved the focus to the tree, so the pane is clicked again to try F3 from there as
        // well.
        ClickIn(widget);
        Press(Qt::Key_F3);
        EXPECT_TRUE(g_pView->hasFocus());
        start += 30;
    }
}

TEST_F(StageKeysTest, ATimeFieldTakesOnlyWhatItEditsAndEnterOrEscGivesTheKeysBack)
{
    for (QTimeEdit *field : {frame->RepeatStartControl(), frame->RepeatEndControl()}) {
        for (Qt::Key finish : {Qt::Key_Return, Qt::Key_Escape}) {
            SCOPED_TRACE(field->objectName().toStdString() +
                         (finish == Qt::Key_Return ? " Enter" : " Esc"));
            // Back to zero, so the 0:03 expected at the end was typed in this round and not left
            // by the one before.
            field->setTime(QTime(0, 0));
            const int song = g_Options.CurrentSongIndex();
            ASSERT_TRUE(field->isVisible());
            ClickIn(field);
            ASSERT_TRUE(field->hasFocus());
            // Digits, Left and Right edit the field; the set does not move.
            const int playList = g_Options.m_nCurrentPlayList;
            // The click selects whichever part of the time lies under the mouse, so the minutes
            // are chosen outright. Typing 0 and 3 then gives QTime(0, 3).
            field->setSelectedSection(QDateTimeEdit::MinuteSection);
            Press(Qt::Key_0);
            Press(Qt::Key_3);
            Press(Qt::Key_Right);
            Press(Qt::Key_Left);
            EXPECT_TRUE(field->hasFocus()) << "3 is typed, not Focus Playlist";
            EXPECT_EQ(g_Options.m_nCurrentPlayList, playList);
            EXPECT_EQ(g_Options.CurrentSongIndex(), song);
            Press(finish);
            EXPECT_TRUE(g_pView->hasFocus());
            EXPECT_EQ(field->time(), QTime(0, 3)) << "the typed time stays";
            EXPECT_FALSE(player->isPlaying()) << "Enter finished the edit only";
        }
    }
}

TEST_F(StageKeysTest, DisabledCommandKeysNeverActAsTypeToFindAndEscInTheTreeEndsADragOnly)
{
    // The long playlist's own tree item; its children are the songs in show order, so child 3 is
    // the fourth song.
    QTreeWidgetItem *playList = g_Options.m_Groups[0].m_PlayLists[0].m_hTreeItem;
    playList->setExpanded(true);
    QTreeWidgetItem *song = playList->child(3); // "Zero 003"
    g_pManagerTree->scrollToItem(song);
    QCoreApplication::processEvents();
    QTest::mouseClick(g_pManagerTree->viewport(), Qt::LeftButton, {},
                      g_pManagerTree->visualItemRect(song).center());
    ASSERT_TRUE(g_pManagerTree->hasFocus());
    ASSERT_EQ(g_pManagerTree->currentItem(), song);
    int tried = 0;
    // These are the first letters of Gone, Alone, Mine and Zero, so a tree that treated a letter
    // as a search would move away from the clicked song. Letters whose command is enabled are
    // passed over, because pressing them would run the command.
    for (Qt::Key letter : {Qt::Key_G, Qt::Key_A, Qt::Key_M, Qt::Key_Z}) {
        QAction *action = router->Action(router->CommandForKey(QKeySequence(letter)));
        ASSERT_TRUE(action);
        // Whether a command is enabled depends on the state at this moment, so it is refreshed
        // before it is read.
        router->UpdateAll();
        if (action->isEnabled())
            continue;
        ++tried;
        Press(letter);
        EXPECT_EQ(g_pManagerTree->currentItem(), song)
            << QKeySequence(letter).toString().toStdString();
    }
    // Guards against a pass in which every letter was skipped and the loop checked nothing.
    EXPECT_GT(tried, 0) << "some letter's command is disabled in the tree";

    // The drag is set up by hand in the tree's fields instead of with the mouse. The messages are
    // cleared first, so that a cancel message found afterwards could only come from this Esc.
    g_pManagerTree->m_bTreeDragActive = true;
    g_pManagerTree->m_hDragSource = song;
    TCGeneralReportsTab::ClearMessages();
    Press(Qt::Key_Escape);
    EXPECT_FALSE(g_pManagerTree->m_bTreeDragActive);
    EXPECT_EQ(g_pManagerTree->m_hDragSource, nullptr);
    EXPECT_FALSE(PaneText().contains(LoadString(Ids::CommandCanceled)));
    // Esc from the information pane after the tree: still the tree's.
    ClickIn(TCGeneralReportsTab::Instance());
    Press(Qt::Key_Escape);
    EXPECT_FALSE(PaneText().contains(LoadString(Ids::CommandCanceled)));
}

TEST_F(StageKeysTest, ClicksNeverScrollSidewaysAndPagingKeysScrollTheList)
{
    // The file name takes the rest of the width and elides in the middle, so even a width
    // asked for far beyond the list leaves nothing to scroll sideways to.
    g_pView->setColumnWidth(PlaylistTableModel::FileColumn, 4000);
    QCoreApplication::processEvents();
    QScrollBar *sideways = g_pView->horizontalScrollBar();
    EXPECT_EQ(sideways->maximum(), 0);
    const QModelIndex name = g_pView->model()->index(1, PlaylistTableModel::FileColumn);
    QTest::mouseClick(g_pView->viewport(), Qt::LeftButton, {},
                      g_pView->visualRect(name).topLeft() + QPoint(300, 5));
    // Longer than the double click time, so anything the view puts off until it knows the click
    // was a single one has happened by now.
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    EXPECT_EQ(sideways->value(), 0);

    // An offset the performer made does not carry over to another playlist.
    sideways->setValue(sideways->maximum());
    // Right goes to Encore and Left comes back, so the paging below works on the long playlist
    // again and not on the one with a single song.
    Press(Qt::Key_Right);
    Press(Qt::Key_Left);
    EXPECT_EQ(sideways->value(), 0);

    g_pView->setFocus();
    QScrollBar *bar = g_pView->verticalScrollBar();
    const int song = g_Options.CurrentSongIndex();
    bar->setValue(0);
    Press(Qt::Key_PageDown);
    EXPECT_GT(bar->value(), 0);
    Press(Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), 0);
    Press(Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(g_Options.CurrentSongIndex(), song) << "paging only looks ahead";
}

TEST_F(StageKeysTest, EveryPlaceThatNamesTheCurrentSongFollowsAnAutoAdvance)
{
    const QLabel *fileName = g_pPlayerPane->findChild<QLabel *>(QStringLiteral("fileName"));
    ASSERT_TRUE(fileName);
    Press(Qt::Key_Return); // song 0 plays
    ASSERT_TRUE(player->isPlaying());
    // The engine first has to see the song move and then see it past its end, hence two steps with
    // a wait after each: 1 s, then 21 s more, which is beyond the 20 s the fake player was given.
    // With m_bAutoPlayPlayList off, the mark moves to song 1 while the player still holds song 0.
    player->advance(1000);
    QTest::qWait(500);      // the engine sees it move
    player->advance(21000); // past its end
    QTest::qWait(800);      // engine ticks and the pane's refresh
    const TCPlayListItem &next = g_Options.CurrentPlayList()->m_Songs.at(1);
    ASSERT_EQ(g_Options.CurrentSongIndex(), 1) << "auto advance";
    // The full name has 74 characters and a title may be shortened, so only its start is compared.
    // The first 20 characters include the number, which is enough to tell the songs apart.
    EXPECT_TRUE(frame->windowTitle().contains(next.m_strFileName.left(20)))
        << frame->windowTitle().toStdString();
    EXPECT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemSongFileName), next.m_strFileName);
    EXPECT_TRUE(fileName->toolTip().endsWith(next.m_strFileName));
    // The times of the file the player still holds are not shown beside the new name.
    EXPECT_EQ(g_pPlayerPane->findChild<QLabel *>(QStringLiteral("remaining"))->text(),
              QStringLiteral("--:--"));

    // A captured time moves the total in the header.
    const QString before = g_pView->TableModel()->PlaylistHeader();
    // The song's time is changed in the model first and then reported to the view, which has to
    // bring the header up to date. Going from 03:00 to 13:00 adds ten minutes, so the header
    // cannot stay the same.
    g_Options.CurrentPlayList()->m_Songs[1].m_strSongTime = QStringLiteral("13:00");
    g_pView->SetSongTimeCell(1, QStringLiteral("13:00"));
    EXPECT_NE(g_pView->TableModel()->PlaylistHeader(), before);
    EXPECT_TRUE(g_pView->TableModel()->PlaylistHeader().endsWith(
        g_Options.CurrentPlayList()->m_strTotalTime));
}

TEST_F(StageKeysTest, LeavingLiveViewRestoresTheLayoutExactly)
{
    QCoreApplication::processEvents();
    QHash<int, QSize> sizes;
    for (int id :
         {Cmd::PaneManager, Cmd::PaneProperties, Cmd::PaneMediaPlayer, Cmd::PaneInformation})
        sizes.insert(id, frame->Pane(id)->size());
    // Several rounds, because a small error in restoring could add up from one to the next. The
    // first Home enters live view and the second leaves it.
    for (int round = 0; round < 3; ++round) {
        Press(Qt::Key_Home);
        ASSERT_TRUE(g_Options.m_bLiveViewMode);
        Press(Qt::Key_Home);
        // The layout comes back once the window has its own size again: on a slow machine
        // that takes a few turns of the event loop.
        (void)QTest::qWaitFor([&] { return PaneSizes() == sizes; }, 3000);
        for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
            EXPECT_EQ(frame->Pane(it.key())->size(), it.value()) << it.key() << " round " << round;
    }
}

TEST_F(StageKeysTest, LiveViewThroughARestartRestoresTheLayoutExactly)
{
    QCoreApplication::processEvents();
    QHash<int, QSize> sizes;
    for (int id :
         {Cmd::PaneManager, Cmd::PaneProperties, Cmd::PaneMediaPlayer, Cmd::PaneInformation})
        sizes.insert(id, frame->Pane(id)->size());
    // Taken before the first close, as each restart opens this same file.
    const QString show = g_Options.m_strDocFolder + g_Options.m_strDocFileName;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Press(Qt::Key_Home); // closed in live view, opened again by the next start
        // Cleared before closing, since a question about unsaved changes would keep the window
        // open.
        app->Document()->SetModifiedFlag(false);
        ASSERT_TRUE(frame->close());
        app.reset();
        // SetUp has reset this factory, so it is set again for the restart. The player factory is
        // not: its fake went into the first window and is gone with it, so the player pointer must
        // not be used in this test from here on.
        TCMainFrame::propertiesPaneFactory = [](QWidget *parent) {
            return CreatePropertiesPane(parent);
        };
        app = apptest::StartProgram(show);
        TCMainFrame::propertiesPaneFactory = nullptr;
        // Both pointers belonged to the program just destroyed and have to be taken from the new
        // one before Press uses them.
        frame = app->MainFrame();
        router = app->Router();
        ASSERT_TRUE(g_Options.m_bLiveViewMode);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        Press(Qt::Key_Home);
        (void)QTest::qWaitFor([&] { return PaneSizes() == sizes; }, 3000);
        for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
            EXPECT_EQ(frame->Pane(it.key())->size(), it.value()) << it.key();
    }
}

TEST_F(StageKeysTest, MenusNameTheKeysActuallyBound)
{
    for (int id : router->Ids()) {
        const QString text = router->Action(id)->text();
        // The keys stand after a tab in the menu text, separated by a comma and a space. A text
        // without a tab gives an empty hint, and the inner loop then does not run. Each key named
        // must lead back to the same command.
        const QString hint = text.section(QLatin1Char('\t'), 1);
        for (const QString &key : hint.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::NativeText);
            EXPECT_EQ(router->CommandForKey(sequence), id) << text.toStdString();
        }
    }
    EXPECT_TRUE(router->Action(Cmd::AutoPlay)->text().endsWith(QStringLiteral("\tCtrl+U")));
    // Binding another key must rewrite the menu text as well. The keys are reset afterwards so
    // that F7 does not stay bound.
    router->SetKeys(Cmd::AutoPlay, {QKeySequence(Qt::Key_F7)});
    EXPECT_TRUE(router->Action(Cmd::AutoPlay)->text().endsWith(QStringLiteral("\tF7")));
    router->ResetKeys();
}

TEST_F(StageKeysTest, TheMainWindowHasTheKeysAfterTheAboutBox)
{
    // The About box blocks until it is closed, so its answer is prepared before the command runs;
    // there is nothing to choose in it.
    testsupport::answerNextModal([](QDialog *) {});
    router->Execute(Cmd::AppAbout);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), frame);
    Press(Qt::Key_Down);
    EXPECT_EQ(g_Options.CurrentSongIndex(), 1);
}

// Names of a megabyte show cut in every pane, whole in the model.
TEST(StageLongNamesTest, HugeNamesShowCutAndStayWholeInTheModel)
{
    apptest::FreshStart();
    TCMainFrame::propertiesPaneFactory = [](QWidget *parent) {
        return CreatePropertiesPane(parent);
    };
    QTemporaryDir dir;
    // 1 << 20 gives a name of 1,048,576 characters.
    const QString huge(1 << 20, QLatin1Char('g'));
    const QString song = dir.filePath(QString(200, QLatin1Char('s')) + ".wav");
    // Both entries name the same group and playlist, so one group must result. The playlist's name
    // differs from the group's in its last character alone, far beyond the point where the display
    // cuts. The song file itself is not created.
    const QString show = apptest::WriteShow(
        dir, "Huge.gdk", {{huge, huge + "p", song, "03:00"}, {huge, huge + "p", song, "03:00"}});
    auto app = apptest::StartProgram(show);
    TCMainFrame *frame = app->MainFrame();
    frame->CreatePaneContent(Cmd::PaneProperties);
    frame->CreatePaneContent(Cmd::PaneManager);
    TCMainFrame::propertiesPaneFactory = nullptr;
    frame->show();
    ASSERT_EQ(g_Options.m_Groups.size(), 1);
    EXPECT_EQ(g_Options.m_Groups[0].m_strName, huge);
    QTreeWidgetItem *group = g_Options.m_Groups[0].m_hTreeItem;
    ASSERT_TRUE(group);
    EXPECT_LE(group->text(0).size(), kShownTextChars);
    EXPECT_LE(g_Options.m_Groups[0].m_PlayLists[0].m_hTreeItem->text(0).size(), kShownTextChars);
    EXPECT_LE(g_pView->model()
                  ->headerData(PlaylistTableModel::FileColumn, Qt::Horizontal)
                  .toString()
                  .size(),
              kShownTextChars);
    EXPECT_LE(frame->windowTitle().size(), kShownTextChars);
    // The pane's text is cut, while ValueOf still gives back the whole name, so code that needs
    // the value has to go through ValueOf and not read the cell.
    EXPECT_LE(g_Options.m_pItemGroupName->text(1).size(), kShownTextChars);
    EXPECT_EQ(TCPropertiesPane::ValueOf(g_Options.m_pItemGroupName), huge);

    // Random bytes read as a show give names as long as the file: each shows cut.
    QByteArray noise(256 * 1024, '\0');
    // A fixed seed makes the same 256 KB of noise in every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (char &byte : noise)
        byte = char(random.bounded(256));
    // Keeps the opening of the next file from stopping at a question about unsaved changes.
    app->Document()->SetModifiedFlag(false);
    app->OpenDocumentFile(testsupport::writeFile(dir, "Noise.gdk", noise));
    ASSERT_FALSE(g_Options.m_Groups.isEmpty());
    for (const TCPlayGroups &g : std::as_const(g_Options.m_Groups)) {
        ASSERT_TRUE(g.m_hTreeItem);
        EXPECT_LE(g.m_hTreeItem->text(0).size(), kShownTextChars);
    }
    // This test has no fixture to clean up after it, so it ends the program and empties the global
    // show itself, in the order TearDown uses.
    app->Document()->SetModifiedFlag(false);
    app.reset();
    g_Options.ClearShow();
}

} // namespace
