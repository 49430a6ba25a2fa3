/*
 * Plays whole shows through TCPlayback without sound or real waiting. A test builds a show in the
 * global g_Options, gives commands, and lets Tick() move the player's clock before it calls
 * OnPlaybackTick(), so the engine sees the player as it stands at the end of each step. Outcomes
 * are read from the engine's flags, the songs in g_Options, the player's recorded calls,
 * RecordingHost, and the information pane that the fixture creates for each test. Parameterized
 * suites run one scenario over several option sets, and derived fixtures add the lyric and
 * on-stage scenarios.
 */
#include "commands/CommandTarget.h"
#include "infopane/TCGeneralReportsTab.h"
#include "model/TCOptions.h"
#include "playback/FakeMediaPlayer.h"
#include "playback/PlaybackCommands.h"
#include "playback/PlaybackHost.h"
#include "playback/TCPlayback.h"
#include "res/CommandTable.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The playback commands, the engine tick, song times and the lyric display, driven on the
// fake player's virtual clock with a host that records what reaches the view and the frame.

namespace {

// What RegisterFile() makes of a song. A Corrupt file is on disk, so its status becomes "Found"
// and only the player's failure stops it; a Missing one is already reported when Play looks for
// it.
enum class Kind { Playable, Missing, Corrupt };

// The defaults make {"a1.wav"} a playable song of one second. The length reaches the player for
// Playable songs only.
struct Song
{
    QString name;
    double seconds = 1.0;
    Kind kind = Kind::Playable;
};
using Show = QList<QList<QList<Song>>>; // groups of playlists of songs

// Lists keep the order of the engine's calls, and counters just their number. The repeat marks and
// the prompt answer are plain fields, so a test can set what the engine will read as well as check
// what it wrote.
class RecordingHost : public PlaybackHost
{
public:
    MediaPlayer *Player() override { return player; }
    void SetRowTexts(int row, const TCPlayListItem &) override { rowsWritten.append(row); }
    void SetSongTimeCell(int row, const QString &text) override
    {
        timeCells.append(QStringLiteral("%1 %2").arg(row).arg(text));
    }
    void RefreshPlayMarks() override { ++playMarkRefreshes; }
    void ShowPlaylist(int group, int playList) override
    {
        shownPlaylists.append(QStringLiteral("%1/%2").arg(group).arg(playList));
    }
    void FocusPlaylistView() override { ++focusRequests; }
    int GetRepeatStartTime() override { return repeatStart; }
    int GetRepeatEndTime() override { return repeatEnd; }
    void SetRepeatStartTime(int seconds) override { repeatStart = seconds; }
    void SetRepeatEndTime(int seconds) override { repeatEnd = seconds; }
    // The offered text is recorded before the answer replaces it, so an entry ends with the value
    // the prompt opened with, such as 15 for the latency. A refusal leaves the text untouched.
    bool PromptText(int mode, const QString &line1, const QString &line2, QString &text) override
    {
        prompts.append(QStringLiteral("%1|%2|%3|%4").arg(mode).arg(line1, line2, text));
        if (!promptAccepts)
            return false;
        text = promptAnswer;
        return true;
    }
    void SetLatencyPropertyText(const QString &text) override { latencyText = text; }
    void MarkModified() override { ++modifiedMarks; }

    // Not owned. SetUp() points it at the fixture's player, and a test sets it to null to run the
    // engine with no player.
    MediaPlayer *player = nullptr;
    QList<int> rowsWritten;
    QStringList timeCells;
    int playMarkRefreshes = 0;
    QStringList shownPlaylists;
    int focusRequests = 0;
    int repeatStart = 0;
    int repeatEnd = 0;
    QStringList prompts;
    bool promptAccepts = true;
    QString promptAnswer;
    QString latencyText;
    int modifiedMarks = 0;
};

class PlaybackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        host.player = &player;
        // g_Options is global and outlives the test, so the show is emptied and the options get
        // fixed values. Expected numbers rest on them: 15 s between songs in the totals, jumps of
        // 2 s and volume steps of 5.
        g_Options.ClearShow();
        g_Options.m_bAutoSongAdvance = true;
        g_Options.m_bAutoPlayPlayList = false;
        g_Options.m_bAutoRecycle = false;
        g_Options.m_bWhiteOnBlack = true;
        g_Options.m_crText = Rgb(255, 255, 255);
        g_Options.m_nFFFRTimeStep = 2;
        g_Options.m_nVolumeStep = 5;
        g_Options.m_nSongLatencySeconds = 15;
        g_Options.m_nNumberLyricLines = 2;
        m_paneParent = std::make_unique<QWidget>();
        // Needed before the test body, because PaneText() uses Instance() without checking it for
        // null.
        ASSERT_NE(TCGeneralReportsTab::Create(m_paneParent.get()), nullptr);
    }
    void TearDown() override
    {
        m_paneParent.reset(); // takes the information pane with it
        g_Options.ClearShow();
    }

    // Builds the show in g_Options; playable and corrupt files exist on disk, missing ones
    // do not. The current group, playlist and songs are all 0.
    void MakeShow(const Show &show)
    {
        // Groups are appended to what g_Options already holds. A second call in the same test
        // needs ClearShow() first, or the new show would follow the old one.
        for (const auto &playLists : show) {
            TCPlayGroups group;
            for (const auto &songs : playLists) {
                TCPlayList playList;
                playList.m_strName = QStringLiteral("Set %1").arg(g_Options.m_Groups.size());
                for (const Song &spec : songs) {
                    TCPlayListItem song;
                    song.m_strFolder = m_dir.path() + QLatin1Char('/');
                    song.m_strFileName = spec.name;
                    RegisterFile(spec);
                    playList.m_Songs.append(song);
                }
                group.m_PlayLists.append(playList);
            }
            g_Options.m_Groups.append(group);
        }
    }
    // Sets up both sides of a song: the file on disk and the player's answer for that path.
    // PathOf() has to give the same text as the folder and name stored by MakeShow(), or the
    // player would be asked for a path it was never told about.
    void RegisterFile(const Song &spec)
    {
        const QString path = PathOf(spec.name);
        switch (spec.kind) {
        case Kind::Playable:
            testsupport::writeFile(m_dir, spec.name, "media");
            player.addFile(path, spec.seconds);
            break;
        case Kind::Corrupt:
            testsupport::writeFile(m_dir, spec.name, "not media");
            player.addCorrupt(path);
            break;
        case Kind::Missing:
            player.addMissing(path);
            break;
        }
    }
    QString PathOf(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }
    TCPlayListItem &SongAt(int g, int p, int s)
    {
        return g_Options.m_Groups[g].m_PlayLists[p].m_Songs[s];
    }
    // The group and playlist are chosen before the song index, since each playlist carries its own
    // m_nCurrentSong.
    void SetCurrent(int g, int p, int s)
    {
        g_Options.m_nCurrentGroup = g;
        g_Options.m_nCurrentPlayList = p;
        g_Options.SetCurrentSongIndex(s);
    }
    QString Current() const
    {
        return QStringLiteral("%1/%2/%3")
            .arg(g_Options.m_nCurrentGroup)
            .arg(g_Options.m_nCurrentPlayList)
            .arg(g_Options.CurrentSongIndex());
    }
    // One engine tick after `ms` of virtual time.
    void Tick(int ms = 300)
    {
        // An end reached inside advance() can get to the engine through the player's end listener,
        // before OnPlaybackTick() runs.
        player.advance(ms);
        playback.OnPlaybackTick();
    }
    // Each round takes Tick()'s default of 300 ms, so Ticks(4) is 1.2 s, just past the end of a
    // one-second song.
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            Tick();
    }
    // The file names the player was given, in order.
    QStringList LoadedNames() const
    {
        QStringList names;
        // The extra 1 drops the slash after the folder. A file loaded twice is listed twice, which
        // is how a recycling set shows.
        for (const QString &path : player.loads())
            names.append(path.mid(m_dir.path().size() + 1));
        return names;
    }
    // The newest recorded call with this prefix, or a null string when there is none. Comparing
    // with QString() therefore asserts that no such call was made since the last clearCalls().
    QString LastCall(const QString &prefix) const
    {
        QString last;
        for (const QString &call : player.calls())
            if (call.startsWith(prefix))
                last = call;
        return last;
    }
    static QString PaneText() { return TCGeneralReportsTab::Instance()->toPlainText(); }

    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_paneParent;
    // Members are destroyed in reverse order: the engine first, then the host it was given, then
    // the player the host points to. Reordering these three could leave the engine with a host
    // that is already gone.
    FakeMediaPlayer player;
    RecordingHost host;
    TCPlayback playback{host};
};

