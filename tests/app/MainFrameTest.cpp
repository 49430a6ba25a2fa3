/*
 * Starts the whole program, drives its main window through router commands and real key presses,
 * and checks the bars, panes, live view and stored layout that result. One fixture puts a plain
 * label in place of the media player and can restart the program within a test. The other loads a
 * show of two groups and plays it through a fake player. State passes from one program to the next
 * through the options file, the stored layout and the global g_Options. That global outlives each
 * program, so tests and TearDown put back the flags they changed. The player factory has to be set
 * before the program starts.
 */
#include "AppTestSupport.h"

#include "infopane/TCGeneralReportsTab.h"
#include "playback/FakeMediaPlayer.h"
#include "playback/PlayerOperations.h"
#include "playback/TCWMPPaneContainer.h"
#include "res/CommandTable.h"
#include "views/PlaylistTableModel.h"
#include "views/TCGigdeckView.h"
#include "views/TCPlayListManagerTreeView.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTimeEdit>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// OpenPanes() counts over this list, so 4 means that no pane is closed and 0 that live view has
// closed them.
const QList<int> kPanes = {Cmd::PaneManager, Cmd::PaneProperties, Cmd::PaneMediaPlayer,
                           Cmd::PaneInformation};

class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The isolation comes first, so the program started at the end of SetUp finds no options
        // file and behaves as on a first run.
        apptest::FreshStart();
        // The lambda counts its calls in this fixture, which shows whether pane content is made
        // again. It captures `this`, so TearDown has to clear the factory before the fixture goes.
        TCMainFrame::playerPaneFactory = [this](QWidget *parent) {
            ++playerPanesMade;
            return new QLabel(QStringLiteral("player"), parent);
        };
        Start();
    }
    void TearDown() override
    {
        // The program goes first, while the fixture its factory refers to still exists. The live
        // view flag is cleared last because g_Options carries over to the next test.
        app.reset();
        TCMainFrame::playerPaneFactory = nullptr;
        g_Options.m_bLiveViewMode = false;
    }
    void Start()
    {
        // Assigning alone would build the new program while the old one still lived, and the two
        // would share globals such as g_Options and g_pView. The explicit reset ends the old one
        // first.
        app.reset();
        app = apptest::StartProgram();
        frame = app->MainFrame();
    }
    bool Checked(int id)
    {
        // A check mark is only as fresh as the last update of its action, so it is updated here
        // before it is read.
        app->Router()->UpdateAction(id);
        return app->Router()->Action(id)->isChecked();
    }
    int OpenPanes() const
    {
        int open = 0;
        for (int id : kPanes)
            open += frame->IsPaneOpen(id) ? 1 : 0;
        return open;
    }

    int playerPanesMade = 0;
    std::unique_ptr<TCGigdeckApp> app;
    TCMainFrame *frame = nullptr;
};

TEST_F(MainFrameTest, BarsAndPanesAsCreated)
{
    QStringList bars;
    for (QToolBar *bar : frame->findChildren<QToolBar *>())
        bars << bar->objectName();
    // The lists are compared in order, so a toolbar created in another place fails here just as a
    // missing one does.
    EXPECT_EQ(bars,
              (QStringList{"ToolBar128", "ToolBar140", "ToolBar142", "ToolBar151", "ToolBar154"}));
    EXPECT_EQ(frame->toolBarArea(frame->ToolBar(154)), Qt::RightToolBarArea);
    EXPECT_EQ(frame->toolBarArea(frame->ToolBar(140)), Qt::TopToolBarArea);

    // The time controls follow their Set buttons.
    const QList<QAction *> play = frame->ToolBar(140)->actions();
    // indexOf gives -1 for an action that is not on the bar. Without the two asserts, start + 1
    // would then be 0 and the check would look at the first action of the bar.
    const qsizetype start = play.indexOf(app->Router()->Action(Cmd::SetRepeatStart));
    const qsizetype end = play.indexOf(app->Router()->Action(Cmd::SetRepeatEnd));
    ASSERT_GE(start, 0);
    ASSERT_GE(end, 0);
    EXPECT_EQ(frame->ToolBar(140)->widgetForAction(play.at(start + 1)),
              frame->RepeatStartControl());
    EXPECT_EQ(frame->ToolBar(140)->widgetForAction(play.at(end + 1)), frame->RepeatEndControl());
    EXPECT_EQ(frame->RepeatEndControl()->displayFormat(), QStringLiteral("mm:ss"));
    EXPECT_EQ(frame->RepeatEndControl()->text(), QStringLiteral("00:00"));

    EXPECT_TRUE(frame->KeySummaryPane()->text().startsWith(QStringLiteral("Play=ENTER, P, F5|")));
    EXPECT_EQ(frame->Pane(Cmd::PaneMediaPlayer)->windowTitle(), QStringLiteral("Media Player"));
    EXPECT_EQ(frame->dockWidgetArea(frame->Pane(Cmd::PaneManager)), Qt::LeftDockWidgetArea);
    EXPECT_EQ(frame->dockWidgetArea(frame->Pane(Cmd::PaneInformation)), Qt::BottomDockWidgetArea);

    // First run: every pane open, each with its content.
    EXPECT_EQ(OpenPanes(), 4);
    EXPECT_EQ(frame->Pane(Cmd::PaneManager)->widget(), g_pManagerTree);
    EXPECT_EQ(frame->Pane(Cmd::PaneInformation)->widget(), TCGeneralReportsTab::Instance());
    // The factory ran during the start itself, as the pane was open from the beginning.
    EXPECT_EQ(playerPanesMade, 1);
    EXPECT_TRUE(frame->Pane(Cmd::PaneProperties)->widget()); // a placeholder
}

