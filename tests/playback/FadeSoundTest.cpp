#include "model/TCOptions.h"
#include "platform/GstMediaPlayer.h"
#include "playback/PlaybackHost.h"
#include "playback/TCPlayback.h"
#include "playback/TCStageSafety.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

// A fade heard for real: a PulseAudio server of the test's own with a null sink, the
// GStreamer backend playing into it, and the sink's monitor recorded while the song fades.

namespace {

constexpr int kRate = 8000;

class Host : public PlaybackHost
{
public:
    MediaPlayer *Player() override { return player; }
    void SetRowTexts(int, const TCPlayListItem &) override {}
    void SetSongTimeCell(int, const QString &) override {}
    void RefreshPlayMarks() override {}
    void ShowPlaylist(int, int) override {}
    void FocusPlaylistView() override {}
    int GetRepeatStartTime() override { return 0; }
    int GetRepeatEndTime() override { return 0; }
    void SetRepeatStartTime(int) override {}
    void SetRepeatEndTime(int) override {}
    bool PromptText(int, const QString &, const QString &, QString &) override { return false; }
    void SetLatencyPropertyText(const QString &) override {}
    void MarkModified() override {}
    MediaPlayer *player = nullptr;
};

// The server lives as long as the object; its socket is in `dir`.
class PulseServer
{
public:
    explicit PulseServer(const QString &dir) : m_socket(dir + QStringLiteral("/native"))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir);
        QDir(dir).mkpath(QStringLiteral("run"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir + QStringLiteral("/run"));
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir + QStringLiteral("/run"));
        m_daemon.setProcessEnvironment(env);
        m_daemon.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                        QStringLiteral("--disable-shm=yes"),
                        QStringLiteral("--load=module-native-protocol-unix socket=") + m_socket +
                            QStringLiteral(" auth-anonymous=1"),
                        QStringLiteral("--load=module-null-sink sink_name=gigdeck_fade "
                                       "format=s16le rate=8000 channels=1")});
    }
    ~PulseServer()
    {
        m_daemon.kill();
        m_daemon.waitForFinished(3000);
    }
    bool WaitReady()
    {
        return QTest::qWaitFor(
            [this] {
                QProcess ask;
                ask.start(QStringLiteral("pactl"),
                          {Server(), QStringLiteral("list"), QStringLiteral("short"),
                           QStringLiteral("sinks")});
                ask.waitForFinished(2000);
                return ask.readAllStandardOutput().contains("gigdeck_fade");
            },
            10000);
    }
    QString Server() const { return QStringLiteral("--server=unix:") + m_socket; }
    QString Socket() const { return m_socket; }

private:
    QString m_socket;
    QProcess m_daemon;
};

// RMS of each 20 ms of the recording, in dB below full scale.
QList<double> Levels(const QByteArray &raw)
{
    constexpr int kWindow = kRate / 50;
    const auto *samples = reinterpret_cast<const qint16 *>(raw.constData());
    const qsizetype count = raw.size() / 2;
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
    for (const char *tool : {"pulseaudio", "parec", "pactl"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PulseServer server(dir.path());
    ASSERT_TRUE(server.WaitReady()) << "the test's sound server did not start";

    auto player = GstMediaPlayer::create(QStringLiteral("pulsesink server=unix:%1 "
                                                        "device=gigdeck_fade")
                                             .arg(server.Socket()));
    ASSERT_NE(player, nullptr);
    player->setVolume(90);
    Host host;
    host.player = player.get();

    g_Options.ClearShow();
    TCPlayListItem song;
    song.m_strFolder = dir.path() + QLatin1Char('/');
    song.m_strFileName = QStringLiteral("tone.wav");
    testsupport::writeWav(dir, song.m_strFileName, 8.0, kRate);
    TCPlayList playList;
    playList.m_Songs.append(song);
    TCPlayGroups group;
    group.m_PlayLists.append(playList);
    g_Options.m_Groups.append(group);

    QProcess recorder;
    recorder.start(QStringLiteral("parec"),
                   {server.Server(), QStringLiteral("-d"), QStringLiteral("gigdeck_fade.monitor"),
                    QStringLiteral("--format=s16le"), QStringLiteral("--rate=8000"),
                    QStringLiteral("--channels=1"), QStringLiteral("--raw")});
    ASSERT_TRUE(recorder.waitForStarted(5000));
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
    recorder.terminate();
    recorder.waitForFinished(3000);
    const QList<double> levels = Levels(recorder.readAllStandardOutput());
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
