#include "platform/GstMediaPlayer.h"
#include "support/PulseServer.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// The GStreamer backend into a real sound server (a private PulseAudio daemon with a null
// sink), judged by what arrives on the sink's monitor: a sink's clock and buffering are part
// of what these tests prove. Without the server they fail; they never skip.

namespace {

using testsupport::MonitorRecorder;
using testsupport::PulseServer;

constexpr int kWaitMs = 15000;

class PulseOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        server = PulseServer::instance(&error);
        ASSERT_NE(server, nullptr) << qPrintable(error);
        ASSERT_TRUE(monitor.start(&error)) << qPrintable(error);
        player = GstMediaPlayer::create(PulseServer::sinkDescription());
        ASSERT_NE(player, nullptr);
        tone = testsupport::writeWav(dir, "tone.wav", 3.0, 44100);
    }

    // Milliseconds from now to the first sound on the monitor after `start` runs.
    double msToSound(const std::function<void()> &start)
    {
        monitor.arm();
        const qint64 t0 = MonitorRecorder::nowNs();
        start();
        if (!monitor.waitForSound(kWaitMs))
            return -1.0;
        return (monitor.firstSoundNs() - t0) / 1e6;
    }

    QTemporaryDir dir;
    PulseServer *server = nullptr;
    MonitorRecorder monitor;
    std::unique_ptr<GstMediaPlayer> player;
    QString tone;
};

TEST_F(PulseOutputTest, PlaysIntoTheSinkAndIsHeardOnItsMonitor)
{
    player->load(tone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->duration() != 0; }, kWaitMs));
    const double ms = msToSound([&] { player->play(); });
    EXPECT_GE(ms, 0.0) << "nothing reached the monitor";
}

TEST_F(PulseOutputTest, StartIsNotDelayedByHowLongTheSongWaited)
{
    // A song made ready, then left waiting (the performer talks to the audience), must not
    // start as late as it waited: the sink's clock ran on meanwhile.
    constexpr int kIdleMs = 3000;
    player->prepare(tone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->isPrepared(tone); }, kWaitMs));
    QTest::qWait(kIdleMs);
    const double prepared = msToSound([&] {
        player->load(tone);
        player->play();
    });
    ASSERT_GE(prepared, 0.0) << "no sound";
    EXPECT_LT(prepared, kIdleMs / 2) << "a prepared song started late after waiting";

    // The same after a pause held for a while: Continue resumes at once.
    QTest::qWait(300);
    player->pause();
    QTest::qWait(kIdleMs);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return monitor.lastSoundNs() + 200'000'000 < MonitorRecorder::nowNs(); }, kWaitMs))
        << "a paused song stays silent";
    const double resumed = msToSound([&] { player->play(); });
    ASSERT_GE(resumed, 0.0) << "no sound after Continue";
    EXPECT_LT(resumed, kIdleMs / 2) << "Continue after a long pause started late";

    // And a song stopped and played again.
    player->stop();
    QTest::qWait(kIdleMs);
    const double again = msToSound([&] { player->play(); });
    ASSERT_GE(again, 0.0);
    EXPECT_LT(again, kIdleMs / 2) << "Play after Stop started late";
}

TEST_F(PulseOutputTest, ExtraNullSinksCanBeMade)
{
    QString error;
    ASSERT_TRUE(server->addNullSink(QStringLiteral("gigdeck_second"), &error)) << qPrintable(error);
    EXPECT_TRUE(server->sinks().contains(QStringLiteral("gigdeck_second")));
    MonitorRecorder second(QStringLiteral("gigdeck_second"));
    ASSERT_TRUE(second.start(&error)) << qPrintable(error);
    player = GstMediaPlayer::create(PulseServer::sinkDescription(QStringLiteral("gigdeck_second")));
    player->load(tone);
    player->play();
    EXPECT_TRUE(second.waitForSound(kWaitMs)) << "the second sink heard nothing";
}

} // namespace

namespace {

TEST_F(PulseOutputTest, AnAudioOutputThatFailsSaysWhyAndIsThePlayersFault)
{
    player = GstMediaPlayer::create(PulseServer::sinkDescription(QStringLiteral("no_such_sink")));
    ASSERT_NE(player, nullptr);
    player->load(tone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->duration() != 0; }, kWaitMs));
    EXPECT_EQ(player->duration(), -1);
    EXPECT_EQ(player->error(), MediaPlayer::Error::PlayerBroken);
    EXPECT_FALSE(player->errorText().isEmpty()) << "the reason is kept for the message";
    EXPECT_EQ(player->play(), -1);
}

} // namespace
