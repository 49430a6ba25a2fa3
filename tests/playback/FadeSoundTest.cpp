#include "QuietPlaybackHost.h"
#include "model/TCOptions.h"
#include "platform/GstMediaPlayer.h"
#include "playback/TCPlayback.h"
#include "playback/TCStageSafety.h"
#include "support/PulseServer.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

// A fade heard for real: a PulseAudio server of the test's own with a null sink, the
// GStreamer backend playing into it, and the sink's monitor recorded while the song fades.

namespace {

using testsupport::MonitorRecorder;
using testsupport::PulseServer;

constexpr int kSongRate = 8000;

using Host = QuietPlaybackHost;

// RMS of each 20 ms of the recording, in dB below full scale.
QList<double> Levels(const std::vector<qint16> &samples)
{
    const int kWindow = MonitorRecorder::sampleRate() / 50;
    const qsizetype count = qsizetype(samples.size());
    QList<double> levels;
    for (qsizetype start = 0; start + kWindow <= count; start += kWindow) {
        double sum = 0;
        for (int i = 0; i < kWindow; ++i)
            sum += double(samples[start + i]) * samples[start + i];
        levels.append(10 * std::log10(sum / kWindow / (32768.0 * 32768.0) + 1e-12));
    }
    return levels;
}

TEST(FadeSound, FadesSmoothlyToSilenceThroughARealSoundServer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    PulseServer *server = PulseServer::instance(&error);
    ASSERT_NE(server, nullptr) << qPrintable(error);
    const QString sink = QStringLiteral("gigdeck_fade");
    ASSERT_TRUE(server->addNullSink(sink, &error)) << qPrintable(error);

    auto player = GstMediaPlayer::create(PulseServer::sinkDescription(sink));
    ASSERT_NE(player, nullptr);
    player->setVolume(90);
    Host host;
    host.player = player.get();

    g_Options.ClearShow();
    TCPlayListItem song;
    song.m_strFolder = dir.path() + QLatin1Char('/');
    song.m_strFileName = QStringLiteral("tone.wav");
    testsupport::writeWav(dir, song.m_strFileName, 8.0, kSongRate);
    TCPlayList playList;
    playList.m_Songs.append(song);
    TCPlayGroups group;
    group.m_PlayLists.append(playList);
    g_Options.m_Groups.append(group);

    MonitorRecorder recorder(sink);
    ASSERT_TRUE(recorder.start(&error)) << qPrintable(error);
    recorder.startKeeping();
    QTest::qWait(300);

    TCPlayback playback(host);
    TCStageSafety safety(playback, host);
    playback.PlayCurrentSong();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->position() > 1.5; }, 10000));
    safety.Fade().FadeOutAndStop(1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !safety.Fade().IsFading(); }, 5000));
    EXPECT_FALSE(playback.m_bPlaying);
    EXPECT_EQ(player->volume(), 90) << "the volume setting comes back as it was";
    QTest::qWait(600);
    const QList<double> levels = Levels(recorder.kept());
    g_Options.ClearShow();

    // The tone's steady level, where the fade begins and where it reaches silence.
    double steady = -200;
    for (double level : levels)
        steady = std::max(steady, level);
    ASSERT_GT(steady, -30) << "nothing was heard";
    qsizetype top = 0;
    while (top < levels.size() && levels[top] < steady - 1)
        ++top;
    qsizetype begin = top;
    while (begin < levels.size() && levels[begin] > steady - 1)
        ++begin;
    qsizetype silent = begin;
    while (silent < levels.size() && levels[silent] > steady - 60)
        ++silent;
    ASSERT_LT(silent, levels.size()) << "the song never went silent";

    const double fade_s = (silent - begin) * 0.02;
    EXPECT_GT(fade_s, 0.6);
    EXPECT_LT(fade_s, 1.3);
    // Halfway through, a fader slid to half: far down, not yet gone.
    const double half = levels[begin + 25];
    EXPECT_LT(half, steady - 8);
    EXPECT_GT(half, steady - 30);
    // Down all the way, never back up (20 ms windows of a 440 Hz tone vary by a few tenths).
    for (qsizetype i = begin + 1; i <= silent; ++i)
        EXPECT_LE(levels[i], levels[i - 1] + 0.5) << "at " << (i - begin) * 20 << " ms";
    // Stopped: silence stays.
    for (qsizetype i = silent; i < levels.size(); ++i)
        EXPECT_LT(levels[i], steady - 60);
}

} // namespace
