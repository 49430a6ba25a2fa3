/*
 * Plays real files through GStreamer and checks what the player reports about them. Each fixture
 * test gets its own temporary directory and a new player; the media are written on the spot or
 * taken from the fixture directory. Loading finishes in the background, so tests usually wait for
 * duration() to leave 0, which gives either a length in whole seconds or -1 for a file that cannot
 * play. Other tests deliberately play, seek or prepare another file before that point. The last
 * test needs no player and checks how GStreamer errors are sorted into faults of the file and
 * faults of the player.
 */
#include "platform/GstMediaPlayer.h"
#include "support/TestSupport.h"

#include <gst/gst.h>

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// The GStreamer backend with real files, into a fakesink that keeps real time. Waits pump
// the event loop (which reads the bus) and are generous, for a loaded 2-core machine.

namespace {

using Error = MediaPlayer::Error;
using testsupport::writeFile;
using testsupport::writeWav;

// An upper limit only: a wait returns as soon as its condition holds, so the full time is spent
// only when a test is failing.
constexpr int kWaitMs = 15000;
// With sync=true the sink holds each buffer until its time on the clock. Without it a file would
// rush through, and the checks on positions and pauses would mean nothing.
constexpr const char *kSink = "fakesink sync=true";

// Returns false when the time runs out. The condition is called again and again, so it must
// tolerate repeated calls.
bool waitFor(const std::function<bool()> &done, int timeoutMs = kWaitMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

// GIGDECK_FIXTURES must be a string literal defined by the build, since it is joined to the "/" at
// compile time.
QString fixture(const QString &name)
{
    return QStringLiteral(GIGDECK_FIXTURES "/") + name;
}

class GstMediaPlayerTest : public ::testing::Test
{
protected:
    // The ASSERT macros return from the function they are in, which works here but would not
    // compile in a constructor.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        player = GstMediaPlayer::create(QString::fromLatin1(kSink));
        ASSERT_NE(player, nullptr) << "needs GStreamer with playbin and the audio codecs";
    }

    // Writes a WAV of the given length into the test's directory and returns the path to load.
    QString wav(const QString &name, double seconds) { return writeWav(dir, name, seconds); }

    // Loads `path` and waits until the player knows its length (or that it has none).
    ::testing::AssertionResult loadAndWait(const QString &path)
    {
        player->load(path);
        // A failed load ends the wait too, because -1 is not 0. Success here means only that the
        // outcome is known, so callers still check duration() or play().
        if (!waitFor([&] { return player->duration() != 0; }))
            return ::testing::AssertionFailure() << "no duration for " << qPrintable(path);
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult waitUntilPast(double seconds)
    {
        // `seconds` must lie below the file's length: at the end the position falls back to 0.0,
        // and the wait would then run into its timeout.
        if (!waitFor([&] { return player->position() > seconds; }))
            return ::testing::AssertionFailure()
                   << "position stuck at " << player->position() << ", wanted past " << seconds;
        return ::testing::AssertionSuccess();
    }

    // Members are destroyed in reverse order, so the player goes first and lets go of its files
    // before the directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<GstMediaPlayer> player;
};

// Every format the program plays: open, length, play, end.
struct MediaCase
{
    const char *name;
    const char *fixture; // nullptr: a WAV written by the test
    // Whole seconds with the fraction dropped: the 1.5 s WAV is expected to read as 1.
    int duration_s;
};

// Lets GoogleTest show the case by name in its messages.
void PrintTo(const MediaCase &c, std::ostream *os)
{
    *os << c.name;
}

// The base already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GstMediaFormatTest : public GstMediaPlayerTest,
                           public ::testing::WithParamInterface<MediaCase>
{
};

TEST_P(GstMediaFormatTest, LoadsStoppedThenPlaysToTheEnd)
{
    const MediaCase &c = GetParam();
    const QString path = c.fixture ? fixture(QString::fromLatin1(c.fixture)) : wav("tone.wav", 1.5);

    player->load(path);
    EXPECT_EQ(player->url(), path);
    EXPECT_EQ(player->duration(), 0) << "the length is unknown until the preroll is done";
    ASSERT_TRUE(waitFor([&] { return player->duration() != 0; }));
    EXPECT_EQ(player->duration(), c.duration_s);
    EXPECT_EQ(player->position(), 0.0);
    EXPECT_EQ(player->error(), Error::None);

    ASSERT_EQ(player->play(), 0);
    // The position must first be seen above zero. A file that has not started also reads 0.0, so
    // the wait for the end below would otherwise be met at once.
    ASSERT_TRUE(waitUntilPast(0.0));
    ASSERT_TRUE(waitFor([&] { return player->position() == 0.0; }))
        << "the end of the media must read exactly 0.0";
    EXPECT_EQ(player->error(), Error::None);
    EXPECT_EQ(player->duration(), c.duration_s) << "the media stays current after its end";
    EXPECT_EQ(player->url(), path);
}

INSTANTIATE_TEST_SUITE_P(Formats, GstMediaFormatTest,
                         ::testing::Values(MediaCase{"Wav", nullptr, 1},
                                           MediaCase{"Mp3", "tone.mp3", 1},
                                           MediaCase{"Wma", "tone.wma", 1},
                                           MediaCase{"Midi", "tone.mid", 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(GstMediaPlayerTest, AnMp3PlaysWithoutLoadingLibav)
{
    // GStreamer's own MP3 decoder is taken over libav's: libav's libraries cost some 30 MB of
    // memory and a slower first song. Each test runs in a process of its own.
    ASSERT_TRUE(loadAndWait(fixture(QStringLiteral("tone.mp3"))));
    ASSERT_EQ(player->play(), 0);
    // By now sound has been decoded, so the choice of decoder has been made and the check below
    // has something to tell.
    ASSERT_TRUE(waitUntilPast(0.2));
    // Gives a new reference, or null where libav is not installed. That is why the check allows
    // null, which passes, and why the reference is dropped afterwards.
    GstPlugin *libav = gst_registry_find_plugin(gst_registry_get(), "libav");
    EXPECT_FALSE(libav && gst_plugin_is_loaded(libav));
    if (libav)
        gst_object_unref(libav);
}

TEST_F(GstMediaPlayerTest, PlayRightAfterLoadAndAnEarlySeekWork)
{
    // The usual sequence: load, play and seek before the file has even opened.
    const QString path = wav("three.wav", 3.0);
    ASSERT_EQ(player->load(path), 0);
    ASSERT_EQ(player->play(), 0);
    // The file may not be open yet, so the target has to be kept and applied later. Until then
    // position() answers with the target itself.
    player->setPosition(1.0);
    EXPECT_EQ(player->position(), 1.0) << "a pending seek reads as its target";
    // Slightly beyond the target, so a player that merely keeps repeating the pending 1.0 does not
    // pass.
    ASSERT_TRUE(waitUntilPast(1.05));
    EXPECT_EQ(player->duration(), 3);
}

TEST_F(GstMediaPlayerTest, PauseHoldsThePositionAndPlayContinues)
{
    ASSERT_TRUE(loadAndWait(wav("three.wav", 3.0)));
    ASSERT_EQ(player->play(), 0);
    ASSERT_TRUE(waitUntilPast(0.3));
    player->pause();
    // Pausing may take a moment to reach the sink, so the position is taken as settled once two
    // readings 50 ms apart are equal. Only then is it worth holding it to an exact value.
    ASSERT_TRUE(waitFor([&] {
        const double before = player->position();
        QTest::qWait(50);
        return player->position() == before;
    })) << "the position must come to rest";
    const double held = player->position();
    QTest::qWait(300);
    EXPECT_GT(held, 0.3);
    EXPECT_EQ(player->position(), held);

    ASSERT_EQ(player->play(), 0);
    EXPECT_TRUE(waitUntilPast(held + 0.1));
}

TEST_F(GstMediaPlayerTest, StopReadsZeroAndPlayStartsOver)
{
    ASSERT_TRUE(loadAndWait(wav("three.wav", 3.0)));
    ASSERT_EQ(player->play(), 0);
    // Going past 1.0 before stopping is what gives the later check its meaning: a player that
    // resumed instead of starting over would read above 1.0.
    ASSERT_TRUE(waitUntilPast(1.0));
    player->stop();
    EXPECT_EQ(player->position(), 0.0);
    EXPECT_EQ(player->duration(), 3);

    ASSERT_EQ(player->play(), 0);
    ASSERT_TRUE(waitUntilPast(0.0));
    EXPECT_LT(player->position(), 1.0) << "play after stop starts from the beginning";
}

TEST_F(GstMediaPlayerTest, SeeksWhilePausedAndPlaying)
{
    ASSERT_TRUE(loadAndWait(wav("four.wav", 4.0)));
    // Stopped is not the same as paused here: this seek is dropped rather than kept for later, so
    // the play below has to begin under 2.0.
    player->setPosition(2.0);
    EXPECT_EQ(player->position(), 0.0) << "a stopped player ignores seeks";

    ASSERT_EQ(player->play(), 0);
    ASSERT_TRUE(waitUntilPast(0.0));
    EXPECT_LT(player->position(), 2.0);
    player->pause();
    player->setPosition(2.5);
    EXPECT_EQ(player->position(), 2.5);
    // The seek settles in the background and may land slightly beside the target, hence the
    // tolerance of 0.05 s.
    ASSERT_TRUE(waitFor([&] { return std::abs(player->position() - 2.5) < 0.05; }));
    // If the seek had set the player going, these 100 ms would carry it to about 2.6, outside the
    // tolerance checked next.
    QTest::qWait(100);
    EXPECT_NEAR(player->position(), 2.5, 0.05) << "paused after the seek";

    ASSERT_EQ(player->play(), 0);
    ASSERT_TRUE(waitUntilPast(2.6));
    player->setPosition(-3.0);
    EXPECT_EQ(player->position(), 0.0) << "a negative position means the start";
    ASSERT_TRUE(waitUntilPast(0.0));
    // The position was past 2.6 before the seek, so a moving position below 2.0 shows that playing
    // went on from the start.
    EXPECT_LT(player->position(), 2.0);

    player->setPosition(1000.0);
    ASSERT_TRUE(waitFor([&] { return player->position() == 0.0; }))
        << "a seek beyond the end ends the media";
    EXPECT_EQ(player->error(), Error::None);
}

TEST_F(GstMediaPlayerTest, EveryEndIsReportedEvenOfFilesTooShortToBeSeenMoving)
{
    int ends = 0;
    // Watching the position could miss the end of a 0.1 s file, which may be over between two
    // readings, so the ends are counted as they are reported.
    player->setEndListener([&] { ++ends; });
    for (const double seconds : {0.1, 0.2, 1.0}) {
        // Cleared before each load, so that the wait below counts only this file's end.
        ends = 0;
        ASSERT_TRUE(loadAndWait(wav(QStringLiteral("s%1.wav").arg(seconds), seconds)));
        EXPECT_FALSE(player->hasEnded());
        ASSERT_EQ(player->play(), 0);
        ASSERT_TRUE(waitFor([&] { return ends == 1; })) << seconds << " s: no end reported";
        EXPECT_TRUE(player->hasEnded());
        EXPECT_FALSE(player->isPlaying());
        EXPECT_EQ(player->position(), 0.0);
    }
    // A header with no samples either ends or fails as a file: never a player that waits.
    ends = 0;
    // No helper and no check on the result of play(), because both outcomes are allowed: the file
    // may end at once or be refused.
    player->load(wav(QStringLiteral("empty.wav"), 0.0));
    player->play();
    EXPECT_TRUE(waitFor([&] { return ends == 1 || player->error() == Error::FileCannotPlay; }));

    // Stopping is not an end; playing again forgets the last one.
    ASSERT_TRUE(loadAndWait(wav(QStringLiteral("again.wav"), 1.0)));
    ends = 0;
    ASSERT_EQ(player->play(), 0);
    EXPECT_FALSE(player->hasEnded());
    ASSERT_TRUE(waitUntilPast(0.1));
    player->stop();
    // Gives a late end message time to arrive, so that the checks below would notice one wrongly
    // caused by stop().
    QTest::qWait(200);
    EXPECT_FALSE(player->hasEnded());
    EXPECT_EQ(ends, 0);
}

TEST_F(GstMediaPlayerTest, VolumeIsClampedAndOutlivesLoads)
{
    // Each pair is the value set and the value read back. The first one is spelled out as
    // std::pair because the element type is deduced from it; the bare braces after it cannot
    // supply one.
    for (const auto &[set, reads] : {std::pair{40, 40}, {105, 100}, {-5, 0}, {100, 100}}) {
        player->setVolume(set);
        EXPECT_EQ(player->volume(), reads) << "set " << set;
    }
    // Set before the load and changed again while playing: neither opening the file nor starting
    // it may bring back an earlier volume.
    player->setVolume(30);
    ASSERT_TRUE(loadAndWait(wav("tone.wav", 1.0)));
    ASSERT_EQ(player->play(), 0);
    player->setVolume(70); // while playing
    ASSERT_TRUE(waitUntilPast(0.0));
    EXPECT_EQ(player->volume(), 70);
}

TEST_F(GstMediaPlayerTest, LoadingAnotherFileStopsAtItsStart)
{
    ASSERT_TRUE(loadAndWait(wav("short.wav", 0.5)));
    // The first file is still playing when the next is loaded. The new one must nevertheless wait
    // at its start until play() is called.
    ASSERT_EQ(player->play(), 0);
    ASSERT_TRUE(waitUntilPast(0.1));

    const QString next = wav("three.wav", 3.0);
    player->load(next);
    EXPECT_EQ(player->url(), next);
    EXPECT_EQ(player->position(), 0.0);
    ASSERT_TRUE(waitFor([&] { return player->duration() != 0; }));
    EXPECT_EQ(player->duration(), 3);
    QTest::qWait(600); // past the end of the first file: its end must not reach this one
    EXPECT_EQ(player->position(), 0.0);
    EXPECT_EQ(player->error(), Error::None);
    ASSERT_EQ(player->play(), 0);
    EXPECT_TRUE(waitUntilPast(0.0));
}

TEST_F(GstMediaPlayerTest, EmptyPathMeansNoMedia)
{
    ASSERT_TRUE(loadAndWait(wav("tone.wav", 1.0)));
    // Unloading is a request, not a failure: the result is 0 and the error stays None, although
    // the length reads -1 as it does for a bad file.
    EXPECT_EQ(player->load(QString()), 0);
    EXPECT_EQ(player->url(), QString());
    EXPECT_EQ(player->duration(), -1);
    EXPECT_EQ(player->play(), -1);
    EXPECT_EQ(player->position(), 0.0);
    EXPECT_EQ(player->error(), Error::None);
}

// Files that exist (or not) but cannot play all end with no current media.
struct BadFile
{
    const char *name;
    // Called inside the test, because the directory it writes to does not exist yet when the cases
    // are listed. It returns the path to load, which must not be empty even if no file is there.
    std::function<QString(const QTemporaryDir &)> make;
};

// Shows the case by name when a check fails.
void PrintTo(const BadFile &c, std::ostream *os)
{
    *os << c.name;
}

class GstUnplayableTest : public GstMediaPlayerTest, public ::testing::WithParamInterface<BadFile>
{
};

TEST_P(GstUnplayableTest, LeavesNoCurrentMediaAndTheNextLoadWorks)
{
    const QString path = GetParam().make(dir);
    ASSERT_FALSE(path.isEmpty());
    // Passes for these files because the helper accepts -1 as an outcome; the failure itself is
    // checked below.
    ASSERT_TRUE(loadAndWait(path));
    EXPECT_EQ(player->duration(), -1);
    EXPECT_EQ(player->error(), Error::FileCannotPlay);
    EXPECT_EQ(player->url(), path) << "the url is the one given, even when it failed";
    EXPECT_EQ(player->position(), 0.0);
    EXPECT_EQ(player->play(), -1);

    // The same player is used again: a failed file must leave neither its error nor its missing
    // length behind for the next one.
    ASSERT_TRUE(loadAndWait(wav("good.wav", 1.0)));
    EXPECT_EQ(player->duration(), 1);
    EXPECT_EQ(player->error(), Error::None);
}

QByteArray randomBytes(int size)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator generator(42);
    QByteArray bytes(size, '\0');
    for (char &b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, GstUnplayableTest,
    ::testing::Values(
        BadFile{"Missing", [](const QTemporaryDir &d) { return d.filePath("absent.mp3"); }},
        BadFile{"Empty", [](const QTemporaryDir &d) { return writeFile(d, "empty.mp3", {}); }},
        BadFile{
            "RandomBytes",
            [](const QTemporaryDir &d) { return writeFile(d, "noise.mp3", randomBytes(6000)); }},
        BadFile{"TruncatedWav",
                [](const QTemporaryDir &d) {
                    // The length is given because the text contains zero bytes; without it the
                    // array would end after the fifth byte. The 16 bytes stop right after the "fmt
                    // " tag, before the size and contents of that chunk.
                    return writeFile(d, "cut.wav", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
                }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GstMediaPlayerTest, FailingSinkIsThePlayersFaultNotTheFiles)
{
    // Replaces the fixture's player with one whose sink fails on its way from ready to paused. The
    // WAV loaded next is sound, so the error has to be put down to the player.
    player = GstMediaPlayer::create("fakesink state-error=ready-to-paused");
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(loadAndWait(wav("tone.wav", 1.0)));
    EXPECT_EQ(player->duration(), -1);
    EXPECT_EQ(player->error(), Error::PlayerBroken);
}

TEST_F(GstMediaPlayerTest, PreparedFileIsReadyOnLoadAndNothingShowsBefore)
{
    const QString current = wav("current.wav", 2.5);
    const QString next = wav("next.wav", 1.2);
    ASSERT_TRUE(loadAndWait(current));

    player->prepare(next);
    // Preparing runs in the background and has to finish first, or the load below could not know
    // the length at once.
    ASSERT_TRUE(waitFor([&] { return player->isPrepared(next); }));
    EXPECT_EQ(player->url(), current);
    EXPECT_EQ(player->duration(), 2);
    EXPECT_EQ(player->position(), 0.0);

    player->load(next);
    // Loading uses up the prepared file: it is now the current one and no longer counts as
    // waiting.
    EXPECT_FALSE(player->isPrepared(next));
    EXPECT_EQ(player->url(), next);
    EXPECT_EQ(player->duration(), 1) << "known at once, without waiting";
    EXPECT_EQ(player->position(), 0.0);
    ASSERT_EQ(player->play(), 0);
    ASSERT_TRUE(waitUntilPast(0.0));
    EXPECT_TRUE(waitFor([&] { return player->position() == 0.0; }));
}

TEST_F(GstMediaPlayerTest, PrepareWhileTheCurrentFileOpensKeepsItsOutcome)
{
    const QString next = wav("next.wav", 1.2);
    player->load(wav("current.wav", 2.5));
    player->prepare(next); // before the current file has opened
    // Two files are opening at once. Both have to arrive, each in its own place: 2.5 s read as 2
    // for the current file, and the other merely prepared.
    ASSERT_TRUE(waitFor([&] { return player->duration() != 0 && player->isPrepared(next); }));
    EXPECT_EQ(player->duration(), 2);

    const QString missing = dir.filePath("absent.wav");
    player->load(missing);
    // A good file is prepared while the current one is failing. Its success must not hide that
    // failure or lend the current file a length.
    player->prepare(next);
    ASSERT_TRUE(waitFor([&] { return player->duration() != 0; }));
    EXPECT_EQ(player->duration(), -1);
    EXPECT_EQ(player->error(), Error::FileCannotPlay);
}

TEST_F(GstMediaPlayerTest, PlayAfterPrepareOfAnotherFileStillPlaysTheCurrentOne)
{
    const QString current = wav("current.wav", 1.5);
    const QString other = wav("other.wav", 0.5);
    ASSERT_TRUE(loadAndWait(current));
    // The lengths are chosen to tell the files apart: the prepared one lasts only 0.5 s, so a
    // position past 0.8 cannot come from it.
    player->prepare(other);
    ASSERT_TRUE(waitFor([&] { return player->isPrepared(other); }));

    ASSERT_EQ(player->play(), 0);
    ASSERT_TRUE(waitUntilPast(0.8)) << "only the 1.5 s file gets this far";
    EXPECT_EQ(player->url(), current);
    EXPECT_TRUE(player->isPrepared(other)) << "the next file stays ready beside the playing one";
}

TEST_F(GstMediaPlayerTest, PreparedFileThatCannotPlayFailsOnLoad)
{
    const QString bad = writeFile(dir, "bad.mp3", randomBytes(3000));
    player->prepare(bad);
    // Gives the preparation time to fail on its own. The error still has to show once the file is
    // loaded.
    QTest::qWait(300);
    ASSERT_TRUE(loadAndWait(bad));
    EXPECT_EQ(player->duration(), -1);
    EXPECT_EQ(player->error(), Error::FileCannotPlay);
}

TEST(GstErrorSortingTest, SortsByDomainAndCode)
{
    struct Case
    {
        // Code numbers are only meaningful within their domain, so an error is identified by both
        // together.
        GQuark domain;
        int code;
        Error expected;
    };
    // Failing to find, read or decode counts against the file, and so does a missing plugin,
    // although that comes from the core domain. Failing to open for writing, a busy device, a
    // state change or library start-up counts against the player.
    const Case cases[] = {
        {GST_STREAM_ERROR, GST_STREAM_ERROR_TYPE_NOT_FOUND, Error::FileCannotPlay},
        {GST_STREAM_ERROR, GST_STREAM_ERROR_CODEC_NOT_FOUND, Error::FileCannotPlay},
        {GST_STREAM_ERROR, GST_STREAM_ERROR_DECODE, Error::FileCannotPlay},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_FOUND, Error::FileCannotPlay},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_OPEN_READ, Error::FileCannotPlay},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, Error::FileCannotPlay},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_OPEN_WRITE, Error::PlayerBroken},
        {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_BUSY, Error::PlayerBroken},
        {GST_CORE_ERROR, GST_CORE_ERROR_MISSING_PLUGIN, Error::FileCannotPlay},
        {GST_CORE_ERROR, GST_CORE_ERROR_STATE_CHANGE, Error::PlayerBroken},
        {GST_LIBRARY_ERROR, GST_LIBRARY_ERROR_INIT, Error::PlayerBroken},
    };
    for (const Case &c : cases) {
        // Built by hand, so no pipeline has to fail for real. The test owns the error and frees it
        // after the check.
        GError *error = g_error_new_literal(c.domain, c.code, "test");
        EXPECT_EQ(CWMPEventDispatch::classify(error), c.expected)
            << g_quark_to_string(c.domain) << " " << c.code;
        g_error_free(error);
    }
}

} // namespace
