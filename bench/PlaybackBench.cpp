// Playback through the whole program (application, window, document, engine, GStreamer
// player) into "fakesink sync=true", which keeps real time without a sound device:
//   - start: PlayCurrentSong to the first buffer the sink renders, prepared and cold;
//   - gap: end of one song's sound to the first buffer of the next, Auto Play on, driven by
//     the view's own timer;
//   - tick: one engine tick while the last song of a 10,000-song show plays;
//   - CPU: the process's share of one core while an MP3 plays.
// The sink's buffers are seen through an emission hook on fakesink's "handoff" signal, so
// the player needs no hook of its own. Prints figures; passes or fails nothing.
//
// usage: PlaybackBench [rounds]

#include "BenchFiles.h"
#include "BenchTiming.h"
#include "app/TCGigdeckApp.h"
#include "app/TCGigdeckDoc.h"
#include "model/TCOptions.h"
#include "platform/GstMediaPlayer.h"
#include "platform/Paths.h"
#include "playback/TCPlayback.h"
#include "playback/TCWMPPaneContainer.h"

#include <gst/gst.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr int kTimeoutMs = 30000;
constexpr const char *kSink = "fakesink sync=true signal-handoffs=true";

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Rendered buffers per sink, in the order the sinks first rendered. Written on the
// streaming threads.
struct SinkSpan
{
    std::int64_t first_ns = 0;
    std::int64_t end_ns = 0; // the last rendered buffer's render time plus its duration
};

class SinkLog
{
public:
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_spans.clear();
    }
    std::vector<SinkSpan> spans() const
    {
        std::lock_guard lock(m_mutex);
        std::vector<SinkSpan> v;
        for (const auto &[id, span] : m_spans)
            v.push_back(span);
        std::sort(v.begin(), v.end(),
                  [](const SinkSpan &a, const SinkSpan &b) { return a.first_ns < b.first_ns; });
        return v;
    }
    void rendered(GObject *sink, const GstBuffer *buffer)
    {
        const std::int64_t now = NowNs();
        const GstClockTime duration = buffer ? GST_BUFFER_DURATION(buffer) : GST_CLOCK_TIME_NONE;
        const std::int64_t end = now + (GST_CLOCK_TIME_IS_VALID(duration) ? duration : 0);
        std::lock_guard lock(m_mutex);
        // Keyed by an id of our own: a freed sink's address may come back for a new one.
        auto id = quintptr(g_object_get_data(sink, "bench-id"));
        if (!id) {
            id = ++m_lastId;
            g_object_set_data(sink, "bench-id", reinterpret_cast<gpointer>(id));
            m_spans[id] = {now, end};
        } else {
            m_spans[id].end_ns = end;
        }
    }

private:
    mutable std::mutex m_mutex;
    std::map<quintptr, SinkSpan> m_spans;
    quintptr m_lastId = 0;
};

SinkLog g_SinkLog;

gboolean OnHandoff(GSignalInvocationHint *, guint count, const GValue *values, gpointer)
{
    if (count >= 2)
        g_SinkLog.rendered(G_OBJECT(g_value_get_object(&values[0])),
                           static_cast<const GstBuffer *>(g_value_get_boxed(&values[1])));
    return TRUE; // stay installed
}

bool WatchSinks()
{
    GstElement *sink = gst_element_factory_make("fakesink", nullptr);
    if (!sink)
        return false;
    const guint signal = g_signal_lookup("handoff", G_OBJECT_TYPE(sink));
    gst_object_unref(sink);
    if (!signal)
        return false;
    g_signal_add_emission_hook(signal, 0, OnHandoff, nullptr, nullptr);
    return true;
}

bool WaitUntil(const std::function<bool()> &done, int timeoutMs = kTimeoutMs)
{
    return WaitFor(done, timeoutMs);
}

