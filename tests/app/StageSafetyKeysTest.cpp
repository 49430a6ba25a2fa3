/*
 * Sends real key presses to the running main window and checks what reaches a fake player: a fade
 * begun and cut short with F7, and a quick second start that is refused. The fixture opens a
 * two-song show and slips the fake into the player pane. Song time moves only through
 * player->advance(), while the fade and the start guard follow the real clock, so the tests mix
 * advance() with QTest::qWait().
 */
#include "AppTestSupport.h"

#include "infopane/TCGeneralReportsTab.h"
#include "playback/FakeMediaPlayer.h"
#include "playback/PlayerOperations.h"
#include "playback/TCPlayback.h"
#include "playback/TCStageSafety.h"
#include "playback/TCWMPPaneContainer.h"
#include "res/CommandTable.h"
#include "views/TCGigdeckView.h"
#include "views/TCPlayListManagerTreeView.h"

#include <QStatusBar>
#include <QTest>

// The stage keys of the fade and the double-start guard in the real window, from each pane
// that can hold the focus.

namespace {

class StageSafetyKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::FreshStart();
        g_Options.m_bImmediatePlay = true;
        g_Options.m_nFadeTimeSeconds = 3;
        g_Options.m_nStartGuardMs = 300;
        // A lambda holding the unique_ptr itself could not be copied. Behind a shared_ptr it can
        // be, and the pane still takes the player out by move.
        auto owned =
            std::make_shared<std::unique_ptr<FakeMediaPlayer>>(std::make_unique<FakeMediaPlayer>());
        player = owned->get();
        TCMainFrame::playerPaneFactory = [owned](QWidget *parent) {
            return CreatePlayerPane(parent, std::move(*owned));
        };
        QList<apptest::ShowLine> lines;
        for (const char *name : {"a", "b"}) {
            const QString song =
                testsupport::writeWav(dir, QStringLiteral("%1.wav").arg(name), 0.1);
            player->addFile(song, 60.0);
            lines.append({"Rock", "Set 1", song, "01:00"});
        }
        app = apptest::StartProgram(apptest::WriteShow(dir, "Stage.gdk", lines));
        frame = app->MainFrame();
        frame->CreatePaneContent(Cmd::PaneMediaPlayer);
        // The factory's pointer is empty after one use, so a second pane made through it would get
        // a null player.
        TCMainFrame::playerPaneFactory = nullptr;
        ASSERT_EQ(PanePlayer(), player);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }
    void TearDown() override
    {
        app.reset();
        g_Options.ClearShow();
    }
    void Press(QWidget *target, Qt::Key key)
    {
        target->setFocus();
        QCoreApplication::processEvents();
        // The key goes to the widget that really holds the focus, as a pane may pass it on to a
        // child, and to the frame if none does.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frame, key);
    }

    QTemporaryDir dir;
    FakeMediaPlayer *player = nullptr;
    std::unique_ptr<TCGigdeckApp> app;
    TCMainFrame *frame = nullptr;
};

TEST_F(StageSafetyKeysTest, F7FadesAndF7AgainStopsFromEveryPane)
{
    TCStageSafety &safety = app->Document()->StageSafety();
    const struct
    {
        const char *pane;
        QWidget *widget;
    } panes[] = {{"playlist", g_pView}, {"manager tree", g_pManagerTree}};
    for (const auto &pane : panes) {
        SCOPED_TRACE(pane.pane);
        ASSERT_NE(pane.widget, nullptr);
        // The start always comes from the playlist, so only the focus for F7 differs between
        // passes.
        Press(g_pView, Qt::Key_Return);
        ASSERT_TRUE(player->isPlaying());
        player->advance(1000);
        Press(pane.widget, Qt::Key_F7);
        EXPECT_TRUE(safety.Fade().IsFading());
        // About 100 ms of a 3 s fade: enough to lower the gain, far too short to end the song.
        for (int i = 0; i < 5; ++i) { // the song plays on, the fade's timer steps in real time
            player->advance(20);
            QTest::qWait(20);
        }
        EXPECT_LT(player->fadeGain(), 1.0);
        Press(pane.widget, Qt::Key_F7);
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(player->fadeGain(), 1.0);
        QTest::qWait(350); // clear of the guard for the next start
    }
}

TEST_F(StageSafetyKeysTest, ADoubleTapOnEnterStartsTheSongOnceAndTheStatusBarSaysSo)
{
    Press(g_pView, Qt::Key_Return);
    // No wait in between, so this falls inside the 300 ms guard.
    Press(g_pView, Qt::Key_Return);
    EXPECT_EQ(player->playCount(), 1);
    EXPECT_TRUE(frame->statusBar()->currentMessage().startsWith("Play ignored: the song started"))
        << frame->statusBar()->currentMessage().toStdString();
    QTest::qWait(350);
    Press(g_pView, Qt::Key_P);
    EXPECT_EQ(player->playCount(), 2) << "a play after the guard time restarts the song";
}

} // namespace
