#include "AppTestSupport.h"

#include "app/LiveViewChrome.h"
#include "playback/FakeMediaPlayer.h"
#include "playback/TCWMPPaneContainer.h"
#include "res/CommandTable.h"
#include "views/PlaylistTableModel.h"
#include "views/TCGigdeckView.h"
#include "views/TCLiveStage.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Runs a step on each timer message of the object it filters, before the object sees it.
class TimerHook : public QObject
{
public:
    // `step` says when it has done its work; it is not called after that.
    explicit TimerHook(std::function<bool()> step) : m_step(std::move(step)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer && m_step && m_step())
            m_step = nullptr;
        return false;
    }

private:
    std::function<bool()> m_step;
};

// The program in live view over a show of four songs played by a player with a virtual clock.
class LiveViewFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::FreshStart();
        TCMainFrame::playerPaneFactory = [this](QWidget *parent) {
            auto fake = std::make_unique<FakeMediaPlayer>();
            player = fake.get();
            return CreatePlayerPane(parent, std::move(fake));
        };
        const char *names[] = {"Opener.wav", "Ballad.wav", "Rocker.wav", "Closer.wav"};
        const char *times[] = {"03:00", "04:00", "02:30", "05:00"};
        QList<apptest::ShowLine> lines;
        for (int i = 0; i < 4; ++i) {
            songs << testsupport::writeWav(dir, QStringLiteral("songs/") + names[i], 0.1);
            lines.append({"Evening", "Set 1", songs.last(), times[i]});
        }
        testsupport::writeFile(dir, "songs/Ballad.lrc",
                               "[00:00.00]F: First line\r\n[01:00.00]M: Second line\r\n"
                               "[01:10.00]D: Third line\r\n");
        const QString show = apptest::WriteShow(dir, "Evening.gdk", lines);
        app = apptest::StartProgram(show);
        frame = app->MainFrame();
        frame->show();
        if (!player)
            app->Router()->Execute(Cmd::PaneMediaPlayer);
        ASSERT_NE(player, nullptr);
        for (int i = 0; i < 4; ++i)
            player->addFile(songs.at(i), 180 + 60 * i); // 3, 4, 5 and 6 minutes
        saved = {g_Options.m_bAutoSongAdvance, g_Options.m_bAutoPlayPlayList,
                 g_Options.m_bLiveViewFullScreen};
        g_Options.m_bAutoSongAdvance = true;
        g_Options.m_bAutoPlayPlayList = false;
        g_Options.m_bLiveViewFullScreen = true;
        g_Options.m_nSongLatencySeconds = 15;
    }
    void TearDown() override
    {
        if (app && app->Document())
            app->Document()->SetModifiedFlag(false);
        app.reset();
        TCMainFrame::playerPaneFactory = nullptr;
        g_Options.ClearShow();
        g_Options.m_bLiveViewMode = false;
        g_Options.m_bAutoSongAdvance = saved[0];
        g_Options.m_bAutoPlayPlayList = saved[1];
        g_Options.m_bLiveViewFullScreen = saved[2];
    }
    void Run(int id) { app->Router()->Execute(id); }
    bool AnyToolBarShown() const
    {
        for (QToolBar *bar : frame->findChildren<QToolBar *>())
            if (!bar->isHidden())
                return true;
        return false;
    }
    TCLiveStage &Stage() { return *TCLiveStage::Instance(); }

    QTemporaryDir dir;
    QStringList songs;
    std::unique_ptr<TCGigdeckApp> app;
    TCMainFrame *frame = nullptr;
    FakeMediaPlayer *player = nullptr;
    std::array<bool, 3> saved = {};
};

