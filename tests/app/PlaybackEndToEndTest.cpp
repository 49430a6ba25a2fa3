#include "AppTestSupport.h"

#include "platform/GstMediaPlayer.h"
#include "playback/PlayerOperations.h"
#include "playback/TCPlayback.h"
#include "playback/TCWMPPaneContainer.h"
#include "res/CommandTable.h"
#include "views/TCGigdeckView.h"

#include <QHash>
#include <QTest>
#include <array>
#include <gtest/gtest.h>

// The whole program plays a set by itself: Enter starts the first song and the engine, on the
// view's own timer, plays the others through the GStreamer player into a fakesink that keeps
// real time. Waits are bounded and generous, for a loaded 2-core machine.

namespace {

constexpr int kSetTimeoutMs = 30000;

class PlaybackEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::FreshStart();
        SetPlayerSinkDescription(QStringLiteral("fakesink sync=true"));
        QList<apptest::ShowLine> lines;
        for (const char *name : {"One.wav", "Two.wav", "Three.wav"}) {
            songs << testsupport::writeWav(dir, QStringLiteral("songs/") + name, 1.0);
            lines.append({"Evening", "Set 1", songs.last(), "00:00"});
        }
        app = apptest::StartProgram(apptest::WriteShow(dir, "Evening.gdk", lines));
        if (!g_pPlayerPane)
            app->Router()->Execute(Cmd::PaneMediaPlayer);
        saved = {g_Options.m_bAutoSongAdvance, g_Options.m_bAutoPlayPlayList,
                 g_Options.m_bAutoRecycle, g_Options.m_bImmediatePlay};
        g_Options.m_bAutoSongAdvance = true;
        g_Options.m_bAutoPlayPlayList = true;
        g_Options.m_bAutoRecycle = false;
        g_Options.m_bImmediatePlay = true;
    }
    void TearDown() override
    {
        if (app && app->Document())
            app->Document()->SetModifiedFlag(false);
        app.reset();
        SetPlayerSinkDescription(QString());
        g_Options.ClearShow();
        g_Options.m_bAutoSongAdvance = saved[0];
        g_Options.m_bAutoPlayPlayList = saved[1];
        g_Options.m_bAutoRecycle = saved[2];
        g_Options.m_bImmediatePlay = saved[3];
    }

    QTemporaryDir dir;
    QStringList songs;
    std::unique_ptr<TCGigdeckApp> app;
    std::array<bool, 4> saved = {};
};

TEST_F(PlaybackEndToEndTest, EnterPlaysTheSetThroughInOrderAndTheViewFollows)
{
    MediaPlayer *player = PanePlayer();
    ASSERT_NE(dynamic_cast<GstMediaPlayer *>(player), nullptr)
        << "needs GStreamer with playbin and the WAV decoder";
    ASSERT_TRUE(g_pView);
    const TCPlayList *playList = g_Options.CurrentPlayList();
    ASSERT_TRUE(playList);
    ASSERT_EQ(playList->m_Songs.size(), 3);
    ASSERT_EQ(g_Options.CurrentSongIndex(), 0);
    TCPlayback &playback = app->Document()->Playback();

    // Each song the player is given, with the view's current row and that row's mark at that
    // moment, and how far each file has played.
    struct Start
    {
        QString url;
        int row;
        int mark;
    };
    QList<Start> starts;
    QHash<QString, double> reached_s;
    auto sample = [&] {
        const QString url = player->url();
        if (url.isEmpty())
            return;
        if (starts.isEmpty() || starts.last().url != url) {
            const int row = g_pView->m_nCurrentRow;
            const bool valid = row >= 0 && row < playList->m_Songs.size();
            starts.append({url, row, valid ? playList->m_Songs.at(row).m_nPlayState : -1});
        }
        reached_s[url] = std::max(reached_s.value(url), player->position());
    };

    QWidget *window = g_pView->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    g_pView->setFocus();
    QTest::keyClick(g_pView, Qt::Key_Return);
    ASSERT_TRUE(playback.m_bPlaying) << "Enter plays the current song";

    const bool ended = QTest::qWaitFor(
        [&] {
            sample();
            return starts.size() == 3 && !playback.m_bPlaying;
        },
        kSetTimeoutMs);
    ASSERT_TRUE(ended) << "songs started: " << starts.size();

    ASSERT_EQ(starts.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(songs.at(i).toStdString());
        EXPECT_EQ(starts.at(i).url, songs.at(i));
        EXPECT_EQ(starts.at(i).row, i) << "the view's current row follows the song";
        EXPECT_EQ(starts.at(i).mark, 2) << "the playing row is marked current";
        EXPECT_GT(reached_s.value(songs.at(i)), 0.5) << "the song was heard, not skipped";
        EXPECT_EQ(playList->m_Songs.at(i).m_strSongTime, "00:01") << "its time was captured";
    }
    // Without Auto Recycle the set stops after its last song, which stays current.
    EXPECT_EQ(g_Options.CurrentSongIndex(), 2);
    EXPECT_EQ(g_pView->m_nCurrentRow, 2);
    EXPECT_EQ(playList->m_Songs.at(1).m_nPlayState, 3) << "the one before is marked previous";
    EXPECT_EQ(player->position(), 0.0);
    EXPECT_TRUE(app->Document()->IsModified()) << "captured times are unsaved changes";
}

// GStreamer starts beside the first show's read, and the player is made only after it: by the
// end of start-up the player must still be there with the show's first song made ready, with
// no key pressed, so that the first Enter sounds at once.
TEST_F(PlaybackEndToEndTest, StartUpLeavesTheFirstSongReadyToPlay)
{
    auto *player = dynamic_cast<GstMediaPlayer *>(PanePlayer());
    ASSERT_NE(player, nullptr) << "needs GStreamer with playbin and the WAV decoder";
    EXPECT_EQ(g_pView->model()->rowCount(), 3) << "the show is in view";
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->isPrepared(songs.at(0)); }, kSetTimeoutMs));
    EXPECT_FALSE(app->Document()->Playback().m_bPlaying);
}

TEST_F(PlaybackEndToEndTest, OpeningAnotherShowStopsTheSongAndStartsOnItsFirstSong)
{
    MediaPlayer *player = PanePlayer();
    ASSERT_NE(player, nullptr);
    TCPlayback &playback = app->Document()->Playback();
    app->Document()->PlayCurrentSong();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->position() > 0.2; }, kSetTimeoutMs));

    QList<apptest::ShowLine> lines;
    for (const char *name : {"A.wav", "B.wav"})
        lines.append({"Late", "Set 2", testsupport::writeWav(dir, name, 1.0), "00:00"});
    app->Document()->SetModifiedFlag(false);
    ASSERT_NE(app->OpenDocumentFile(apptest::WriteShow(dir, "Late.gdk", lines)), nullptr);
    EXPECT_FALSE(player->isPlaying()) << "the old show's song stopped";
    EXPECT_FALSE(playback.m_bPlaying);
    QTest::qWait(1500); // past where the old song would have ended
    EXPECT_EQ(g_Options.CurrentSongIndex(), 0) << "the new show waits on its first song";
    EXPECT_FALSE(playback.m_bPlaying);
}

} // namespace
