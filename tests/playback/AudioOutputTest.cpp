/*
 * Plays a generated WAV tone through GstMediaPlayer and checks which PulseAudio sink receives it.
 * For each test the fixture prepares the server, two monitor recorders and a player;
 * PlayAndListen() turns what the recorders heard into a (first, second) pair for the tests to
 * compare. A recorder has to be started and armed before the sound it is to judge. Real time
 * passes here, so silence on one sink is judged only after a wait for sound on another.
 */
#include "platform/AudioOutputs.h"
#include "platform/GstMediaPlayer.h"
#include "support/PulseServer.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Choosing the audio output, on a private PulseAudio server with several null sinks: where
// the sound arrives is read on each sink's monitor.

namespace {

using testsupport::MonitorRecorder;
using testsupport::PulseServer;

// An upper bound, not a delay: qWaitFor() returns as soon as its condition holds.
constexpr int kWaitMs = 15000;
const QString kSecond = QStringLiteral("gigdeck_second");

QStringList OutputIds()
{
    QStringList ids;
    for (const AudioOutputs::Output &output : AudioOutputs::list())
        ids << output.id;
    return ids;
}

class AudioOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the server comes first, then the second sink, then the recorders that
        // listen on both. A failed ASSERT here keeps the test body from running with a null server
        // or player.
        ASSERT_TRUE(dir.isValid());
        QString error;
        server = PulseServer::instance(&error);
        ASSERT_NE(server, nullptr) << qPrintable(error);
        ASSERT_TRUE(server->addNullSink(kSecond, &error)) << qPrintable(error);
        ASSERT_TRUE(first.start(&error)) << qPrintable(error);
        ASSERT_TRUE(second.start(&error)) << qPrintable(error);
        // No sink description: the system default, as on a performer's machine.
        player = GstMediaPlayer::create();
        ASSERT_NE(player, nullptr);
        tone = testsupport::writeWav(dir, "tone.wav", 6.0, 44100);
    }

    // Plays the tone from the start for a second; true for each monitor that heard it.
    std::pair<bool, bool> PlayAndListen()
    {
        first.arm();
        second.arm();
        player->load(tone);
        player->play();
        // Waiting for either monitor means that sound on the unexpected sink shows up as a swapped
        // pair instead of a timeout.
        const bool any = QTest::qWaitFor(
            [&] { return first.firstSoundNs() != 0 || second.firstSoundNs() != 0; }, kWaitMs);
        // Sound may reach the other sink a little later. Without this second, a tone sent to both
        // could pass for a tone sent to one.
        QTest::qWait(1000);
        player->stop();
        QTest::qWait(500); // what the sink still held has played out before the next arm()
        return {any && first.firstSoundNs() != 0, any && second.firstSoundNs() != 0};
    }

    QTemporaryDir dir;
    PulseServer *server = nullptr;
    MonitorRecorder first{PulseServer::defaultSink()};
    MonitorRecorder second{kSecond};
    std::unique_ptr<GstMediaPlayer> player;
    QString tone;
};

TEST_F(AudioOutputTest, TheChosenOutputIsHeardAndTheDefaultIsNot)
{
    const QStringList ids = OutputIds();
    EXPECT_TRUE(ids.contains(PulseServer::defaultSink())) << qPrintable(ids.join(u' '));
    EXPECT_TRUE(ids.contains(kSecond)) << qPrintable(ids.join(u' '));

    ASSERT_TRUE(player->setAudioOutput(kSecond));
    EXPECT_EQ(player->audioOutput(), kSecond);
    EXPECT_EQ(PlayAndListen(), std::make_pair(false, true)) << "(first, second) heard";

    // Back to the system default: the server's default sink, the first.
    ASSERT_TRUE(player->setAudioOutput(QString()));
    EXPECT_EQ(PlayAndListen(), std::make_pair(true, false)) << "(first, second) heard";
}

TEST_F(AudioOutputTest, AChoiceMadeWhileASongWaitsMovesItAndAMissingOneKeepsTheDefault)
{
    // Prepared for an instant start on the default, then moved before Play.
    player->prepare(tone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->isPrepared(tone); }, kWaitMs));
    ASSERT_TRUE(player->setAudioOutput(kSecond));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->isPrepared(tone); }, kWaitMs))
        << "the waiting song is made ready again on the new output";
    EXPECT_EQ(PlayAndListen(), std::make_pair(false, true)) << "(first, second) heard";

    // An unknown name is refused and also drops the earlier choice: audioOutput() goes from
    // kSecond to empty, and the tone is next heard on the first sink.
    EXPECT_FALSE(player->setAudioOutput(QStringLiteral("no_such_output")));
    EXPECT_EQ(player->audioOutput(), QString());
    EXPECT_EQ(PlayAndListen(), std::make_pair(true, false)) << "(first, second) heard";
}

TEST_F(AudioOutputTest, AnOutputLostMidSongHandsTheSongToTheDefaultFromWhereItWas)
{
    const QString removable = QStringLiteral("gigdeck_unplugged");
    QString error;
    ASSERT_TRUE(server->addNullSink(removable, &error)) << qPrintable(error);
    // Created after its sink has been added, and started before the song, so that the first sound
    // on the removable output is caught.
    MonitorRecorder onIt(removable);
    ASSERT_TRUE(onIt.start(&error)) << qPrintable(error);
    QStringList lost;
    player->setOutputLostListener([&](const QString &name) { lost << name; });
    ASSERT_TRUE(player->setAudioOutput(removable));

    player->load(tone);
    player->play();
    ASSERT_TRUE(onIt.waitForSound(kWaitMs)) << "nothing on the chosen output";
    // The tone lasts 6 s. Removing the sink after 1.5 s leaves enough of it to be heard on the
    // default and gives the later position check a value well above zero.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->position() > 1.5; }, kWaitMs));
    first.arm();
    const double before = player->position();
    ASSERT_TRUE(server->removeNullSink(removable, &error)) << qPrintable(error);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !lost.isEmpty(); }, kWaitMs))
        << "the loss was not told; error " << int(player->error()) << " "
        << qPrintable(player->errorText()) << " playing " << player->isPlaying();
    EXPECT_EQ(lost.size(), 1);
    EXPECT_FALSE(lost.first().isEmpty()) << "the lost output is named";
    EXPECT_TRUE(first.waitForSound(kWaitMs)) << "the song did not go on on the default";
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->error(), MediaPlayer::Error::None) << "nothing for the set to stop over";
    EXPECT_GE(player->position(), before) << "it went on from where it was, not from the start";
    EXPECT_EQ(player->audioOutput(), QString());
}

TEST_F(AudioOutputTest, TheTestToneSoundsOnTheChosenOutputOnly)
{
    first.arm();
    second.arm();
    ASSERT_TRUE(AudioOutputs::playTestTone(kSecond, QString()));
    EXPECT_TRUE(second.waitForSound(kWaitMs));
    // Gives a stray copy of the tone time to reach the default before its silence is checked.
    QTest::qWait(300);
    EXPECT_EQ(first.firstSoundNs(), 0) << "the default heard the tone";
    EXPECT_FALSE(AudioOutputs::playTestTone(QStringLiteral("no_such_output"), QString()));
}

} // namespace