// Three playlists: two in group 0, one in group 1; every song lasts one second.
const Show kThreeSets = {{{{"a1.wav"}, {"a2.wav"}}, {{"b1.wav"}}}, {{{"c1.wav"}}}};

// One setting of the three options and the run it should give. A run that ends may load nothing
// beyond played and must stop at finalCurrent; an endless one must load more, and its finalCurrent
// is not looked at.
struct AutoCase
{
    bool advance, autoPlay, recycle;
    int startSong;
    QStringList played; // the first loads, in order
    QString finalCurrent;
    bool endless;
};

class AutoOptionsTest : public PlaybackTest, public ::testing::WithParamInterface<AutoCase>
{
};

TEST_P(AutoOptionsTest, SetPlaysAsTheAutoOptionsSay)
{
    const AutoCase &c = GetParam();
    MakeShow(kThreeSets);
    g_Options.m_bAutoSongAdvance = c.advance;
    g_Options.m_bAutoPlayPlayList = c.autoPlay;
    g_Options.m_bAutoRecycle = c.recycle;
    SetCurrent(0, 0, c.startSong);

    playback.PlayCurrentSong();
    Ticks(40); // 12 s of virtual time: far more than a non-recycling run needs

    const QStringList loaded = LoadedNames();
    ASSERT_GE(loaded.size(), c.played.size()) << loaded.join(' ').toStdString();
    // Only the beginning is compared, because the total of an endless run depends on how many
    // songs fit into the time.
    EXPECT_EQ(loaded.mid(0, c.played.size()), c.played) << loaded.join(' ').toStdString();
    if (c.endless) {
        EXPECT_GT(loaded.size(), c.played.size()) << "recycling goes on without end";
        EXPECT_TRUE(playback.m_bPlaying);
    } else {
        EXPECT_EQ(loaded.size(), c.played.size()) << loaded.join(' ').toStdString();
        EXPECT_EQ(Current(), c.finalCurrent);
        EXPECT_FALSE(playback.m_bPlaying);
    }
}

// With advance alone, a1 plays and the selection moves to 0/0/1 and waits. Auto play lets a2
// follow, and recycle on top of it carries on through b1 and c1 back to a1. With advance off, the
// other two options have no effect.
INSTANTIATE_TEST_SUITE_P(
    Combinations, AutoOptionsTest,
    ::testing::Values(AutoCase{false, true, true, 0, {"a1.wav"}, "0/0/0", false},
                      AutoCase{true, false, false, 0, {"a1.wav"}, "0/0/1", false},
                      AutoCase{true, false, false, 1, {"a2.wav"}, "0/0/1", false},
                      // The next playlist is shown and waits for Play.
                      AutoCase{true, false, true, 1, {"a2.wav"}, "0/1/0", false},
                      AutoCase{true, true, false, 0, {"a1.wav", "a2.wav"}, "0/0/1", false},
                      AutoCase{true,
                               true,
                               true,
                               0,
                               {"a1.wav", "a2.wav", "b1.wav", "c1.wav", "a1.wav", "a2.wav"},
                               {},
                               true}),
    [](const auto &info) {
        // Builds names such as AdvanceAutoPlayFrom0. The start song is part of the name because
        // two cases share the same options, and gtest needs each name to be unique.
        const AutoCase &c = info.param;
        return std::string(c.advance ? "Advance" : "NoAdvance") + (c.autoPlay ? "AutoPlay" : "") +
               (c.recycle ? "Recycle" : "") + "From" + std::to_string(c.startSong);
    });

TEST_F(PlaybackTest, RecyclingResetsTheEndedPlaylistAndNeverWaitsForTheLatency)
{
    MakeShow(kThreeSets);
    g_Options.m_bAutoPlayPlayList = true;
    g_Options.m_bAutoRecycle = true;
    // a2 is the last song of its playlist. The ticks of 300 and 800 ms take it past its one
    // second, and b1 has to be loaded by then although the latency option stands at 15 s.
    SetCurrent(0, 0, 1);
    playback.PlayCurrentSong();
    Tick();    // seen moving
    Tick(800); // past the end: the next playlist starts in this very tick
    EXPECT_EQ(LoadedNames(), QStringList({"a2.wav", "b1.wav"}));
    EXPECT_EQ(g_Options.m_Groups[0].m_PlayLists[0].m_nCurrentSong, 0)
        << "the ended playlist starts from its first song next time";
    EXPECT_EQ(host.shownPlaylists.last(), "0/1");
}

// The marks are whole seconds within the song. The label becomes part of the gtest name, so it has
// to be unique and without spaces.
struct RepeatCase
{
    const char *label;
    bool autoPlay;
    int start, end;
    bool loops;
};

class RepeatLoopTest : public PlaybackTest, public ::testing::WithParamInterface<RepeatCase>
{
};

TEST_P(RepeatLoopTest, LoopsOnlyWithAutoPlayAndAnEndMark)
{
    const RepeatCase &c = GetParam();
    MakeShow({{{{"song.wav", 10.0}}}});
    // With advance off and a single song, nothing can follow the song, so m_bPlaying alone tells a
    // loop from an end.
    g_Options.m_bAutoSongAdvance = false;
    g_Options.m_bAutoPlayPlayList = c.autoPlay;
    host.repeatStart = c.start;
    host.repeatEnd = c.end;

    playback.PlayCurrentSong();
    Ticks(60); // 18 s: a ten-second song has ended unless it loops

    const QString jump = QStringLiteral("setPosition %1").arg(c.start);
    if (c.loops) {
        EXPECT_TRUE(playback.m_bPlaying) << "a loop never ends the song";
        // Two jumps show that the loop repeats: a round from 1 to 3 lasts about 2 s, so 18 s hold
        // several. In StartAfterEnd each jump lands on 5, beyond the end mark 3, and still has to
        // recur.
        EXPECT_GE(player.calls().count(jump), 2) << player.calls().join(' ').toStdString();
    } else {
        EXPECT_FALSE(playback.m_bPlaying);
        EXPECT_EQ(LastCall("setPosition"), QString());
    }
}

