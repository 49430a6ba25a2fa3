// What a performer hears, measured at a real sound server: a private PulseAudio daemon with a
// null sink, whose monitor is read back. The whole program runs (application, window,
// document, engine, GStreamer player into pulsesink); keys go to the playlist view.
//   - key to sound: Enter on the current song to its first sound on the monitor, right after
//     opening a show, after 5 s and 30 s idle, after a song ended without auto play, and after
//     Down then Enter;
//   - song end to the next song's first sound under Auto Play: the silence between two songs,
//     counted in the monitor's own samples.
// Prints figures with their goals; passes or fails nothing.
//
// usage: StageSoundBench [rounds] [rounds-after-30-s-idle] [chosen]
// With "chosen" the songs play on the sink picked as the audio output (its sink made from the
// device monitor's device) instead of the system default.

#include "BenchFiles.h"
#include "BenchTiming.h"
#include "app/TCGigdeckApp.h"
#include "app/TCGigdeckDoc.h"
#include "model/TCOptions.h"
#include "playback/TCPlayback.h"
#include "support/PulseServer.h"
#include "views/TCGigdeckView.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using testsupport::MonitorRecorder;
using testsupport::PulseServer;

namespace {

constexpr int kTimeoutMs = 60000;

bool WaitUntil(const std::function<bool()> &done, int timeoutMs = kTimeoutMs)
{
    return WaitFor(done, timeoutMs);
}

QString WriteShow(const QString &path, const QStringList &songs)
{
    QString text;
    for (const QString &song : songs)
        text += QStringLiteral("\"Stage\" \"Set\" \"%1\" 00:00\r\n").arg(song);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return path;
}

void Print(const char *label, std::vector<double> v, const char *goal)
{
    std::erase_if(v, [](double x) { return x < 0; });
    if (v.empty()) {
        std::printf("%-40s no sound\n", label);
        return;
    }
    std::sort(v.begin(), v.end());
    std::printf("%-40s median %8.1f ms  min %8.1f  max %8.1f  (n=%zu)  goal %s\n", label,
                v[v.size() / 2], v.front(), v.back(), v.size(), goal);
}

class Bench
{
public:
    Bench(TCGigdeckApp &app, MonitorRecorder &monitor, const QTemporaryDir &dir)
        : m_app(app), m_doc(*app.Document()), m_monitor(monitor), m_dir(dir)
    {
        m_tone = WriteTone(dir.filePath("tone.wav"), 3.0, 44100);
        m_short = WriteTone(dir.filePath("short.wav"), 1.0, 44100);
    }

    bool Open(const QStringList &songs)
    {
        StopAll();
        m_doc.SetModifiedFlag(false); // captured song times must not raise the save prompt
        const QString show =
            WriteShow(m_dir.filePath(QStringLiteral("show%1.gdk").arg(++m_shows)), songs);
        if (!m_app.OpenDocumentFile(show))
            return false;
        g_pView->setFocus();
        return true;
    }

    void StopAll()
    {
        m_doc.Playback().Stop();
        // Quiet on the monitor before the next measurement.
        WaitUntil([&] { return m_monitor.lastSoundNs() + 150'000'000 < MonitorRecorder::nowNs(); });
    }

    // Milliseconds from the key press to the first sound, -1 for none.
    double Key(Qt::Key key)
    {
        m_monitor.arm();
        const qint64 t0 = MonitorRecorder::nowNs();
        QTest::keyClick(g_pView, key);
        if (!m_monitor.waitForSound(kTimeoutMs))
            return -1;
        return (m_monitor.firstSoundNs() - t0) / 1e6;
    }

