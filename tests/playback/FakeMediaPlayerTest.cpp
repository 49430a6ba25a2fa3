/*
 * Drives a media player double by hand: a test registers files with a length or a kind of failure,
 * loads one, then moves a virtual clock with advance() and checks what the player reports. Nothing
 * waits on real time, so positions can be checked to the millisecond. The clock counts
 * milliseconds, while file lengths and positions are in seconds. duration() gives whole seconds,
 * with 0 for a length not known yet and -1 for no usable media, and many checks below turn on that
 * difference.
 */
#include "playback/FakeMediaPlayer.h"

#include <gtest/gtest.h>

// The fake must keep the same contract as the real player, or engine tests prove nothing.

namespace {

using Error = MediaPlayer::Error;

TEST(FakeMediaPlayerTest, PlaysOnTheVirtualClockAndStopsAtZeroAtTheEnd)
{
    FakeMediaPlayer player;
    player.addFile("/show/a.mp3", 2.5);
    // Registering a file does not make it current: before the first load there is no media, which
    // reads as -1.
    EXPECT_EQ(player.duration(), -1);

    EXPECT_EQ(player.load("/show/a.mp3"), 0);
    EXPECT_EQ(player.url(), "/show/a.mp3");
    // The fraction is dropped, so 2.5 s reads as 2. No load delay is set here, so the length is
    // known as soon as load() returns.
    EXPECT_EQ(player.duration(), 2);
    EXPECT_EQ(player.position(), 0.0);
    EXPECT_FALSE(player.isPlaying()) << "loading never leaves the player playing";

    player.advance(500);
    EXPECT_EQ(player.position(), 0.0) << "time passes, but nothing plays before play()";
    ASSERT_EQ(player.play(), 0);
    EXPECT_EQ(player.position(), 0.0);
    player.advance(1200);
    EXPECT_DOUBLE_EQ(player.position(), 1.2);
    // 1200 + 1299 = 2499 ms, one millisecond short of the end, so the advance(1) below lands
    // exactly on 2.5 s. The end follows the registered length, not the 2 that duration() reports.
    player.advance(1299);
    EXPECT_DOUBLE_EQ(player.position(), 2.499);
    player.advance(1);
    EXPECT_EQ(player.position(), 0.0);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.duration(), 2) << "the media stays current after its end";
}

TEST(FakeMediaPlayerTest, LengthIsUnknownUntilTheLoadDelayHasPassed)
{
    FakeMediaPlayer player;
    player.addFile("a.wav", 61.9);
    player.setLoadDelay(600);
    player.load("a.wav");
    ASSERT_EQ(player.play(), 0);
    player.advance(300);
    // Only 300 of the 600 ms of load delay are over. play() was accepted, but the position stays
    // at zero until the file is open.
    EXPECT_EQ(player.duration(), 0);
    EXPECT_EQ(player.position(), 0.0);
    player.advance(500); // 300 ms finish the load, 200 ms play
    EXPECT_EQ(player.duration(), 61);
    EXPECT_DOUBLE_EQ(player.position(), 0.2);
}

TEST(FakeMediaPlayerTest, ShortAndUnknownLengths)
{
    FakeMediaPlayer player;
    player.addFile("blip.wav", 0.4);
    // A registered length of 0 makes a file that plays but has no known end.
    player.addFile("stream.mp3", 0);
    player.load("blip.wav");
    // Cutting 0.4 down to whole seconds would give 0, the value for an unknown length, so the
    // result is raised to 1.
    EXPECT_EQ(player.duration(), 1) << "a known length never reads as unknown";
    player.load("stream.mp3");
    EXPECT_EQ(player.duration(), 0);
    player.play();
    player.advance(100000);
    EXPECT_DOUBLE_EQ(player.position(), 100.0) << "with no known end it plays on";
}

// One way for a load to fail: setUp arranges the player before the load, and expected is the error
// it must report afterwards.
struct FailureCase
{
    const char *name;
    void (*setUp)(FakeMediaPlayer &);
    Error expected;
};

