/*
 * Presses Play, Stop, Pause and the fade commands through one command map and checks what reaches
 * the fake player. The engine (TCPlayback) and the stage safety on top of it share that player,
 * the host and the global g_Options, which is filled before each test and cleared after it. Time
 * passes only in Pass(), which moves the player, the fade's clock and the engine's tick together,
 * so results are exact to the step. A test that changes the song or an option does so in
 * g_Options, and the commands that follow pick it up.
 */
#include "QuietPlaybackHost.h"
#include "commands/CommandTarget.h"
#include "model/TCOptions.h"
#include "playback/FakeMediaPlayer.h"
#include "playback/PlaybackCommands.h"
#include "playback/TCPlayback.h"
#include "playback/TCStageSafety.h"
#include "res/CommandTable.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Fades and the double-start guard on the fake player's virtual clock, driven through the
// document's command map as the keys drive it.

namespace {

// Keeps each time cell update as "row text", so that the updates of two runs can be compared as
// lists. A prompt is always accepted with the preset answer; a bad answer must therefore be turned
// down by the command itself, not by a cancelled prompt.
class Host : public QuietPlaybackHost
{
public:
    void SetSongTimeCell(int row, const QString &text) override
    {
        timeCells.append(QStringLiteral("%1 %2").arg(row).arg(text));
    }
    bool PromptText(int, const QString &, const QString &, QString &text) override
    {
        text = answer;
        return true;
    }

    QStringList timeCells;
    QString answer;
};

class StageSafetyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        host.player = &player;
        g_Options.ClearShow();
        g_Options.m_bAutoSongAdvance = true;
        g_Options.m_bAutoPlayPlayList = false;
        g_Options.m_nFadeTimeSeconds = 3;
        g_Options.m_bFadeOnStop = false;
        g_Options.m_nStartGuardMs = 300;
        TCPlayList playList;
        // The files hold only a few bytes; the lengths come from the fake player, which knows each
        // song by the same full path. The 1 s song is for tests that need a song to end.
        for (const auto &[name, seconds] :
             {std::pair{"one.wav", 20.0}, {"two.wav", 20.0}, {"short.wav", 1.0}}) {
            TCPlayListItem song;
            song.m_strFolder = dir.path() + QLatin1Char('/');
            song.m_strFileName = QString::fromLatin1(name);
            testsupport::writeFile(dir, song.m_strFileName, "media");
            player.addFile(song.m_strFolder + song.m_strFileName, seconds);
            playList.m_Songs.append(song);
        }
        TCPlayGroups group;
        group.m_PlayLists.append(playList);
        g_Options.m_Groups.append(group);

        playback = std::make_unique<TCPlayback>(host);
        safety = std::make_unique<TCStageSafety>(
            *playback, host, [this](const QString &text) { notices.append(text); },
            [this] { return now; });
        // Both sets of commands go into one map, the engine's first and the safety's on top, so
        // Play and Stop run here with the guard and the fade in effect.
        InstallPlaybackCommands(map, *playback);
        safety->InstallCommands(map);
    }
    void TearDown() override
    {
        // The safety object was built on a reference to the engine, so it goes first.
        safety.reset();
        playback.reset();
        g_Options.ClearShow();
    }

    // A failed ASSERT leaves only this function; the test itself runs on.
    void Run(int id) { ASSERT_TRUE(map.Invoke(id)) << id; }
    // Real time for the player, the fade's clock and the engine's 300 ms tick together.
    void Pass(int ms)
    {
        // Time moves in whole steps, so a span that is no multiple of kStepMs is rounded up. The
        // rest in sinceTick carries over to the next call: Pass(200) and then Pass(100) give one
        // tick, not none.
        for (int t = 0; t < ms; t += TCFadeController::kStepMs) {
            player.advance(TCFadeController::kStepMs);
            now += TCFadeController::kStepMs;
            safety->Fade().Step();
            sinceTick += TCFadeController::kStepMs;
            if (sinceTick >= 300) {
                sinceTick = 0;
                playback->OnPlaybackTick();
            }
        }
    }
    // The 500 ms carry the song past the 300 ms guard and at least one engine tick, so a Play
    // right after this counts as a new start.
    void PlaySong(int index)
    {
        g_Options.SetCurrentSongIndex(index);
        Run(Cmd::Play);
        Pass(500);
    }

    QTemporaryDir dir;
    FakeMediaPlayer player;
    Host host;
    std::unique_ptr<TCPlayback> playback;
    std::unique_ptr<TCStageSafety> safety;
    CommandMap map;
    qint64 now = 1000;
    int sinceTick = 0;
    QStringList notices;
};