TEST_F(MainFrameTest, ViewMenuTogglesPanesWithCheckMarks)
{
    for (int id : kPanes) {
        SCOPED_TRACE(id);
        // Each pane starts open, so the first Execute closes it and the second opens it. The
        // pane's state and the menu's check mark are compared after each step.
        EXPECT_TRUE(Checked(id));
        app->Router()->Execute(id);
        EXPECT_FALSE(frame->IsPaneOpen(id));
        EXPECT_FALSE(Checked(id));
        app->Router()->Execute(id);
        EXPECT_TRUE(frame->IsPaneOpen(id));
        EXPECT_TRUE(Checked(id));
    }
    // The content is made once.
    EXPECT_EQ(playerPanesMade, 1);
}

TEST_F(MainFrameTest, LiveViewModeClosesAndReopensAllPanes)
{
    // One command switches both ways: the first run closes the four panes, the second opens them
    // again.
    app->Router()->Execute(Cmd::LiveViewMode);
    EXPECT_TRUE(g_Options.m_bLiveViewMode);
    EXPECT_TRUE(Checked(Cmd::LiveViewMode));
    EXPECT_EQ(OpenPanes(), 0);
    app->Router()->Execute(Cmd::LiveViewMode);
    EXPECT_FALSE(g_Options.m_bLiveViewMode);
    EXPECT_FALSE(Checked(Cmd::LiveViewMode));
    EXPECT_EQ(OpenPanes(), 4);
}

TEST_F(MainFrameTest, RepeatMarksShowMinutesAndSeconds)
{
    struct Case
    {
        int seconds;
        QString shown;
        int readBack;
    };
    // The controls hold minutes and seconds within one hour. 3725 s is 1 h 2 min 5 s; the hour is
    // dropped, which shows 02:05 and reads back as 125. 3599 is the largest value that survives,
    // 3600 wraps to 0, and a negative value becomes 0.
    const Case cases[] = {
        {3725, "02:05", 125},  {0, "00:00", 0},    {-5, "00:00", 0},
        {3599, "59:59", 3599}, {3600, "00:00", 0}, {61, "01:01", 61},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        frame->SetRepeatEndTime(c.seconds);
        frame->SetRepeatStartTime(c.seconds);
        EXPECT_EQ(frame->RepeatEndControl()->text(), c.shown);
        EXPECT_EQ(frame->GetRepeatEndTime(), c.readBack);
        EXPECT_EQ(frame->GetRepeatStartTime(), c.readBack);
    }
}

TEST_F(MainFrameTest, ClosingInLiveViewStoresThePanesOpenAndTheNextStartClosesThem)
{
    // Live view has closed the panes by the time the window closes, so a layout taken from what is
    // then visible would store them closed. The checks below need them stored as they were before
    // live view.
    app->Router()->Execute(Cmd::LiveViewMode);
    ASSERT_EQ(OpenPanes(), 0);
    EXPECT_TRUE(frame->close());
    app.reset();
    ASSERT_TRUE(QFile::exists(OptionsFilePath()));

    // The stored layout has the panes open ...
    g_Options.m_bOptionsFileFound = true;
    {
        // A window built directly, without StartProgram, shows the stored layout before live view
        // has acted on it. The flag above is set by hand because a layout is restored only when an
        // options file was found.
        CommandRouter router;
        TCMainFrame restored(router);
        // OpenPanes() works on `frame`, so it is pointed at this local window. It must not be used
        // after the block until Start() sets it again.
        frame = &restored;
        EXPECT_EQ(OpenPanes(), 4);
    }
    // ... and live view, read back from the options file, closes them at start.
    g_Options.m_bLiveViewMode = false;
    // The flag was cleared just above, so the true expected below can have come only from the
    // options file.
    Start();
    EXPECT_TRUE(g_Options.m_bLiveViewMode);
    EXPECT_EQ(OpenPanes(), 0);
}