// GoogleTest finds this overload by the argument's type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class FakeMediaPlayerFailureTest : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(FakeMediaPlayerFailureTest, FailureShowsAfterTheLoadDelay)
{
    FakeMediaPlayer player;
    // The setups act on "x.mp3", so they must run before the load below and keep to that same
    // name.
    GetParam().setUp(player);
    player.setLoadDelay(300);
    player.load("x.mp3");
    EXPECT_EQ(player.duration(), 0);
    EXPECT_EQ(player.error(), Error::None);
    EXPECT_EQ(player.play(), 0) << "the failure is not known yet";
    player.advance(300);
    // The delay ends exactly here. The play() accepted above comes to nothing, and from now on
    // play() is refused with -1.
    EXPECT_EQ(player.duration(), -1);
    EXPECT_EQ(player.error(), GetParam().expected);
    EXPECT_EQ(player.position(), 0.0);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.play(), -1);
    EXPECT_EQ(player.url(), "x.mp3");
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, FakeMediaPlayerFailureTest,
    ::testing::Values(FailureCase{"Unregistered", [](FakeMediaPlayer &) {}, Error::FileCannotPlay},
                      FailureCase{"Missing", [](FakeMediaPlayer &p) { p.addMissing("x.mp3"); },
                                  Error::FileCannotPlay},
                      FailureCase{"Corrupt", [](FakeMediaPlayer &p) { p.addCorrupt("x.mp3"); },
                                  Error::FileCannotPlay},
                      FailureCase{"BrokenPlayer",
                                  [](FakeMediaPlayer &p) {
                                      // The file itself is good, so the error can only come from
                                      // the player being broken.
                                      p.addFile("x.mp3", 3);
                                      p.setPlayerBroken(true);
                                  },
                                  Error::PlayerBroken}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FakeMediaPlayerTest, PauseSeekAndStop)
{
    FakeMediaPlayer player;
    player.addFile("a.wav", 10);
    player.load("a.wav");
    player.setPosition(4);
    EXPECT_EQ(player.position(), 0.0) << "a stopped player ignores seeks";

    player.play();
    player.advance(1000);
    player.pause();
    // Five seconds pass while paused and must add nothing to the position.
    player.advance(5000);
    EXPECT_DOUBLE_EQ(player.position(), 1.0);
    player.setPosition(7.5);
    EXPECT_DOUBLE_EQ(player.position(), 7.5);
    player.play();
    player.advance(500);
    EXPECT_DOUBLE_EQ(player.position(), 8.0);
    player.setPosition(-2);
    EXPECT_EQ(player.position(), 0.0);
    // The file is 10 s long, so this target is the end itself: the position returns to zero and
    // playing stops, just as when the clock runs out.
    player.setPosition(10);
    EXPECT_EQ(player.position(), 0.0);
    EXPECT_FALSE(player.isPlaying()) << "a seek to the end ends the media";

    player.play();
    player.advance(2000);
    player.stop();
    EXPECT_EQ(player.position(), 0.0);
    player.play();
    EXPECT_EQ(player.position(), 0.0) << "play after stop starts from the beginning";
}

TEST(FakeMediaPlayerTest, SeekBeforeTheFileOpensAppliesOnceOpen)
{
    FakeMediaPlayer player;
    player.addFile("a.wav", 10);
    player.setLoadDelay(200);
    player.load("a.wav");
    player.play();
    player.setPosition(3);
    // The first 200 ms finish the load and the other 100 ms play on from the pending target: 3 +
    // 0.1 = 3.1.
    player.advance(300);
    EXPECT_DOUBLE_EQ(player.position(), 3.1);
}

TEST(FakeMediaPlayerTest, RecordsCallsAndClampsTheVolume)
{
    FakeMediaPlayer player;
    player.addFile("a.wav", 3);
    player.load("a.wav");
    player.setVolume(105);
    EXPECT_EQ(player.volume(), 100);
    player.setVolume(-5);
    EXPECT_EQ(player.volume(), 0);
    player.play();
    player.setPosition(1.5);
    player.stop();
    player.play();

    // The log keeps arguments as they were passed, 105 and -5, although volume() reads them
    // clamped to 100 and 0. Reading a value or adding a file leaves no entry.
    EXPECT_EQ(player.calls(), QStringList({"load a.wav", "setVolume 105", "setVolume -5", "play",
                                           "setPosition 1.5", "stop", "play"}));
    EXPECT_EQ(player.loads(), QStringList{"a.wav"});
    EXPECT_EQ(player.volumes(), QList<int>({105, -5}));
    EXPECT_EQ(player.playCount(), 2);
    player.clearCalls();
    EXPECT_TRUE(player.calls().isEmpty());
}

TEST(FakeMediaPlayerTest, PreparedFileLoadsAtOnceAndPrepareChangesNothingVisible)
{
    FakeMediaPlayer player;
    player.addFile("a.wav", 3);
    player.addFile("b.wav", 5);
    player.setLoadDelay(400);
    player.load("a.wav");
    player.advance(400);

    player.prepare("b.wav");
    // Long enough for the preparation to finish, yet the current file's url and length must stay
    // as they are.
    player.advance(400);
    EXPECT_EQ(player.url(), "a.wav");
    EXPECT_EQ(player.duration(), 3);

    player.load("b.wav");
    EXPECT_TRUE(player.lastLoadWasPrepared());
    // The clock has not moved since load(), so a known length proves that the 400 ms delay was
    // skipped.
    EXPECT_EQ(player.duration(), 5);

    player.play();
    player.prepare("a.wav"); // the next song gets ready while this one plays
    player.advance(400);
    EXPECT_EQ(player.url(), "b.wav");
    EXPECT_TRUE(player.isPlaying());
    player.load("a.wav");
    EXPECT_TRUE(player.lastLoadWasPrepared());
    EXPECT_EQ(player.duration(), 3);
    // Having been loaded before is not enough: b.wav was not prepared again, so it goes through
    // the full delay and its length reads 0.
    player.load("b.wav");
    EXPECT_FALSE(player.lastLoadWasPrepared());
    EXPECT_EQ(player.duration(), 0);
}

} // namespace