    void KeyToSound(int rounds, int longRounds)
    {
        g_Options.m_bImmediatePlay = true;
        g_Options.m_bAutoSongAdvance = true;
        g_Options.m_bAutoPlayPlayList = false;
        g_Options.m_bAutoRecycle = false;
        Open({m_tone});
        Key(Qt::Key_Return); // loads the plugins; not counted

        std::vector<double> opened, idle5, idle30, afterEnd, downEnter;
        for (int i = 0; i < rounds; ++i) {
            Open({m_tone, m_tone});
            opened.push_back(Key(Qt::Key_Return));

            Open({m_tone, m_tone});
            Idle(5000);
            idle5.push_back(Key(Qt::Key_Return));

            Open({m_short, m_tone});
            Key(Qt::Key_Return);
            WaitUntil([&] { return !m_doc.Playback().m_bPlaying; });
            Idle(1000);
            afterEnd.push_back(Key(Qt::Key_Return)); // the next song, current now

            Open({m_tone, m_tone});
            Idle(1000);
            QTest::keyClick(g_pView, Qt::Key_Down);
            downEnter.push_back(Key(Qt::Key_Return));
        }
        for (int i = 0; i < longRounds; ++i) {
            Open({m_tone, m_tone});
            Idle(30000);
            idle30.push_back(Key(Qt::Key_Return));
        }
        StopAll();
        Print("Enter right after opening a show", opened, "<= 30 ms");
        Print("Enter after 5 s idle", idle5, "<= 30 ms");
        Print("Enter after 30 s idle", idle30, "<= 30 ms");
        Print("Enter after a song ended (no auto play)", afterEnd, "<= 30 ms");
        Print("Down then Enter", downEnter, "<= 30 ms");
    }

    void SongGaps(int runs)
    {
        constexpr int kSongs = 6;
        QStringList songs;
        // Lengths that are no multiple of the engine's tick, so each end falls elsewhere in it.
        for (int i = 0; i < kSongs; ++i)
            songs.append(WriteTone(m_dir.filePath(QStringLiteral("gap%1.wav").arg(i)),
                                   1.0 + 0.07 * i, 44100));
        std::vector<double> gaps;
        for (int run = 0; run < runs; ++run) {
            g_Options.m_bImmediatePlay = true;
            g_Options.m_bAutoSongAdvance = true;
            g_Options.m_bAutoPlayPlayList = true;
            g_Options.m_bAutoRecycle = false;
            if (!Open(songs))
                return;
            Idle(500);
            m_monitor.clearSpans();
            QTest::keyClick(g_pView, Qt::Key_Return);
            WaitUntil([&] {
                return m_monitor.spans().size() >= size_t(kSongs) && !m_doc.Playback().m_bPlaying;
            });
            Idle(300);
            const auto spans = m_monitor.spans();
            for (size_t i = 1; i < spans.size(); ++i)
                gaps.push_back(spans[i].quietBefore_ns / 1e6);
            if (spans.size() != size_t(kSongs))
                std::printf("gap run %d: %zu stretches of sound for %d songs\n", run, spans.size(),
                            kSongs);
        }
        g_Options.m_bAutoPlayPlayList = false;
        Print("song end to next song's sound (auto play)", gaps, "<= 50 ms median");
    }

private:
    TCGigdeckApp &m_app;
    TCGigdeckDoc &m_doc;
    MonitorRecorder &m_monitor;
    const QTemporaryDir &m_dir;
    QString m_tone, m_short;
    int m_shows = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!UseOwnHome(home))
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName("Corvane");
    QCoreApplication::setApplicationName("Gigdeck");
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int longRounds = argc > 2 ? std::max(0, atoi(argv[2])) : 2;

    QString error;
    if (!PulseServer::instance(&error)) {
        std::fprintf(stderr, "no sound server: %s\n", qPrintable(error));
        return 1;
    }
    MonitorRecorder monitor;
    if (!monitor.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (argc > 3 && QByteArray(argv[3]) == "chosen") {
        g_Options.m_strAudioOutput = PulseServer::defaultSink();
        std::printf("on the chosen audio output %s\n", qPrintable(g_Options.m_strAudioOutput));
    } else {
        qputenv("GIGDECK_AUDIO_SINK", PulseServer::sinkDescription().toUtf8());
    }

    TCGigdeckApp::Settings settings;
    settings.showAboutAtStart = false;
    TCGigdeckApp gigdeck(settings);
    if (!gigdeck.InitInstance())
        return 1;
    QTemporaryDir dir;
    Bench bench(gigdeck, monitor, dir);
    bench.KeyToSound(rounds, longRounds);
    bench.SongGaps(std::max(1, rounds));
    gigdeck.Document()->SetModifiedFlag(false);
    return 0;
}