TEST_F(StageSafetyTest, FadeIsSmoothKeepsTheVolumeAndEndsAsStopDoes)
{
    // What a plain Stop does at this point, for comparison.
    player.setVolume(80);
    PlaySong(0);
    player.clearCalls();
    host.timeCells.clear();
    Run(Cmd::Stop);
    const QStringList stopCalls = player.calls();
    const QStringList stopCells = host.timeCells;

    PlaySong(0);
    player.clearCalls();
    host.timeCells.clear();
    // Earlier gains stay out of the comparison below, which looks only at those set from here on.
    const qsizetype gainsBefore = player.fadeGains().size();
    Run(Cmd::FadeOutAndStop);
    EXPECT_TRUE(safety->Fade().IsFading());
    Pass(2990);
    EXPECT_TRUE(player.isPlaying()) << "ends at the fade time, not before";
    Pass(20);
    EXPECT_FALSE(player.isPlaying());

    const QList<double> gains = player.fadeGains().mid(gainsBefore);
    ASSERT_GE(gains.size(), 300) << "at least 100 steps a second over 3 s";
    // The last entry is left out because it is the jump back to 1.0, which would break the falling
    // order. An even fade in 300 steps drops about 0.0033 each time, well under the limit.
    for (qsizetype i = 1; i + 1 < gains.size(); ++i) {
        EXPECT_LT(gains[i], gains[i - 1]) << i;
        EXPECT_LE(gains[i - 1] - gains[i], 0.01) << "no step larger than 1 %: " << i;
    }
    EXPECT_EQ(gains.last(), 1.0) << "the gain comes back once stopped";
    EXPECT_EQ(player.volume(), 80) << "the volume setting is never touched";
    EXPECT_EQ(player.volumes(), QList<int>{80});

    // Exactly as Stop: the same player calls, the same flags, the song's time refreshed.
    EXPECT_EQ(player.calls(), stopCalls);
    EXPECT_EQ(host.timeCells, stopCells);
    EXPECT_FALSE(playback->m_bPlaying);
    EXPECT_EQ(playback->m_nLastLyricIndex, -1);
    EXPECT_FALSE(safety->Fade().IsFading());
}

TEST_F(StageSafetyTest, SecondPressStopsAtOnceAndFadeOnStopFadesStop)
{
    PlaySong(0);
    Run(Cmd::FadeOutAndStop);
    Pass(1000);
    // 1000 of 3000 ms are gone, which leaves two thirds of the level.
    EXPECT_NEAR(player.fadeGain(), 2.0 / 3.0, 0.01);
    Run(Cmd::FadeOutAndStop);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(safety->Fade().IsFading());
    EXPECT_EQ(player.fadeGain(), 1.0);

    // "FadeOnStop" off: Stop stops at once.
    PlaySong(0);
    Run(Cmd::Stop);
    EXPECT_FALSE(player.isPlaying());

    // On: Stop fades; Stop again during the fade stops at once.
    Run(Cmd::FadeOnStop);
    EXPECT_TRUE(g_Options.m_bFadeOnStop);
    CommandUI ui(Cmd::FadeOnStop);
    map.Update(ui);
    EXPECT_TRUE(ui.m_bChecked);
    PlaySong(0);
    Run(Cmd::Stop);
    Pass(500);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_LT(player.fadeGain(), 1.0);
    Run(Cmd::Stop);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.fadeGain(), 1.0);

    // Measuring song times takes the player over: the fade gives way instead of stopping it.
    PlaySong(0);
    Run(Cmd::FadeOutAndStop);
    Pass(500);
    Run(Cmd::RefreshPlaylistTimes);
    Pass(20);
    EXPECT_FALSE(safety->Fade().IsFading());
    EXPECT_EQ(player.fadeGain(), 1.0);
    // Ends the measuring, so the next PlaySong starts from an engine at rest.
    playback->Cancel();

    // With nothing playing, or a fade time of 0, both stop at once.
    g_Options.m_nFadeTimeSeconds = 0;
    PlaySong(0);
    Run(Cmd::FadeOutAndStop);
    EXPECT_FALSE(player.isPlaying());
    Run(Cmd::FadeOutAndStop);
    EXPECT_FALSE(safety->Fade().IsFading());
}

TEST_F(StageSafetyTest, PauseHoldsTheFadeAndAStartOrTheSongsEndEndsIt)
{
    PlaySong(0);
    Run(Cmd::FadeOutAndStop);
    Pass(1500);
    Run(Cmd::PauseContinue);
    const double held = player.fadeGain();
    // The pause outlasts the whole 3 s fade: if paused time counted, the fade would be over by
    // now. Held at 1500 ms, the gain is about a half.
    Pass(5000);
    EXPECT_EQ(player.fadeGain(), held);
    EXPECT_TRUE(safety->Fade().IsFading());
    Run(Cmd::PauseContinue);
    Pass(1000);
    EXPECT_LT(player.fadeGain(), held);
    EXPECT_TRUE(player.isPlaying());

    // Another song started during the fade plays at full level and is not faded.
    Pass(400); // clear of the guard
    // 1500 + 1000 + 400 ms of the fade have run, so it still has about 100 ms to go when the new
    // song starts. The 4000 ms below would expose a fade left running, since it would stop the
    // song.
    g_Options.SetCurrentSongIndex(1);
    Run(Cmd::Play);
    EXPECT_FALSE(safety->Fade().IsFading());
    EXPECT_EQ(player.fadeGain(), 1.0);
    Pass(4000);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.fadeGain(), 1.0);

    // A song that ends while it fades: auto play starts the next one at full level.
    g_Options.m_bAutoPlayPlayList = true;
    PlaySong(2);
    // 500 ms of the short song are left against a 3 s fade, so the song ends first, with the gain
    // still near 5/6.
    Run(Cmd::FadeOutAndStop);
    Pass(1500);
    EXPECT_FALSE(safety->Fade().IsFading());
    EXPECT_EQ(player.fadeGain(), 1.0);
}