// An end mark of 0 means no loop even when a start mark is set. An end mark of 20 is never reached
// in a ten-second song, which therefore ends as usual.
INSTANTIATE_TEST_SUITE_P(Marks, RepeatLoopTest,
                         ::testing::Values(RepeatCase{"EndMarkZeroIsOff", true, 3, 0, false},
                                           RepeatCase{"NeedsAutoPlay", false, 1, 3, false},
                                           RepeatCase{"EndBeyondTheSong", true, 1, 20, false},
                                           RepeatCase{"Loops", true, 1, 3, true},
                                           RepeatCase{"StartAfterEnd", true, 5, 3, true}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(PlaybackTest, SongEndsOnlyAfterItsPositionHasMoved)
{
    MakeShow({{{{"a.wav", 10.0}, {"b.wav", 10.0}}}});
    player.setLoadDelay(1000); // the position stays 0.0 while the file opens
    playback.PlayCurrentSong();
    // Three ticks make 900 ms, still within the 1000 ms of opening. Two more make 1500 ms, so the
    // song has played for about half a second and counts as started.
    Ticks(3);
    EXPECT_TRUE(playback.m_bPlaying);
    EXPECT_FALSE(playback.m_bSongStarted) << "0.0 before the start is not the end";
    Ticks(2);
    ASSERT_TRUE(playback.m_bSongStarted);

    // A reverse to exactly 0.0 reads as the end, as the player reports its end that way.
    playback.FastReverse();
    // No time passes, so the engine sees exactly 0.0 before playing on could raise it. The song
    // has already started, which makes this the end, and auto advance selects b.
    Tick(0);
    EXPECT_FALSE(playback.m_bPlaying);
    EXPECT_EQ(Current(), "0/0/1");
}

TEST_F(PlaybackTest, FastForwardAndReverseStopAtTheirLimits)
{
    MakeShow({{{{"ten.wav", 10.0}, {"unknown.wav", 0.0}}}});
    struct Case
    {
        const char *label;
        int song; // -1: nothing loaded
        int step;
        double from;
        bool forward;
        QString sent;
    };
    // The targets are worked out as 3 + 2 = 5, 9 + 2 = 11 cut to the length 10, and 1 - 2 raised
    // to 0. An unknown length reads 0.0 and still acts as the upper limit, so a step forward from
    // 3 lands on 0. With nothing loaded the limit is 10000, hence the step of 20000 to reach it.
    const Case cases[] = {
        {"forward within the song", 0, 2, 3.0, true, "setPosition 5"},
        {"forward stops at the length", 0, 2, 9.0, true, "setPosition 10"},
        {"no media: at most 10000 s", -1, 20000, 0.0, true, "setPosition 10000"},
        {"length unknown: goes to 0.0", 1, 2, 3.0, true, "setPosition 0"},
        {"reverse stops at 0.0", 0, 2, 1.0, false, "setPosition 0"},
    };
    for (const Case &c : cases) {
        if (c.song >= 0) {
            SetCurrent(0, 0, c.song);
            playback.PlayCurrentSong();
            Tick(int(c.from * 1000));
        } else {
            player.load(QString());
        }
        player.clearCalls();
        g_Options.m_nFFFRTimeStep = c.step;
        c.forward ? playback.FastForward() : playback.FastReverse();
        EXPECT_EQ(LastCall("setPosition"), c.sent) << c.label;
        playback.Stop();
    }
}

TEST_F(PlaybackTest, VolumeStepsAreNotClamped)
{
    playback.VolumeUp();
    EXPECT_EQ(player.volumes(), QList<int>({105})) << "100 + 5 is sent as it is";
    g_Options.m_nVolumeStep = 30;
    // The player still reads 100 after being sent 105. Stepping down by 30 from there gives 70;
    // from the value last sent it would be 75.
    playback.VolumeDown();
    EXPECT_EQ(player.volumes().last(), 70) << "from what the player reads back (100)";

    host.player = nullptr;
    playback.VolumeUp(); // no player: nothing, and nothing breaks
    EXPECT_EQ(player.volumes().size(), 2);
}

TEST_F(PlaybackTest, MeasuringTakesOneEntryPerTickSilently)
{
    // The lengths show that fractions are cut: 3725.4 s becomes 01:02:05 and 59.9 s becomes 00:59.
    // The missing song counts as zero but keeps its place in the total: 3725 + 0 + 59 s and two
    // gaps of 15 s make 3814 s, or 01:03:34.
    MakeShow({{{{"long.wav", 3725.4}, {"gone.wav", 0, Kind::Missing}, {"short.wav", 59.9}},
               {{"other.wav", 30.0}}}});
    SongAt(0, 1, 0).m_strSongTime = QStringLiteral("09:09");
    player.setVolume(80);
    player.clearCalls();

    playback.StartMeasuringSongTimes(false);
    EXPECT_EQ(player.volume(), 0) << "measuring plays every file: the output is muted";
    // The step is applied to the volume from before the muting, 80 + 5, and is sent only when
    // measuring ends. Sending it at once would make the measured files audible.
    playback.VolumeUp(); // heard once measuring is over
    // Three songs take three ticks, the missing one included, and the third tick also ends the
    // measuring.
    for (unsigned expected = 1; expected <= 3; ++expected) {
        Tick();
        EXPECT_EQ(playback.m_nMeasureIndex, expected);
    }

    EXPECT_FALSE(playback.m_bMeasuringSongTimes);
    EXPECT_EQ(SongAt(0, 0, 0).m_strSongTime, "01:02:05");
    EXPECT_EQ(SongAt(0, 0, 1).m_strSongTime, "00:00");
    EXPECT_EQ(SongAt(0, 0, 2).m_strSongTime, "00:59");
    EXPECT_EQ(g_Options.m_Groups[0].m_PlayLists[0].m_strTotalTime, "01:03:34");
    EXPECT_EQ(SongAt(0, 1, 0).m_strSongTime, "09:09") << "only the current playlist";
    EXPECT_EQ(host.shownPlaylists.last(), "0/0");
    EXPECT_TRUE(PaneText().contains("Calculating times for song \"gone.wav\": 00:00"));
    EXPECT_TRUE(PaneText().contains("Calculating times for song \"long.wav\": 01:02:05"));
    // The leading 80 is the test's own setVolume(): clearCalls() does not empty volumes().
    EXPECT_EQ(player.volumes(), QList<int>({80, 0, 85}))
        << "the volume comes back, with the step taken meanwhile";
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(PlaybackTest, MeasuringAllWaitsForLengthsAndRecomputesEveryTotal)
{
    MakeShow({{{{"a.wav", 60.0}}, {{"b.wav", 120.0}, {"c.wav", 180.0}}}});
    // At 300 ms a tick, a length hidden for 500 ms is there at the second tick, so twelve ticks
    // are ample for three files.
    player.setLoadDelay(500); // the length shows a tick or two after the load
    playback.StartMeasuringSongTimes(true);
    Ticks(12);
    ASSERT_FALSE(playback.m_bMeasuringSongTimes);
    EXPECT_EQ(SongAt(0, 0, 0).m_strSongTime, "01:00");
    EXPECT_EQ(SongAt(0, 1, 1).m_strSongTime, "03:00");
    EXPECT_EQ(g_Options.m_Groups[0].m_PlayLists[0].m_strTotalTime, "01:00");
    // 120 + 180 s and one gap of 15 s make 315 s. The first playlist has a single song and so no
    // gap in its total.
    EXPECT_EQ(g_Options.m_Groups[0].m_PlayLists[1].m_strTotalTime, "05:15");
}

TEST_F(PlaybackTest, CancelKeepsTheOldTimesStopsTheMeasuredFileAndGivesTheSoundBack)
{
    MakeShow({{{{"a.wav", 60.0}, {"b.wav", 120.0}}}});
    SongAt(0, 0, 0).m_strSongTime = QStringLiteral("07:07");
    // No length is known yet when Cancel() comes after 600 ms. The 30 ticks that follow it make 9
    // s, longer than the opening takes, so a file left running would begin to play and a late
    // result would overwrite 07:07.
    player.setLoadDelay(5000);
    playback.StartMeasuringSongTimes(false);
    Ticks(2);
    ASSERT_TRUE(player.isPlaying()) << "the file being measured plays, muted";

    playback.Cancel();
    Ticks(30);
    EXPECT_FALSE(playback.m_bMeasuringSongTimes);
    EXPECT_EQ(SongAt(0, 0, 0).m_strSongTime, "07:07");
    EXPECT_FALSE(player.isPlaying()) << "no blast of the measured file";
    EXPECT_EQ(player.volume(), 100);
}

struct UnplayableCase
{
    int loadDelayMs; // 0: the failure shows at once; else while the engine waits for the start
};

class UnplayableFileTest : public PlaybackTest, public ::testing::WithParamInterface<UnplayableCase>
{
};

TEST_P(UnplayableFileTest, FileThatCannotPlayIsReportedAndTheSetMovesOn)
{
    MakeShow({{{{"broken.wav", 0, Kind::Corrupt}, {"next.wav", 1.0}}}});
    g_Options.m_bAutoPlayPlayList = true;
    player.setLoadDelay(GetParam().loadDelayMs);

    playback.PlayCurrentSong();
    EXPECT_EQ(SongAt(0, 0, 0).m_strStatus, "Found") << "the file is there";
    // The delayed failure shows at 600 ms, the second tick; the immediate one is there from the
    // start. Four ticks cover both and leave next.wav loaded.
    Ticks(4);

    // Counted and not just searched for, since a later tick that still saw the player's error
    // could add the same line again.
    EXPECT_EQ(PaneText().count("Unable to process file named: " + PathOf("broken.wav")), 1)
        << PaneText().toStdString();
    EXPECT_EQ(LoadedNames(), QStringList({"broken.wav", "next.wav"}));
    Ticks(10);
    EXPECT_FALSE(playback.m_bPlaying) << "the next song played to its end";
    EXPECT_EQ(Current(), "0/0/1");
}

INSTANTIATE_TEST_SUITE_P(WhenTheFailureShows, UnplayableFileTest,
                         ::testing::Values(UnplayableCase{0}, UnplayableCase{600}),
                         [](const auto &info) {
                             return std::string(info.param.loadDelayMs == 0 ? "AtOnce"
                                                                            : "WhileWaiting");
                         });

TEST_F(PlaybackTest, ShowOfUnplayableFilesDoesNotGoRoundForEver)
{
    MakeShow({{{{"x.wav", 0, Kind::Corrupt}, {"y.wav", 0, Kind::Corrupt}}}});
    g_Options.m_bAutoPlayPlayList = true;
    g_Options.m_bAutoRecycle = true;
    playback.PlayCurrentSong();
    // Six seconds would allow many rounds. Exactly two loads show that the set gives up once each
    // song has failed in turn, even with recycling on.
    Ticks(20);
    EXPECT_EQ(LoadedNames(), QStringList({"x.wav", "y.wav"}));
    EXPECT_FALSE(playback.m_bPlaying);
}

TEST_F(PlaybackTest, PlayReportsAMissingFileAndRestartsFromTheFirstSongWhenOutOfRange)
{
    MakeShow({{{{"here.wav", 5.0}, {"gone.wav", 5.0, Kind::Missing}}}});
    SetCurrent(0, 0, 1);
    playback.PlayCurrentSong();
    EXPECT_EQ(SongAt(0, 0, 1).m_strStatus, "Not found");
    EXPECT_TRUE(
        PaneText().contains("Unable to play song as unable to find file: " + PathOf("gone.wav")));
    EXPECT_FALSE(playback.m_bPlaying) << "the flags keep their values";

    // Index 7 lies beyond the two songs, so Play falls back to song 0 instead of doing nothing.
    SetCurrent(0, 0, 7);
    playback.PlayCurrentSong();
    EXPECT_EQ(Current(), "0/0/0");
    EXPECT_EQ(SongAt(0, 0, 0).m_strStatus, "Found");
    EXPECT_TRUE(player.isPlaying());
    // Play sets this flag, and it stays set until a tick finds the length. The time cell is then
    // written and the flag cleared, so later ticks do not capture it again.
    EXPECT_TRUE(playback.m_bCaptureSongTime);
    Tick();
    EXPECT_EQ(host.timeCells.last(), "0 00:05") << "the played song's length is captured";
    EXPECT_FALSE(playback.m_bCaptureSongTime);
}

TEST_F(PlaybackTest, CurrentSongIsPreparedWheneverItChanges)
{
    MakeShow({{{{"a.wav", 5.0}, {"b.wav", 5.0}}}});
    playback.NextSong();
    EXPECT_EQ(LastCall("prepare"), "prepare " + PathOf("b.wav"));
    playback.PlayCurrentSong();
    EXPECT_TRUE(player.lastLoadWasPrepared());

    // Cleared so that the prepare call found next comes from PriorSong(). Preparing works beside
    // the loaded song and must not replace it, so b has to play on.
    player.clearCalls();
    playback.PriorSong(); // while b plays, which plays on
    EXPECT_EQ(LastCall("prepare"), "prepare " + PathOf("a.wav"));
    EXPECT_TRUE(player.isPlaying());
    playback.PlayCurrentSong();
    EXPECT_TRUE(player.lastLoadWasPrepared()) << "Up then Enter during a song starts at once";
}

TEST_F(PlaybackTest, PlaylistAndSongNavigationStopsAtTheEdges)
{
    MakeShow({{{{"a.wav"}}, {{"b.wav"}, {"c.wav"}}}, {{{"d.wav"}}}});
    struct Case
    {
        QString from;
        bool next;
        QString to;
        bool moved;
    };
    // Going on from a group's last playlist leads into the next group. At either end of the show
    // the selection stays where it is, and ShowPlaylist() must not be called.
    const Case cases[] = {
        {"0/1", false, "0/0", true},
        {"1/0", false, "0/0", true}, // the first playlist of the
                                     // previous group
        {"0/0", false, "0/0", false},
        {"0/0", true, "0/1", true},
        {"0/1", true, "1/0", true},
        {"1/0", true, "1/0", false},
    };
    for (const Case &c : cases) {
        SetCurrent(c.from.section('/', 0, 0).toInt(), c.from.section('/', 1, 1).toInt(), 0);
        host.shownPlaylists.clear();
        const std::string label = c.from.toStdString() + (c.next ? " next" : " prior");
        if (c.next)
            EXPECT_EQ(playback.NextPlaylist(), c.moved) << label;
        else
            playback.PriorPlaylist();
        EXPECT_EQ(Current().section('/', 0, 1), c.to) << label;
        EXPECT_EQ(host.shownPlaylists, c.moved ? QStringList{c.to} : QStringList{}) << label;
    }
    // One request for each of the six cases: the view gets the focus even where the edge stops the
    // move.
    EXPECT_EQ(host.focusRequests, 6);

    SetCurrent(0, 1, 1);
    playback.NextSong(); // past the last song: nothing
    EXPECT_EQ(Current(), "0/1/1");
    playback.PriorSong();
    playback.PriorSong(); // before the first: nothing
    EXPECT_EQ(Current(), "0/1/0");
}

TEST_F(PlaybackTest, LatencyPromptSetsTheLeadingNumberAndRecomputesEveryTotal)
{
    MakeShow({{{{"a.wav"}, {"b.wav"}}}, {{{"c.wav"}, {"d.wav"}}}});
    SongAt(1, 0, 0).m_strSongTime = QStringLiteral("03:00");
    SongAt(1, 0, 1).m_strSongTime = QStringLiteral("04:00");

    // The blanks in front and the word behind are ignored, which leaves 12. The total in the
    // second group follows at once, 180 + 240 + 12 s = 07:12, although the current playlist is in
    // the first.
    host.promptAnswer = QStringLiteral("  12 seconds ");
    playback.PromptSongLatency();
    EXPECT_EQ(host.prompts.last(),
              "2|Song latency is the nominal time between stoping and starting songs|"
              "Enter the nominal time between songs in seconds|15");
    EXPECT_EQ(g_Options.m_nSongLatencySeconds, 12);
    EXPECT_EQ(host.latencyText, "12 seconds");
    EXPECT_EQ(g_Options.m_Groups[1].m_PlayLists[0].m_strTotalTime, "07:12");
    EXPECT_EQ(host.shownPlaylists, QStringList{"0/0"});

    // An answer with no number in front keeps the 12; it must not be taken as 0.
    for (const QString &answer : {QStringLiteral("   "), QStringLiteral("abc")}) {
        host.promptAnswer = answer;
        playback.PromptSongLatency();
        EXPECT_EQ(g_Options.m_nSongLatencySeconds, 12) << answer.toStdString();
    }
    host.promptAccepts = false;
    playback.PromptVolumeStep();
    EXPECT_EQ(g_Options.m_nVolumeStep, 5);
    host.promptAccepts = true;
    host.promptAnswer = QStringLiteral("7");
    playback.PromptFFFRTimeStep();
    EXPECT_EQ(g_Options.m_nFFFRTimeStep, 7);
    EXPECT_TRUE(host.prompts.last().startsWith("3|Enter the Fast Foward/Fast Reverse time step|"))
        << "under the property title, not the latency one";
}

TEST_F(PlaybackTest, TypedStepsAndLatencyAreClampedSoNothingWraps)
{
    MakeShow({{{{"a.wav", 30.0}}}});
    struct Case
    {
        const char *typed;
        int latency, ffFr, volumeStep;
    };
    // Each row types the same text into all three prompts. The latency may be 0, but a step is at
    // least 1 so that its command still moves something; the caps are 3600 s for the times and 100
    // for the volume. The eleven-digit values do not fit a 32-bit int, so they have to be limited
    // before they are narrowed.
    for (const Case &c : {Case{"99999999999", 3600, 3600, 100}, Case{"-99999999999", 0, 1, 1},
                          Case{"-3", 0, 1, 1}, Case{"0", 0, 1, 1}, Case{"42", 42, 42, 42}}) {
        host.promptAnswer = QString::fromLatin1(c.typed);
        playback.PromptSongLatency();
        playback.PromptFFFRTimeStep();
        playback.PromptVolumeStep();
        EXPECT_EQ(g_Options.m_nSongLatencySeconds, c.latency) << c.typed;
        EXPECT_EQ(g_Options.m_nFFFRTimeStep, c.ffFr) << c.typed;
        EXPECT_EQ(g_Options.m_nVolumeStep, c.volumeStep) << c.typed;
    }
    // The largest steps still do what they say.
    host.promptAnswer = QStringLiteral("99999999999");
    playback.PromptVolumeStep();
    playback.PlayCurrentSong();
    Tick(1000);
    // Both the step and the volume are 100 here, and the sum reads back as the player's maximum of
    // 100.
    playback.VolumeUp();
    EXPECT_EQ(player.volume(), 100) << "a huge step up must not wrap to silence";
    playback.PromptFFFRTimeStep();
    // From 1 s, a step of 3600 s is cut at the song's length of 30 s.
    playback.FastForward();
    EXPECT_EQ(LastCall("setPosition"), "setPosition 30");
}

TEST_F(PlaybackTest, RepeatMarksTakeThePositionInWholeSeconds)
{
    MakeShow({{{{"long.wav", 4000.0}}}});
    playback.PlayCurrentSong();
    // 3725.9 s has to give the mark 3725: the fraction is cut, not rounded.
    Tick(3725900);
    playback.SetRepeatStart();
    EXPECT_EQ(host.repeatStart, 3725);
    host.player = nullptr;
    playback.SetRepeatStop();
    EXPECT_EQ(host.repeatEnd, 0) << "no player: nothing";
}

TEST_F(PlaybackTest, StopTimesWhatThePlayerHoldsAndWithoutAPlayerNothingPlays)
{
    MakeShow({{{{"a.wav", 61.0}, {"b.wav", 5.0}}}});
    SongAt(0, 0, 0).m_strSongTime = QStringLiteral("05:05");
    // Stop() writes the length of what the player holds into the current song's time, so an empty
    // player replaces 05:05 with 00:00.
    playback.Stop();
    EXPECT_EQ(SongAt(0, 0, 0).m_strSongTime, "00:00") << "the player holds no file";

    playback.PlayCurrentSong();
    // Only the selection moves to b; a, with its 61 s, stays in the player. Stop() then stores
    // 01:01 in b's row and not b's own five seconds.
    playback.NextSong();
    playback.Stop();
    EXPECT_EQ(SongAt(0, 0, 1).m_strSongTime, "01:01") << "the file in the player is timed";
    EXPECT_FALSE(playback.m_bPlaying);

    // The fake player is still alive but no longer reachable through the host. An empty call list
    // therefore shows that the engine asks the host for its player and does not use one it kept.
    host.player = nullptr;
    player.clearCalls();
    playback.PlayCurrentSong();
    playback.PauseContinue();
    playback.FastForward();
    EXPECT_FALSE(playback.m_bPlaying);
    EXPECT_FALSE(playback.m_bPaused);
    EXPECT_TRUE(player.calls().isEmpty());
}

TEST_F(PlaybackTest, PauseContinueFollowsWhatThePlayerDoes)
{
    MakeShow({{{{"a.wav", 10.0}, {"b.wav", 10.0}}}});
    // A Space while stopped does nothing, so the next one during play pauses.
    playback.PauseContinue();
    EXPECT_FALSE(playback.m_bPaused);
    EXPECT_FALSE(playback.m_bPlaying);
    playback.PlayCurrentSong();
    Tick(1000);
    ASSERT_TRUE(playback.m_bSongStarted);

    playback.PauseContinue();
    EXPECT_TRUE(player.isPaused());
    EXPECT_TRUE(playback.m_bPaused);
    // Fifty ticks are 15 s, longer than the ten-second song, so a pause that let the song run on
    // would end it here.
    Ticks(50);
    EXPECT_TRUE(playback.m_bPlaying) << "a paused song keeps its position and never ends";

    // Play restarts the song from its beginning; the next Pause - Continue pauses it.
    player.clearCalls();
    playback.PlayCurrentSong();
    // Play on a paused song is not a resume. The file is loaded again first and played last, and
    // the song does not count as started until a tick sees it move.
    EXPECT_EQ(player.calls().value(0), "load " + PathOf("a.wav"));
    EXPECT_EQ(player.calls().last(), "play");
    EXPECT_FALSE(playback.m_bSongStarted);
    Tick(1000);
    player.clearCalls();
    playback.PauseContinue();
    EXPECT_EQ(player.calls(), QStringList{"pause"});
    EXPECT_TRUE(playback.m_bPaused);

    // It resumes what is paused.
    player.clearCalls();
    playback.PauseContinue();
    // The whole list is compared: resuming sends a play without another load, which would lose the
    // position.
    EXPECT_EQ(player.calls(), QStringList{"play"});
    EXPECT_TRUE(player.isPlaying());
    EXPECT_FALSE(playback.m_bPaused);

    // Stop clears the playing flag; Space after it changes nothing.
    playback.Stop();
    EXPECT_FALSE(playback.m_bPlaying);
    // -1 stands for no lyric line on show, so the next display writes its line afresh.
    EXPECT_EQ(playback.m_nLastLyricIndex, -1);
    player.clearCalls();
    playback.PauseContinue();
    EXPECT_FALSE(playback.m_bPlaying);
    EXPECT_FALSE(playback.m_bPaused);
    EXPECT_TRUE(player.calls().isEmpty());
}

TEST_F(PlaybackTest, MissingFileAtPlayWhileASongPlaysEndsThatSong)
{
    MakeShow({{{{"a.wav", 10.0}, {"gone.wav", 10.0, Kind::Missing}, {"c.wav", 10.0}}}});
    playback.PlayCurrentSong();
    Tick(1000);
    ASSERT_TRUE(playback.m_bSongStarted);

    // Play hands the missing path to the player, which silences song a, but leaves the engine's
    // flags alone. The next tick then finds a started song at 0.0, ends it, and auto advance moves
    // the selection from 1 to 2.
    SetCurrent(0, 0, 1);
    playback.PlayCurrentSong();
    EXPECT_EQ(player.url(), PathOf("gone.wav"));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(playback.m_bPlaying) << "the flags keep their values";

    Tick();
    EXPECT_FALSE(playback.m_bPlaying) << "the stopped player reads 0.0: the song has ended";
    EXPECT_EQ(Current(), "0/0/2");
}

TEST_F(PlaybackTest, EveryCommandIdReachesItsOperation)
{
    MakeShow({{{{"a.wav", 30.0}, {"b.wav", 30.0}, {"c.wav", 30.0}}, {{"d.wav", 30.0}}}});
    CommandMap map;
    InstallPlaybackCommands(map, playback);
    host.promptAccepts = false;
    const auto called = [this](const QString &call) { return player.calls().contains(call); };
    const auto prompted = [this](const char *line1) {
        return !host.prompts.isEmpty() && host.prompts.last().contains(QLatin1String(line1));
    };
    struct Case
    {
        int id;
        std::function<bool()> happened;
    };
    // The checks run after the command, with b at 2 s: a step of 2 s gives position 4 or 0, and a
    // step of 5 gives volume 105 or 95. PriorPlaylist cannot move from the first playlist, so its
    // focus request is the evidence. ClearRepeatMarks depends on its place in the list: the marks
    // left by the two rows before it survive because the same song is played again.
    const Case cases[] = {
        {Cmd::Play, [&] { return player.isPlaying() && LastCall("load").endsWith("b.wav"); }},
        {Cmd::Stop, [&] { return called("stop") && !playback.m_bPlaying; }},
        {Cmd::PauseContinue, [&] { return called("pause"); }},
        {Cmd::FastForward, [&] { return called("setPosition 4"); }},
        {Cmd::FastReverse, [&] { return called("setPosition 0"); }},
        {Cmd::NextSong, [&] { return Current() == "0/0/2"; }},
        {Cmd::PriorSong, [&] { return Current() == "0/0/0"; }},
        {Cmd::PriorPlaylist, [&] { return host.focusRequests == 1; }},
        {Cmd::NextPlaylist, [&] { return Current() == "0/1/0"; }},
        {Cmd::VolumeUp, [&] { return called("setVolume 105"); }},
        {Cmd::VolumeUpKey, [&] { return called("setVolume 105"); }},
        {Cmd::VolumeDown, [&] { return called("setVolume 95"); }},
        {Cmd::VolumeDownKey, [&] { return called("setVolume 95"); }},
        {Cmd::SetRepeatStart, [&] { return host.repeatStart == 2; }},
        {Cmd::SetRepeatEnd, [&] { return host.repeatEnd == 2; }},
        {Cmd::ClearRepeatMarks, [&] { return host.repeatStart == 0 && host.repeatEnd == 0; }},
        {Cmd::SongLatency, [&] { return prompted("Song latency is the nominal time"); }},
        {Cmd::FFFRTimeStep, [&] { return prompted("Fast Foward/Fast Reverse"); }},
        {Cmd::VolumeStep, [&] { return prompted("volume step size"); }},
        {Cmd::RefreshSongTime, [&] { return host.timeCells.contains("1 00:30"); }},
        {Cmd::RefreshPlaylistTimes,
         [&] { return playback.m_bMeasuringSongTimes && !playback.m_bMeasureAllSongs; }},
        {Cmd::RefreshAllTimes,
         [&] { return playback.m_bMeasuringSongTimes && playback.m_bMeasureAllSongs; }},
        {Cmd::ClearInformation, [&] { return PaneText().isEmpty(); }},
    };
    // Each round starts with Cancel(), since the commands that refresh the playlist times leave
    // measuring running, with the sound muted, beyond the end of their own round.
    for (const Case &c : cases) {
        // Song b plays at 2 s, nothing measured, nothing recorded yet.
        playback.Cancel();
        SetCurrent(0, 0, 1);
        playback.PlayCurrentSong();
        Tick(2000);
        player.setVolume(100);
        player.clearCalls();
        host.focusRequests = 0;
        // The tick above captures b's length and may have written the very entry, "1 00:30", by
        // which RefreshSongTime is judged.
        host.timeCells.clear();
        // Gives ClearInformation something to remove; an empty pane would pass without the
        // command.
        TCGeneralReportsTab::AppendLine(QStringLiteral("before"));

        ASSERT_TRUE(map.Invoke(c.id)) << c.id;
        EXPECT_TRUE(c.happened()) << c.id;
        playback.Stop();
    }
    EXPECT_FALSE(map.HasHandler(Cmd::Cancel)) << "Cancel is the editing command's";
}

// Lyric display ----------------------------------------------------------------------------

class LyricDisplayTest : public PlaybackTest
{
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        MakeShow({{{{"Song.wav", 30.0}}}});
        TCLyricLines &lines = SongAt(0, 0, 0).m_Lyrics.lines;
        // Start and end are in milliseconds, each line ending where the next begins and the last
        // staying open. The final number is the voice kind that picks the pane's colour. The file
        // is loaded without Play, so the tests can ask for any second directly.
        lines.append({QStringLiteral("M:first"), 2500, 5000, 1});
        lines.append({QStringLiteral("F:second"), 5000, 8000, 2});
        lines.append({QStringLiteral("third"), 8000, TCLyric::kOpenEnd, 0});
        player.load(PathOf("Song.wav"));
    }
    static Colour PaneColour() { return TCGeneralReportsTab::Instance()->m_crTextColour; }
};

TEST_F(LyricDisplayTest, LinesShowHalfASecondEarlyAndThePaneIsRewrittenOnlyOnChange)
{
    playback.UpdateLyricDisplay(1); // 1.5 s: before the first line
    EXPECT_FALSE(PaneText().contains("first"));

    playback.UpdateLyricDisplay(2); // 2.5 s: the first line starts
    // Each line is written as two newlines, a tab, the text and one newline. The second line has
    // kind 2, which gives pink on black.
    EXPECT_EQ(PaneText(), "\n\n\tM:first\n\n\n\tF:second\n");
    EXPECT_EQ(PaneColour(), Rgb(255, 192, 203)) << "the last line's voice colours the pane";

    TCGeneralReportsTab::AppendLine(QStringLiteral("marker"));
    // 4 s is looked up as 4.5 s, still before the second line's start at 5.0, so the marker
    // survives. 5 s is looked up as 5.5 s and brings the rewrite.
    playback.UpdateLyricDisplay(4); // same first line
    EXPECT_TRUE(PaneText().contains("marker")) << "not rewritten";
    playback.UpdateLyricDisplay(5);
    EXPECT_FALSE(PaneText().contains("marker"));
    EXPECT_TRUE(PaneText().startsWith("\n\n\tF:second")) << PaneText().toStdString();
}

TEST_F(LyricDisplayTest, LineCountFollowsTheOption)
{
    // Pairs of option value and lines shown, counted by the tab in front of each line. An option
    // of 0 still shows one line. At 6 s the display begins with the second of three lines, so 5
    // cannot give more than 2.
    const QPair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 2}, {5, 2}};
    for (const auto &[option, shown] : cases) {
        g_Options.m_nNumberLyricLines = option;
        // Each round asks for the same second, so without this reset the index would not change
        // and the pane would keep the previous round's lines.
        playback.m_nLastLyricIndex = -1;
        playback.UpdateLyricDisplay(6);
        EXPECT_EQ(PaneText().count('\t'), shown) << option;
    }
}