TEST_F(MainFrameTest, StoredLayoutAppliesOnlyWithAnOptionsFileAndLoadLastWindowState)
{
    // A layout with the manager pane closed and live view stored on.
    app->Router()->Execute(Cmd::PaneManager);
    // The layout is kept apart from the options file: the loop below deletes and rewrites that
    // file, and the third case still finds the manager pane closed.
    frame->SaveLayout();
    struct Case
    {
        bool optionsFile;
        bool loadLastWindowState;
        bool liveView;
        bool managerOpen;
        int openPanes;
    };
    // The stored layout has three panes open. It counts only when both of the first two flags are
    // true, and live view closes panes only on top of a restored layout. That is why the second
    // case has four panes open although live view is on.
    const Case cases[] = {
        {false, true, true, true, 4},  // first run: nothing restored, nothing closed
        {true, false, true, true, 4},  // window state not restored: live view closes nothing
        {true, true, false, false, 3}, // the stored layout
        {true, true, true, false, 0},  // the stored layout, then live view
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.optionsFile << c.loadLastWindowState << c.liveView);
        // The old program ends before the file is removed, and the flags are set before
        // SaveOptions so that the new file carries them. In the first case no file is written and
        // Start() finds none.
        app.reset();
        QFile::remove(OptionsFilePath());
        g_Options.m_bLoadLastWindowState = c.loadLastWindowState;
        g_Options.m_bLiveViewMode = c.liveView;
        if (c.optionsFile) {
            ASSERT_TRUE(SaveOptions());
        }
        Start();
        EXPECT_EQ(frame->IsPaneOpen(Cmd::PaneManager), c.managerOpen);
        EXPECT_EQ(OpenPanes(), c.openPanes);
    }
}

TEST_F(MainFrameTest, OptionsThatCannotBeWrittenAtCloseAreReported)
{
    // A folder where the options file belongs: the write fails.
    QFile::remove(OptionsFilePath());
    // A directory with the file's own name makes the write fail on any platform, without changing
    // permissions.
    ASSERT_TRUE(QDir().mkpath(OptionsFilePath()));
    QString text;
    // The answer is prepared before close(), because the box is modal and close() does not return
    // until it has been answered.
    apptest::AnswerMessageBox(QMessageBox::Ok, &text);
    // A failed save is reported but does not keep the window open.
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(text, QStringLiteral("Unable to save file: ") +
                        QDir::toNativeSeparators(OptionsFilePath()));
    // The folder has to go before SaveOptions can write a file under the same name below.
    ASSERT_TRUE(QDir(OptionsFilePath()).removeRecursively());

    // A reset deletes the file on purpose: nothing to report.
    Start();
    // A file must exist first, or its absence after the close would prove nothing.
    ASSERT_TRUE(SaveOptions());
    g_Options.m_nResetOnNextStart = 1;
    bool boxShown = false;
    testsupport::answerNextModal([&boxShown](QDialog *) { boxShown = true; }, true, 200);
    EXPECT_TRUE(frame->close());
    g_Options.m_nResetOnNextStart = 0;
    EXPECT_FALSE(QFile::exists(OptionsFilePath()));
    // The answerer writes to the local boxShown, so the wait of 250 ms outlasts its limit of 200
    // ms before that variable goes out of scope.
    QTest::qWait(250); // the answerer gives up before the next test
    EXPECT_FALSE(boxShown);
}