// A stereo 44.1 kHz, 192 kbit/s MP3 made with GStreamer's own encoder, as a ripped song is.
QString WriteMp3(const QString &path, double seconds)
{
    QDir().mkpath(QFileInfo(path).path());
    const int buffers = int(seconds * 44100 / 1024);
    const QString launch =
        QStringLiteral("audiotestsrc num-buffers=%1 samplesperbuffer=1024 wave=sine ! "
                       "audio/x-raw,rate=44100,channels=2 ! audioconvert ! "
                       "lamemp3enc target=bitrate bitrate=192 cbr=true ! filesink location=\"%2\"")
            .arg(buffers)
            .arg(path);
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(launch.toUtf8().constData(), &error);
    if (!pipeline || error) {
        std::fprintf(stderr, "cannot make the MP3: %s\n", error ? error->message : "?");
        g_clear_error(&error);
        if (pipeline)
            gst_object_unref(pipeline);
        return {};
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *msg = gst_bus_timed_pop_filtered(
        bus, 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (msg && !ok) {
        gst_message_parse_error(msg, &error, nullptr);
        std::fprintf(stderr, "cannot make the MP3: %s\n", error ? error->message : "?");
        g_clear_error(&error);
    }
    if (msg)
        gst_message_unref(msg);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok ? path : QString();
}

// A show file in the single-file layout (UTF-16LE, CR LF), one line per song.
struct Line
{
    QString group, playList, song;
};
QString WriteShow(const QString &path, const std::vector<Line> &lines)
{
    QString text;
    for (const Line &l : lines)
        text += QStringLiteral("\"%1\" \"%2\" \"%3\" 00:00\r\n").arg(l.group, l.playList, l.song);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return path;
}

struct Stats
{
    double median = 0, p90 = 0, min = 0, max = 0;
    size_t n = 0;
};
Stats Summarise(std::vector<double> v)
{
    Stats s;
    s.n = v.size();
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.p90 = v[std::min(v.size() - 1, v.size() * 9 / 10)];
    s.min = v.front();
    s.max = v.back();
    return s;
}
void Print(const char *label, const char *unit, const std::vector<double> &values,
           const char *target)
{
    const Stats s = Summarise(values);
    if (!s.n) {
        std::printf("%-34s failed\n", label);
        return;
    }
    std::printf("%-34s median %8.3f %s  p90 %8.3f  min %8.3f  max %8.3f  (n=%zu)  target %s\n",
                label, s.median, unit, s.p90, s.min, s.max, s.n, target);
}

class Bench
{
public:
    Bench(TCGigdeckApp &app, GstMediaPlayer &player, const QTemporaryDir &dir)
        : m_app(app), m_doc(*app.Document()), m_player(player), m_dir(dir)
    {
    }

    bool Open(const QString &show)
    {
        m_doc.SetModifiedFlag(false); // captured song times must not raise the save prompt
        return m_app.OpenDocumentFile(show) != nullptr;
    }

    void StopAll()
    {
        m_doc.Playback().Stop();
        WaitUntil([&] { return m_player.position() == 0.0; });
    }

    // Milliseconds from PlayCurrentSong to the first rendered buffer, or -1.
    double StartOnce(bool prepared)
    {
        const QString path = CurrentPath();
        StopAll();
        if (!WaitUntil([&] { return m_player.isPrepared(path); }))
            return -1;
        if (!prepared)
            m_player.load(QString()); // drops the prepared pipeline: the load starts cold
        Idle(30);                     // let the last pipeline's teardown finish
        g_SinkLog.clear();
        const std::int64_t t0 = NowNs();
        m_doc.PlayCurrentSong();
        if (!WaitUntil([] { return !g_SinkLog.spans().empty(); }))
            return -1;
        return (g_SinkLog.spans().front().first_ns - t0) / 1e6;
    }

    void StartFigures(int rounds)
    {
        const QString wav = WriteTone(m_dir.filePath("start/tone.wav"), 3.0);
        const QString mp3 = QFileInfo(QString::fromUtf8(__FILE__))
                                .dir()
                                .filePath(QStringLiteral("../tests/fixtures/tone.mp3"));
        if (!Open(WriteShow(m_dir.filePath("start.gdk"),
                            {{"Start", "Set", wav}, {"Start", "Set", mp3}})))
            return;
        g_Options.m_bAutoSongAdvance = false;
        g_Options.m_bAutoPlayPlayList = false;
        const char *names[] = {"WAV", "MP3"};
        for (int song = 0; song < 2; ++song) {
            m_doc.SelectSong(song, false);
            StartOnce(false); // the first start loads the plugins; not counted
            std::vector<double> cold, prepared;
            for (int i = 0; i < rounds; ++i) {
                cold.push_back(StartOnce(false));
                prepared.push_back(StartOnce(true));
            }
            std::erase(cold, -1.0);
            std::erase(prepared, -1.0);
            const QByteArray label = QByteArray("start ") + names[song];
            Print((label + " prepared").constData(), "ms", prepared, "<= 20 ms");
            Print((label + " cold").constData(), "ms", cold, "<= 20 ms");
        }
        StopAll();
    }

    void GapFigures(int runs)
    {
        const int songs = 6;
        std::vector<Line> lines;
        // Lengths that are no multiple of the tick, so each song ends at another phase of it.
        for (int i = 0; i < songs; ++i)
            lines.push_back(
                {"Gap", "Set",
                 WriteTone(m_dir.filePath(QStringLiteral("gap/%1.wav").arg(i)), 1.0 + 0.07 * i)});
        if (!Open(WriteShow(m_dir.filePath("gap.gdk"), lines)))
            return;
        g_Options.m_bAutoSongAdvance = true;
        g_Options.m_bAutoPlayPlayList = true;
        g_Options.m_bAutoRecycle = false;
        std::vector<double> gaps;
        for (int run = 0; run < runs; ++run) {
            StopAll();
            m_doc.SelectSong(0, false);
            WaitUntil([&] { return m_player.isPrepared(CurrentPath()); });
            g_SinkLog.clear();
            m_doc.PlayCurrentSong();
            // The engine, on the view's timer, plays the set through and stops after it.
            const bool done = WaitUntil([&] {
                return g_SinkLog.spans().size() == size_t(songs) && !m_doc.Playback().m_bPlaying;
            });
            const std::vector<SinkSpan> spans = g_SinkLog.spans();
            for (size_t i = 1; i < spans.size(); ++i)
                gaps.push_back((spans[i].first_ns - spans[i - 1].end_ns) / 1e6);
            if (!done)
                std::printf("gap run %d: only %zu of %d songs played\n", run, spans.size(), songs);
        }
        Print("gap between songs (auto play)", "ms", gaps, "<= 400 ms");
    }

    void TickFigures(int ticks)
    {
        // 10 groups x 10 playlists x 100 songs; only the show's very last song exists, so the
        // lookup of the playing song walks the whole show.
        std::vector<Line> lines;
        QString last;
        for (int g = 0; g < 10; ++g)
            for (int p = 0; p < 10; ++p)
                for (int s = 0; s < 100; ++s) {
                    const QString path = m_dir.filePath(QStringLiteral("big/G%1/P%2/Song %3.wav")
                                                            .arg(g)
                                                            .arg(p)
                                                            .arg(s, 3, 10, QLatin1Char('0')));
                    lines.push_back(
                        {QStringLiteral("Group %1").arg(g), QStringLiteral("Set %1").arg(p), path});
                    last = path;
                }
        WriteTone(last, 60.0, 8000);
        QString lyrics;
        for (int i = 0; i < 60; ++i)
            lyrics +=
                QStringLiteral("[00:%1.00]Line %2\r\n").arg(i, 2, 10, QLatin1Char('0')).arg(i);
        QFile lrc(QFileInfo(last).path() + "/" + QFileInfo(last).completeBaseName() + ".lrc");
        if (lrc.open(QIODevice::WriteOnly))
            lrc.write(lyrics.toUtf8());
        lrc.close();

        QElapsedTimer opening;
        opening.start();
        if (!Open(WriteShow(m_dir.filePath("big.gdk"), lines)))
            return;
        std::printf("%-34s %8.1f ms (10,000 songs)\n", "open show", opening.nsecsElapsed() / 1e6);
        g_Options.m_bAutoSongAdvance = true;
        g_Options.m_bAutoPlayPlayList = true;
        g_Options.m_nCurrentGroup = 9;
        g_Options.m_nCurrentPlayList = 9;
        m_doc.ShowPlaylist(9, 9);
        m_doc.SelectSong(99, false);
        m_doc.PlayCurrentSong();
        if (!WaitUntil([&] { return m_doc.Playback().m_bSongStarted; })) {
            std::printf("tick: the song did not start\n");
            return;
        }
        std::vector<double> times;
        for (int i = 0; i < ticks; ++i) {
            Idle(5);
            QElapsedTimer t;
            t.start();
            m_doc.OnPlaybackTick();
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        Print("engine tick, 10,000-song show", "ms", times, "<= 0.5 ms");
        StopAll();
    }

    void CpuFigures(double seconds)
    {
        const QString mp3 = WriteMp3(m_dir.filePath("cpu/song.mp3"), seconds + 4);
        if (mp3.isEmpty()) {
            std::printf("%-34s skipped (no lamemp3enc to make the MP3)\n",
                        "CPU while an MP3 plays");
            return;
        }
        if (!Open(WriteShow(m_dir.filePath("cpu.gdk"), {{"Cpu", "Set", mp3}})))
            return;
        std::printf("%-34s %8.2f %% of one core over %.1f s\n", "CPU with the show open, idle",
                    CpuShare(seconds), seconds);
        m_doc.SelectSong(0, false);
        m_doc.PlayCurrentSong();
        if (!WaitUntil([&] { return m_doc.Playback().m_bSongStarted; }))
            return;
        Idle(500); // past the start
        std::printf("%-34s %8.2f %% of one core over %.1f s (192 kbit/s stereo MP3)\n",
                    "CPU while an MP3 plays", CpuShare(seconds), seconds);
        StopAll();
    }

private:
    // The whole process's CPU time (UI thread, GStreamer's threads) per wall time, in percent
    // of one core, over `seconds` of the event loop running as it does in the program.
    static double CpuShare(double seconds)
    {
        auto cpu_s = [] {
            rusage r{};
            getrusage(RUSAGE_SELF, &r);
            return r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6 + r.ru_stime.tv_sec +
                   r.ru_stime.tv_usec / 1e6;
        };
        const double before = cpu_s();
        QElapsedTimer wall;
        wall.start();
        Idle(int(seconds * 1000));
        return 100.0 * (cpu_s() - before) / (wall.nsecsElapsed() / 1e9);
    }

    QString CurrentPath() const
    {
        const TCPlayList *playList = g_Options.CurrentPlayList();
        const int s = g_Options.CurrentSongIndex();
        if (!playList || s < 0 || s >= playList->m_Songs.size())
            return {};
        const TCPlayListItem &song = playList->m_Songs.at(s);
        return NativePath(song.m_strFolder + song.m_strFileName);
    }

    TCGigdeckApp &m_app;
    TCGigdeckDoc &m_doc;
    GstMediaPlayer &m_player;
    const QTemporaryDir &m_dir;
};

} // namespace

int main(int argc, char **argv)
{
    // A home of its own: the program's settings and options file never touch the user's.
    QTemporaryDir home;
    if (!UseOwnHome(home))
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("GIGDECK_AUDIO_SINK", kSink);
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName("Corvane");
    QCoreApplication::setApplicationName("Gigdeck");
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;

    gst_init(nullptr, nullptr);
    if (!WatchSinks()) {
        std::fprintf(stderr, "no fakesink\n");
        return 1;
    }
    TCGigdeckApp::Settings settings;
    settings.showAboutAtStart = false;
    TCGigdeckApp gigdeck(settings);
    if (!gigdeck.InitInstance())
        return 1;
    auto *player =
        g_pPlayerPane ? dynamic_cast<GstMediaPlayer *>(g_pPlayerPane->Player()) : nullptr;
    if (!player) {
        std::fprintf(stderr, "no GStreamer player in the player pane\n");
        return 1;
    }
    g_Options.m_bImmediatePlay = true;

    QTemporaryDir dir;
    Bench bench(gigdeck, *player, dir);
    bench.StartFigures(rounds);
    bench.GapFigures(std::max(1, rounds / 5));
    bench.TickFigures(rounds * 20);
    bench.CpuFigures(5.0);
    gigdeck.Document()->SetModifiedFlag(false);
    return 0;
}