TEST_F(LyricDisplayTest, VoiceColoursFollowWhiteOnBlack)
{
    struct Case
    {
        int kind;
        bool whiteOnBlack;
        Colour colour;
    };
    // Kinds 1 and 2 have one colour for each background, kind 3 is orange on both, and the kinds 0
    // and 7 fall back to the text colour from the options.
    const Case cases[] = {
        {1, true, Rgb(0, 255, 0)},  {1, false, Rgb(0, 0, 255)},  {2, true, Rgb(255, 192, 203)},
        {2, false, Rgb(255, 0, 0)}, {3, true, Rgb(255, 165, 0)}, {3, false, Rgb(255, 165, 0)},
        {0, false, Rgb(1, 2, 3)},   {7, true, Rgb(1, 2, 3)},
    };
    g_Options.m_crText = Rgb(1, 2, 3);
    // With a single line on show, the line whose kind is changed below is also the last one, which
    // decides the colour.
    g_Options.m_nNumberLyricLines = 1;
    for (const Case &c : cases) {
        QList<TCLyric> lines = SongAt(0, 0, 0).m_Lyrics.lines.toList();
        lines[0].kind = c.kind;
        SongAt(0, 0, 0).m_Lyrics.lines = lines;
        g_Options.m_bWhiteOnBlack = c.whiteOnBlack;
        playback.m_nLastLyricIndex = -1;
        playback.UpdateLyricDisplay(3);
        EXPECT_EQ(PaneColour(), c.colour) << c.kind << " " << c.whiteOnBlack;
    }
}