TEST_F(StageSafetyTest, GuardIgnoresASecondPlayOfTheSameSongJustStarted)
{
    struct Case
    {
        const char *what;
        int guardMs;
        int afterMs;
        bool changeSong;
        bool stopBetween;
        bool restarts;
    };
    // 290 and 310 ms sit on either side of the 300 ms guard. A guard of 0 lets even a 10 ms bounce
    // through, and a different song or a Stop in between makes the second Play a real start.
    const Case cases[] = {
        {"bounce within the guard", 300, 100, false, false, false},
        {"just inside", 300, 290, false, false, false},
        {"after the guard", 300, 310, false, false, true},
        {"guard off", 0, 10, false, false, true},
        {"another song", 300, 100, true, false, true},
        {"stopped in between", 300, 100, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        notices.clear();
        g_Options.m_nStartGuardMs = c.guardMs;
        g_Options.SetCurrentSongIndex(0);
        Run(Cmd::Play);
        Pass(c.afterMs);
        if (c.stopBetween)
            Run(Cmd::Stop);
        if (c.changeSong)
            g_Options.SetCurrentSongIndex(1);
        // Counted after the optional Stop and song change, so the difference comes from the second
        // Play alone.
        const int plays = player.playCount();
        Run(Cmd::Play);
        EXPECT_EQ(player.playCount(), plays + (c.restarts ? 1 : 0));
        EXPECT_EQ(notices.size(), c.restarts ? 0 : 1);
        if (!c.restarts) {
            // value(0) gives an empty string when no notice came, so the check fails without an
            // out-of-range access.
            EXPECT_EQ(notices.value(0),
                      QStringLiteral("Play ignored: the song started %1 ms ago").arg(c.afterMs));
            EXPECT_TRUE(player.isPlaying());
        }
        Run(Cmd::Stop);
        // Longer than the longest guard in the table, so one case's start cannot block the first
        // Play of the next.
        Pass(400);
    }
}

TEST_F(StageSafetyTest, GuardCountsTheEnginesStartsAndPromptsKeepNegativeOut)
{
    // The engine moves on to "one.wav" by itself; a Play just after it is a double start.
    g_Options.m_bAutoPlayPlayList = true;
    // Song 2 is the last in the list; recycling is what takes the engine from it back to song 0.
    g_Options.m_bAutoRecycle = true;
    PlaySong(2);
    const int plays = player.playCount();
    // The short song ends and the next tick starts song 0.
    for (int i = 0; i < 100 && player.playCount() == plays; ++i)
        Pass(10);
    // The short song had 500 ms left and a tick follows within 300 ms, so the loop's limit of 1000
    // ms is enough. Its 10 ms passes stop it right at the start, which puts the Play below well
    // inside the guard.
    ASSERT_EQ(player.playCount(), plays + 1);
    ASSERT_EQ(g_Options.CurrentSongIndex(), 0);
    Pass(10);
    Run(Cmd::Play);
    EXPECT_EQ(player.playCount(), plays + 1);
    EXPECT_EQ(notices.size(), 1);

    // The rows run in order and build on each other: "-2" and "seconds" are refused, so the 5 from
    // the first row stays. Zero is a valid guard time, spaces around a number are ignored, and
    // "250ms" is read as 250.
    const struct
    {
        int id;
        int *option;
        const char *answer;
        int expected;
    } prompts[] = {
        {Cmd::FadeTime, &g_Options.m_nFadeTimeSeconds, "5", 5},
        {Cmd::FadeTime, &g_Options.m_nFadeTimeSeconds, "-2", 5},
        {Cmd::FadeTime, &g_Options.m_nFadeTimeSeconds, "seconds", 5},
        {Cmd::StartGuardTime, &g_Options.m_nStartGuardMs, " 0 ", 0},
        {Cmd::StartGuardTime, &g_Options.m_nStartGuardMs, "250ms", 250},
    };
    for (const auto &p : prompts) {
        host.answer = QString::fromLatin1(p.answer);
        Run(p.id);
        EXPECT_EQ(*p.option, p.expected) << p.answer;
    }
}

} // namespace