// The real window on a show of two groups, driven from the keyboard.
class MainWindowKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::FreshStart();
        g_Options.m_bDynamicPlayColours = true;
        g_Options.m_bImmediatePlay = true;
        // A std::function needs a copyable callable, and a lambda that holds a unique_ptr is not
        // one. The shared_ptr around it makes the lambda copyable while the player still has a
        // single owner.
        auto owned =
            std::make_shared<std::unique_ptr<FakeMediaPlayer>>(std::make_unique<FakeMediaPlayer>());
        // The plain pointer is taken before the pane becomes the owner. Tests may use it only
        // while the program lives.
        player = owned->get();
        // This works once: a second call would hand over an empty pointer. SetUp therefore clears
        // the factory as soon as the pane has its player.
        TCMainFrame::playerPaneFactory = [owned](QWidget *parent) {
            return CreatePlayerPane(parent, std::move(*owned));
        };
        QList<apptest::ShowLine> lines;
        // The first two strings are the group and the playlist, and the songs start at index 2.
        // Rock has playlists of three and two songs, and Folk has one playlist of one song.
        const QList<QStringList> sets = {
            {"Rock", "Set 1", "a", "b", "c"}, {"Rock", "Set 2", "d", "e"}, {"Folk", "Late", "f"}};
        for (const QStringList &set : sets) {
            for (int i = 2; i < set.size(); ++i) {
                const QString song = testsupport::writeWav(dir, "songs/" + set[i] + ".wav", 0.1);
                player->addFile(song, 20.0);
                lines.append({set[0], set[1], song, "00:20"});
            }
        }
        app = apptest::StartProgram(apptest::WriteShow(dir, "Keys.gdk", lines));
        frame = app->MainFrame();
        frame->CreatePaneContent(Cmd::PaneMediaPlayer);
        TCMainFrame::playerPaneFactory = nullptr;
        ASSERT_EQ(PanePlayer(), player);
        frame->activateWindow();
        // Without an active window there is no focus widget, and keys would not take the path they
        // take for a performer.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        g_pView->setFocus();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        app.reset();
        g_Options.ClearShow();
        g_Options.m_bLiveViewMode = false;
    }
    void Press(Qt::Key key)
    {
        // Keys go to the widget that has the focus at that moment, since a command may have moved
        // it. The frame is the fallback when nothing has it.
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : frame, key);
    }
    QColor RowColour(int row) const
    {
        const QModelIndex cell = g_pView->model()->index(row, 1);
        return g_pView->model()->data(cell, Qt::ForegroundRole).value<QBrush>().color();
    }

    QTemporaryDir dir;
    FakeMediaPlayer *player = nullptr;
    std::unique_ptr<TCGigdeckApp> app;
    TCMainFrame *frame = nullptr;
};

TEST_F(MainWindowKeysTest, KeysMoveThroughTheShow)
{
    struct Step
    {
        Qt::Key key;
        int group, playList, song; // the current song afterwards
        int rows;
        bool liveView;
    };
    // Each step starts where the one before ended, beginning at the first song of Rock, Set 1.
    // Right walks from Set 1 to Set 2 and on to Folk, where it stops. Left from Folk leads to Set
    // 1 of Rock, not to Set 2. Home switches live view on and off without moving the current song.
    const Step steps[] = {
        {Qt::Key_Down, 0, 0, 1, 3, false},  {Qt::Key_Down, 0, 0, 2, 3, false},
        {Qt::Key_Down, 0, 0, 2, 3, false}, // past the last song: stays
        {Qt::Key_Up, 0, 0, 1, 3, false},    {Qt::Key_Right, 0, 1, 0, 2, false},
        {Qt::Key_Right, 1, 0, 0, 1, false}, {Qt::Key_Right, 1, 0, 0, 1, false},
        {Qt::Key_Left, 0, 0, 1, 3, false}, // the playlist kept its current song
        {Qt::Key_Home, 0, 0, 1, 3, true},   {Qt::Key_Down, 0, 0, 2, 3, true},
        {Qt::Key_Home, 0, 0, 2, 3, false},
    };
    // The index is the play state: 0 unmarked, 1 next, 2 current, 3 previous.
    const QColor colours[] = {PlaylistTableModel::ToQColor(g_Options.m_crText),
                              PlaylistTableModel::ToQColor(g_Options.m_crNextSong),
                              PlaylistTableModel::ToQColor(g_Options.m_crCurrentSong),
                              PlaylistTableModel::ToQColor(g_Options.m_crPreviousSong)};
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << QKeySequence(s.key).toString().toStdString() << " to "
                                        << s.group << "/" << s.playList << "/" << s.song);
        Press(s.key);
        // These checks are asserts because later steps depend on the position, and the rows read
        // below must exist.
        ASSERT_EQ(g_Options.m_nCurrentGroup, s.group);
        ASSERT_EQ(g_Options.m_nCurrentPlayList, s.playList);
        ASSERT_EQ(g_Options.CurrentSongIndex(), s.song);
        ASSERT_EQ(g_pView->model()->rowCount(), s.rows);
        EXPECT_EQ(g_Options.m_bLiveViewMode, s.liveView);
        EXPECT_EQ(frame->IsPaneOpen(Cmd::PaneManager), !s.liveView);
        EXPECT_EQ(frame->IsPaneOpen(Cmd::PaneInformation), !s.liveView);
        const TCPlayList *shown = g_Options.CurrentPlayList();
        for (int row = 0; row < s.rows; ++row) {
            // With song 1 of three current, the rows have states 3, 2 and 1. With song 2 current
            // they have 0, 3 and 2, as no next song is left to mark.
            const int state = row == s.song - 1 ? 3 : row == s.song ? 2 : row == s.song + 1 ? 1 : 0;
            EXPECT_EQ(shown->m_Songs.at(row).m_nPlayState, state) << "row " << row;
            EXPECT_EQ(RowColour(row), colours[state]) << "row " << row;
        }
    }
    EXPECT_FALSE(player->isPlaying()) << "moving through the show plays nothing";
}