TEST_F(LyricDisplayTest, PlayerAddressMustMatchASongExactly)
{
    player.load(PathOf("song.wav")); // differs in letter case only
    playback.UpdateLyricDisplay(3);
    EXPECT_FALSE(PaneText().contains("first"));

    // Play starts the display again, so the same line is written anew.
    g_Options.m_bAutoPlayPlayList = false;
    playback.PlayCurrentSong();
    playback.UpdateLyricDisplay(3);
    TCGeneralReportsTab::AppendLine(QStringLiteral("marker"));
    // Stop() resets the last index but leaves the file in the player, so the same second is
    // written again and the marker disappears.
    playback.Stop();
    playback.UpdateLyricDisplay(3);
    EXPECT_FALSE(PaneText().contains("marker"));
    EXPECT_TRUE(PaneText().contains("M:first"));
}

TEST_F(LyricDisplayTest, PlayerAddressMatchesInTheFileSystemsFormOnly)
{
    const QString dir = m_dir.path();
    struct Case
    {
        QString folder, url;
        bool shown;
    };
    // Backslashes in the show's folder are converted before the comparison, but not those in the
    // player's address, so the third row does not match although it names the same place. The last
    // three rows each differ by one character: one too few, one too many, and the slash before the
    // name left out.
    const Case cases[] = {
        {dir + "/", dir + "/Song.wav", true},
        {QString(dir).replace('/', '\\') + "\\", dir + "/Song.wav", true},
        {dir + "/", QString(dir).replace('/', '\\') + "\\Song.wav", false},
        {dir + "/", dir + "/Song.wa", false},
        {dir + "/", dir + "/Song.wavs", false},
        {dir + "/", dir + "Song.wav", false},
    };
    for (const Case &c : cases) {
        SongAt(0, 0, 0).m_strFolder = c.folder;
        player.load(c.url);
        TCGeneralReportsTab::ClearMessages();
        playback.m_nLastLyricIndex = -1;
        playback.UpdateLyricDisplay(3);
        EXPECT_EQ(PaneText().contains("M:first"), c.shown)
            << c.folder.toStdString() << " " << c.url.toStdString();
    }
}