TEST_F(LiveViewFrameTest, FullScreenHidesTheBarsAndLeavingBringsBackExactlyThoseShown)
{
    QToolBar *options = frame->ToolBar(154);
    ASSERT_NE(options, nullptr);
    options->hide(); // hidden by the performer before the show

    Run(Cmd::LiveViewMode);
    EXPECT_TRUE(frame->windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(frame->menuBar()->isHidden());
    EXPECT_TRUE(frame->statusBar()->isHidden());
    EXPECT_FALSE(AnyToolBarShown());
    EXPECT_TRUE(Stage().Panel()->isVisibleTo(frame));

    // Escape is Cancel, never a way out of live view.
    for (QWidget *target : {static_cast<QWidget *>(g_pView), static_cast<QWidget *>(frame)})
        QTest::keyClick(target, Qt::Key_Escape);
    EXPECT_TRUE(g_Options.m_bLiveViewMode);
    EXPECT_TRUE(frame->windowState() & Qt::WindowFullScreen);

    // F11 leaves full screen and stays in live view; again goes back.
    Run(Cmd::LiveViewFullScreen);
    EXPECT_FALSE(g_Options.m_bLiveViewFullScreen);
    EXPECT_FALSE(frame->windowState() & Qt::WindowFullScreen);
    EXPECT_FALSE(frame->menuBar()->isHidden());
    EXPECT_TRUE(g_Options.m_bLiveViewMode);
    Run(Cmd::LiveViewFullScreen);
    EXPECT_TRUE(frame->windowState() & Qt::WindowFullScreen);

    Run(Cmd::LiveViewMode);
    EXPECT_FALSE(frame->windowState() & Qt::WindowFullScreen);
    EXPECT_FALSE(frame->menuBar()->isHidden());
    EXPECT_FALSE(frame->statusBar()->isHidden());
    EXPECT_TRUE(options->isHidden());
    EXPECT_FALSE(frame->ToolBar(140)->isHidden());
    EXPECT_FALSE(Stage().Panel()->isVisibleTo(frame));
}

TEST_F(LiveViewFrameTest, ThePanelShowsTheClocksTheSetTimeLeftTheLyricsAndTheNextSong)
{
    Run(Cmd::LiveViewMode);
    // Stopped: Enter would start the current song; the set is all still to come.
    LiveState state = Stage().ReadState();
    EXPECT_FALSE(state.playing);
    EXPECT_EQ(state.next, QStringLiteral("Opener.wav"));
    EXPECT_EQ(state.setLeftSeconds, (180 + 240 + 150 + 300) + 3 * 15);
    EXPECT_EQ(state.remainingSeconds, 180);

    Run(Cmd::NextSong);
    Run(Cmd::LoadSong); // Enter plays the ballad (4 minutes by the player)
    player->advance(65'000);
    state = Stage().ReadState();
    EXPECT_TRUE(state.playing);
    EXPECT_EQ(state.songName, QStringLiteral("Ballad.wav"));
    EXPECT_EQ(state.elapsedSeconds, 65);
    EXPECT_EQ(state.remainingSeconds, 240 - 65);
    EXPECT_EQ(state.setLeftSeconds, (240 - 65) + 150 + 300 + 2 * 15);
    EXPECT_EQ(state.next, QStringLiteral("Rocker.wav"));
    ASSERT_FALSE(state.lyrics.isEmpty());
    EXPECT_EQ(state.lyrics.first().text, QStringLiteral("M: Second line"));
    EXPECT_EQ(state.lyrics.first().kind, 1);

    // The panel shows what it was handed, and a volume change for a moment.
    Run(Cmd::VolumeDown);
    Stage().Refresh();
    EXPECT_TRUE(Stage().Panel()->State().showVolume);
    EXPECT_EQ(Stage().Panel()->State().volume, 100 - g_Options.m_nVolumeStep);
    EXPECT_EQ(Stage().Panel()->State().lyrics, state.lyrics);
}

TEST_F(LiveViewFrameTest, ASizeTypedInLiveViewReplacesTheFittedOne)
{
    g_Options.m_bFitTypeToWindow = true;
    Run(Cmd::LiveViewMode);
    QApplication::processEvents();
    testsupport::answerNextModal(
        [](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("text"))->setText("36");
        },
        true);
    Run(Cmd::PlayListFontSize);
    QApplication::processEvents();
    EXPECT_FALSE(g_Options.m_bFitTypeToWindow);
    EXPECT_EQ(g_pView->ListFont().pointSize(), 36);
    Run(Cmd::FitTypeToWindow);
    EXPECT_TRUE(g_Options.m_bFitTypeToWindow);
    g_Options.m_nPlayListFontSize = 14;
}

TEST_F(LiveViewFrameTest, ClosingInLiveViewKeepsTheBarsInTheSavedLayoutAndStartsInLiveView)
{
    ASSERT_TRUE(frame->close()); // the first close writes the options file
    app.reset();
    app = apptest::StartProgram();
    frame = app->MainFrame();
    frame->show();
    Run(Cmd::LiveViewMode);
    ASSERT_TRUE(frame->close());

    app.reset();
    app = apptest::StartProgram();
    frame = app->MainFrame();
    frame->show();
    EXPECT_TRUE(g_Options.m_bLiveViewMode);
    EXPECT_TRUE(frame->windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(frame->menuBar()->isHidden());
    EXPECT_FALSE(AnyToolBarShown());
    Run(Cmd::LiveViewMode);
    EXPECT_FALSE(frame->windowState() & Qt::WindowFullScreen);
    EXPECT_FALSE(frame->menuBar()->isHidden());
    EXPECT_FALSE(frame->ToolBar(140)->isHidden());
    EXPECT_FALSE(frame->statusBar()->isHidden());
}

TEST_F(LiveViewFrameTest, AFileThePlayerCannotPlayIsMarkedInTheList)
{
    // Auto play moves on from it on the engine's next tick, which clears the player's error;
    // here the failure shows just before that tick, as it may with a real player.
    g_Options.m_bAutoPlayPlayList = true;
    player->addCorrupt(songs.at(2));
    player->setLoadDelay(100);
    g_Options.SetCurrentSongIndex(2);
    Run(Cmd::LoadSong);
    TimerHook hook([this] {
        if (g_pView->m_nTimerCount != 2) // the message that runs the engine
            return false;
        player->advance(100);
        return true;
    });
    g_pView->installEventFilter(&hook);
    EXPECT_TRUE(QTest::qWaitFor([] { return g_Options.CurrentSongIndex() == 3; }, 3000));
    g_pView->removeEventFilter(&hook);
    EXPECT_FALSE(Stage().Panel()->isVisible());
    EXPECT_TRUE(g_pView->TableModel()->IsRowFailed(2));
    EXPECT_FALSE(g_pView->TableModel()->IsRowFailed(1));
}

} // namespace