TEST_F(MainWindowKeysTest, EnterPlaysTheCurrentSongNotTheSelectedRow)
{
    Press(Qt::Key_Down);
    // Song b is current while the row of song c is selected, so the file that plays shows which of
    // the two Enter uses.
    g_pView->SelectRow(2);
    Press(Qt::Key_Return);
    EXPECT_EQ(g_Options.CurrentSongIndex(), 1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->url(), dir.filePath("songs/b.wav"));
    EXPECT_EQ(player->playCount(), 1) << "Enter is 32790 only, not Play as well";
}

TEST_F(MainFrameTest, LayoutPlacementAndColumnsSurviveACloseAndRestart)
{
    // The first close writes the options file; only then is a stored layout applied.
    EXPECT_TRUE(frame->close());
    Start();
    const QRect placed(40, 50, 1000, 700);
    frame->setGeometry(placed);
    // Both panes are open at this point, so each command closes its pane.
    app->Router()->Execute(Cmd::PaneProperties);
    app->Router()->Execute(Cmd::PaneMediaPlayer);
    g_pView->setColumnWidth(2, 211);
    EXPECT_TRUE(frame->close());

    Start();
    EXPECT_EQ(frame->geometry(), placed);
    EXPECT_FALSE(frame->IsPaneOpen(Cmd::PaneProperties));
    EXPECT_FALSE(frame->IsPaneOpen(Cmd::PaneMediaPlayer));
    EXPECT_TRUE(frame->IsPaneOpen(Cmd::PaneManager));
    EXPECT_TRUE(frame->IsPaneOpen(Cmd::PaneInformation));
    EXPECT_EQ(g_pView->columnWidth(2), 211);
}

TEST_F(MainFrameTest, OptionsChangedByTheirCommandsHoldAfterARestart)
{
    EXPECT_TRUE(frame->close());
    Start();
    struct Toggle
    {
        int command;
        std::function<bool()> read;
        std::function<void(bool)> write;
    };
    // Each entry reads and writes one option directly, past its command. White On Black is written
    // through its setter because the text and background colours change along with the flag.
    const Toggle toggles[] = {
        {Cmd::AutoRecycle, [] { return g_Options.m_bAutoRecycle; },
         [](bool on) { g_Options.m_bAutoRecycle = on; }},
        {Cmd::WhiteOnBlack, [] { return g_Options.m_bWhiteOnBlack; },
         [](bool on) { g_Options.SetWhiteOnBlack(on); }},
        {Cmd::ConfirmFileRemove, [] { return g_Options.m_bConfirmFileRemove; },
         [](bool on) { g_Options.m_bConfirmFileRemove = on; }},
        {Cmd::DisableEditing, [] { return g_Options.m_nDisableEditing != 0; },
         [](bool on) { g_Options.m_nDisableEditing = on ? 1 : 0; }},
    };
    QList<bool> before;
    for (const Toggle &t : toggles) {
        before.append(t.read());
        EXPECT_TRUE(app->Router()->Execute(t.command)) << t.command;
        EXPECT_NE(t.read(), before.last()) << t.command;
    }
    // The close stores the toggled values. Only afterwards are the old ones put back in memory, so
    // the differences found after the restart must come from the file.
    EXPECT_TRUE(frame->close());
    app.reset();
    for (qsizetype i = 0; i < before.size(); ++i)
        toggles[i].write(before[i]); // what a fresh process would hold before loading

    Start();
    for (qsizetype i = 0; i < before.size(); ++i) {
        EXPECT_NE(toggles[i].read(), before[i]) << toggles[i].command;
        // Restores the option for the tests that follow, since g_Options is shared.
        toggles[i].write(before[i]);
    }
}

} // namespace