TEST_F(LyricDisplayTest, LinesFollowThePlayingFileWhileTheShowChanges)
{
    // Emptying the pane and resetting the index makes each call a full rewrite, so the returned
    // text cannot come from an earlier step.
    auto shownAfterTick = [&] {
        TCGeneralReportsTab::ClearMessages();
        playback.m_nLastLyricIndex = -1;
        playback.UpdateLyricDisplay(3);
        return PaneText();
    };
    EXPECT_TRUE(shownAfterTick().contains("M:first"));

    // A song put in front moves the playing one: its own lines still show.
    TCPlayListItem other = SongAt(0, 0, 0);
    other.m_strFileName = QStringLiteral("Other.wav");
    other.m_Lyrics.lines = {{QStringLiteral("other line"), 0, TCLyric::kOpenEnd, 0}};
    // A reference into m_PlayLists, which may move its playlists in memory when one is appended.
    // Its last use is therefore the takeAt() before that append.
    QList<TCPlayListItem> &songs = g_Options.m_Groups[0].m_PlayLists[0].m_Songs;
    songs.prepend(other);
    QString shown = shownAfterTick();
    EXPECT_TRUE(shown.contains("M:first")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("other line"));

    // Moved into a playlist of its own further on, it is still found.
    TCPlayList later;
    later.m_Songs.append(songs.takeAt(1));
    g_Options.m_Groups[0].m_PlayLists.append(later);
    EXPECT_TRUE(shownAfterTick().contains("M:first"));

    // Gone from the show: no lines at all.
    g_Options.m_Groups[0].m_PlayLists.removeLast();
    shown = shownAfterTick();
    EXPECT_FALSE(shown.contains("first"));
    EXPECT_FALSE(shown.contains("other line"));

    // Another file plays: its song's lines.
    player.load(PathOf("Other.wav"));
    EXPECT_TRUE(shownAfterTick().contains("other line"));
}

} // namespace

namespace {

class OnStageTest : public PlaybackTest
{
};

TEST_F(OnStageTest, SongsTooShortForAnyTickToSeeThemMoveStillEndAtOnce)
{
    // 0.1 s and 0.2 s songs end between two ticks; the end from the player ends them, and
    // the next song starts at that end rather than at the next tick.
    MakeShow({{{{"blip.wav", 0.1}, {"blip2.wav", 0.2}, {"last.wav", 5.0}}}});
    g_Options.m_bAutoPlayPlayList = true;
    playback.PlayCurrentSong();
    player.advance(150); // no tick in between
    EXPECT_EQ(LoadedNames().value(1), "blip2.wav") << "the end started the next song at once";
    // 250 ms outlast the 0.2 s song, so it too ends inside advance(), before the engine's tick.
    Tick(250);
    EXPECT_EQ(LoadedNames(), QStringList({"blip.wav", "blip2.wav", "last.wav"}));
    EXPECT_TRUE(playback.m_bPlaying);

    // A player that reports the end only through hasEnded (no listener call yet) is caught
    // by the tick.
    playback.Stop();
    SetCurrent(0, 0, 0);
    playback.PlayCurrentSong();
    // The position is no help here: a song that ended unseen reads like one that has not begun,
    // with m_bSongStarted still false.
    player.setEndListener(nullptr);
    Tick(300);
    EXPECT_EQ(Current(), "0/0/1") << "the tick saw the end of a song it never saw move";
}

TEST_F(OnStageTest, NextSongIsPreparedWhileTheCurrentOnePlaysUnderAutoPlay)
{
    MakeShow({{{{"a.wav", 1.0}, {"b.wav", 1.0}}}});
    g_Options.m_bAutoPlayPlayList = true;
    playback.PlayCurrentSong();
    // b is prepared as soon as a starts, not when a ends. Five ticks then run past a's one second,
    // and the load of b finds it ready.
    EXPECT_EQ(LastCall("prepare"), "prepare " + PathOf("b.wav"));
    Ticks(5);
    EXPECT_EQ(LoadedNames(), QStringList({"a.wav", "b.wav"}));
    EXPECT_TRUE(player.lastLoadWasPrepared());
}

TEST_F(OnStageTest, MissingFileUnderAutoPlayIsReportedAndTheSetGoesOn)
{
    MakeShow({{{{"a.wav", 1.0}, {"gone.wav", 1.0, Kind::Missing}, {"c.wav", 1.0}}}});
    g_Options.m_bAutoPlayPlayList = true;
    playback.PlayCurrentSong();
    // 2.4 s cover the one second of a, the failed attempt and the load of c. The missing song
    // appears in the list because its path is still given to the player.
    Ticks(8);
    EXPECT_EQ(LoadedNames(), QStringList({"a.wav", "gone.wav", "c.wav"}));
    EXPECT_EQ(SongAt(0, 0, 1).m_strStatus, "Not found") << "its row shows that it failed";
    EXPECT_TRUE(
        PaneText().contains("Unable to play song as unable to find file: " + PathOf("gone.wav")))
        << PaneText().toStdString();
    EXPECT_EQ(Current(), "0/0/2");

    // A show of missing files alone does not go round for ever.
    g_Options.ClearShow();
    MakeShow({{{{"x.wav", 1.0, Kind::Missing}, {"y.wav", 1.0, Kind::Missing}}}});
    g_Options.m_bAutoRecycle = true;
    playback.PlayCurrentSong();
    // Recycling is on, so the set can stop only because a whole round found nothing to play.
    Ticks(20);
    EXPECT_FALSE(playback.m_bPlaying);
}

TEST_F(OnStageTest, MeasuredAndCapturedTimesMarkTheShowModifiedOnlyWhenTheyChange)
{
    MakeShow({{{{"a.wav", 5.0}, {"b.wav", 7.0}}}});
    SongAt(0, 0, 0).m_strSongTime = QStringLiteral("00:05");
    playback.PlayCurrentSong();
    Tick();
    EXPECT_EQ(host.modifiedMarks, 0) << "the same time again changes nothing";

    // b has no stored time, so capturing 00:07 is a change and gives exactly one mark; for a the
    // captured 00:05 equalled the stored value.
    SetCurrent(0, 0, 1);
    playback.PlayCurrentSong();
    Tick();
    EXPECT_EQ(SongAt(0, 0, 1).m_strSongTime, "00:07");
    EXPECT_EQ(host.modifiedMarks, 1);

    playback.Stop();
    // A differing time is put in and the counter set back, so a mark counted after this comes from
    // the measuring.
    SongAt(0, 0, 0).m_strSongTime = QStringLiteral("09:09");
    host.modifiedMarks = 0;
    playback.StartMeasuringSongTimes(false);
    Ticks(6);
    EXPECT_EQ(SongAt(0, 0, 0).m_strSongTime, "00:05");
    EXPECT_GE(host.modifiedMarks, 1) << "measured times are stored data too";
}

TEST_F(OnStageTest, RepeatMarksBelongToTheSongTheyWereSetOn)
{
    MakeShow({{{{"a.wav", 20.0}, {"b.wav", 20.0}}}});
    g_Options.m_bAutoPlayPlayList = true;
    playback.PlayCurrentSong();
    Tick(2000);
    playback.SetRepeatStart();
    Tick(2000);
    // No tick runs between this and the Stop() below, so song a never jumps back. The call log
    // stays free of setPosition, and the check further down can cover the whole test.
    playback.SetRepeatStop();
    EXPECT_EQ(host.repeatStart, 2);
    EXPECT_EQ(host.repeatEnd, 4);

    playback.PlayCurrentSong(); // the same song again keeps them
    EXPECT_EQ(host.repeatEnd, 4);

    playback.Stop();
    playback.NextSong();
    playback.PlayCurrentSong();
    EXPECT_EQ(host.repeatStart, 0) << "another song starts without the old marks";
    EXPECT_EQ(host.repeatEnd, 0);
    // Nine seconds take b past the old end mark of 4. Auto play is on, so a mark that had been
    // kept would send it back to 2.
    Ticks(30);
    EXPECT_EQ(LastCall("setPosition"), QString()) << "nothing loops";

    host.repeatStart = 3;
    host.repeatEnd = 5;
    playback.ClearRepeatMarks();
    EXPECT_EQ(host.repeatStart, 0);
    EXPECT_EQ(host.repeatEnd, 0);
}

TEST_F(OnStageTest, FailedAudioOutputIsReportedKeepsTheTimeAndDoesNotHangTheSet)
{
    MakeShow({{{{"a.wav", 5.0}, {"b.wav", 5.0}}}});
    SongAt(0, 0, 0).m_strSongTime = QStringLiteral("03:25");
    g_Options.m_bAutoPlayPlayList = true;
    // The failure lies with the player and not with the file, so trying b would not help: the set
    // stops here, whereas after a corrupt file it moves on.
    player.setPlayerBroken(true);
    player.setLoadDelay(300);
    playback.PlayCurrentSong();
    Ticks(3);
    EXPECT_TRUE(PaneText().contains("The audio output failed: Audio device unavailable"))
        << PaneText().toStdString();
    EXPECT_EQ(PaneText().count("The audio output failed"), 1);
    EXPECT_EQ(SongAt(0, 0, 0).m_strSongTime, "03:25") << "the stored time stays";
    EXPECT_FALSE(playback.m_bPlaying) << "the set stops instead of waiting for ever";
    EXPECT_FALSE(playback.m_bCaptureSongTime);
    // With no file in the player, Stop() stores 00:00. After a failed output it has to leave 03:25
    // alone.
    playback.Stop();
    EXPECT_EQ(SongAt(0, 0, 0).m_strSongTime, "03:25") << "Stop keeps it too";

    player.setPlayerBroken(false); // the device is back: the next Play works
    // Play alone is enough to recover. Three ticks, 900 ms, pass the 300 ms of opening and see the
    // song move.
    playback.PlayCurrentSong();
    Ticks(3);
    EXPECT_TRUE(playback.m_bSongStarted);
}

TEST_F(OnStageTest, ANewShowStopsWhatPlaysAndCarriesNothingOver)
{
    MakeShow({{{{"a.wav", 5.0}, {"b.wav", 5.0}}}});
    g_Options.m_bAutoPlayPlayList = true;
    playback.PlayCurrentSong();
    Tick(1000);
    // Leaves an end mark at 1 s, which under auto play would make the next show's first song loop
    // if it were kept.
    playback.SetRepeatStop();
    playback.StopForNewShow();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FALSE(playback.m_bPlaying);
    EXPECT_EQ(host.repeatEnd, 0);
    // Nine seconds are longer than the old song. If its end still reached the engine, auto advance
    // would have moved the selection to 0/0/1.
    Ticks(30);
    EXPECT_EQ(Current(), "0/0/0") << "no end of the old song moves the new show on";
}

} // namespace
