// The whole program, offscreen, opening large shows (groups of 20 playlists of 20 songs, a
// ".lrc" beside every second song, all in the page cache):
//  - start-up to the show visible: the program started with the show's full path, until the
//    playlist view holds its rows and has painted them;
//  - the longest the UI thread goes without handling an event while a show of the same size
//    opens from the open command (a 1 ms timer notes the gaps);
//  - the resident memory with the show open.
// Each size runs in a process of its own (the program re-runs itself with --songs=N), so the
// memory figure is that show's alone. Settings go to a temporary home. The runs start as on
// a performer's machine: GStreamer's plugin registry is built beforehand (a first-ever start
// scans every plugin), and a private PulseAudio server is the sound server (with none, the
// player tries and loads every other kind of output). Prints figures; passes or fails nothing.
//
// usage: ShowOpenBench [--songs=N]

#include "BenchFiles.h"
#include "app/OptionsStore.h"
#include "app/TCGigdeckApp.h"
#include "model/TCOptions.h"
#include "platform/MediaPlayer.h"
#include "playback/TCWMPPaneContainer.h"
#include "support/PulseServer.h"
#include "views/TCGigdeckView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gst/gst.h>
#include <malloc.h>
#include <memory>

namespace {

constexpr int kSongsPerGroup = 20 * 20;

// Bytes malloc hands out, in all arenas.
double HeapInUseMegabytes()
{
    return double(mallinfo2().uordblks + mallinfo2().hblkhd) / (1024 * 1024);
}

double ResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

bool ShowIsUp(int groups)
{
    return g_Options.m_Groups.size() == groups && g_pView && g_pView->model()->rowCount() == 20;
}

// Runs the event loop until `done` holds (or 120 s pass); returns the longest gap between two
// ticks of a 1 ms timer in milliseconds, that is, the longest the UI thread was held.
double RunUntil(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(1);
    while (!done() && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(); // the paint the change set off
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return longest / 1e6;
}

// The same show under two names, so that the second open is a new document. The first song,
// the one start-up prepares, is a real MP3: what a stub file makes GStreamer load while it
// looks for its type is not what a real show costs.
bool WriteShows(const QString &folder, int groups, const QString &a, const QString &b)
{
    QStringList media;
    const QString show = WriteLargeShow(folder, groups, 20, 20, media);
    if (show.isEmpty() || !QFile::remove(media.first()) ||
        !QFile::copy(QStringLiteral(GIGDECK_FIXTURES "/tone.mp3"), media.first()))
        return false;
    return WriteBytes(a, Utf16Le(show)) && WriteBytes(b, Utf16Le(show));
}

int RunOneSize(int songs)
{
    QTemporaryDir home;
    if (!UseOwnOffscreenHome(home))
        return 1;
    const int groups = songs / kSongsPerGroup;
    const QString folder = home.path() + QStringLiteral("/show");
    const QString a = folder + QStringLiteral("/a.gdk");
    const QString b = folder + QStringLiteral("/b.gdk");
    if (!WriteShows(folder, groups, a, b)) {
        std::fprintf(stderr, "cannot write the show below %s\n", qPrintable(folder));
        return 1;
    }

    int argc = 1;
    char name[] = "ShowOpenBench";
    char *argv[] = {name, nullptr};
    QApplication application(argc, argv);
    NameTheApplication();
    const double emptyMb = ResidentMegabytes();

    QElapsedTimer startUp;
    startUp.start();
    TCGigdeckApp::Settings settings;
    settings.showAboutAtStart = false;
    auto app = std::make_unique<TCGigdeckApp>(settings);
    if (!app->InitInstance(a))
        return 1;
    RunUntil([groups] { return ShowIsUp(groups); });
    const double startMs = startUp.nsecsElapsed() / 1e6;
    if (!ShowIsUp(groups)) {
        std::fprintf(stderr, "the show did not open at start\n");
        return 1;
    }
    // Memory once the first song stands ready for Enter: its decoder's libraries are part of
    // what an open show costs, and they load on GStreamer's threads just after the show shows.
    QElapsedTimer readyWait;
    readyWait.start();
    RunUntil([&app, &readyWait] {
        const MediaPlayer *player = g_pPlayerPane ? g_pPlayerPane->Player() : nullptr;
        return (player && player->duration() > 0) || readyWait.elapsed() > 10000;
    });
    const double openMb = ResidentMegabytes();
    const double heapMb = HeapInUseMegabytes();

    bool reopened = false;
    QTimer::singleShot(0, [&] {
        app->OpenDocumentFile(b);
        reopened = true;
    });
    const double heldMs = RunUntil([&reopened] { return reopened; });
    if (!ShowIsUp(groups)) {
        std::fprintf(stderr, "the show did not open from the open command\n");
        return 1;
    }
    const double reopenedMb = ResidentMegabytes();

    const bool large = songs >= 100000;
    std::printf("  %d songs\n", songs);
    std::printf("    start-up to the show visible   %8.0f ms   %s\n", startMs,
                large ? "(goal 1000)" : "");
    std::printf("    UI thread held, longest        %8.0f ms   %s\n", heldMs,
                large ? "(goal 200)" : "");
    std::printf("    resident, show open, song ready%8.0f MB   (goal %d; %.0f MB before the "
                "window, %.0f MB after a second open)\n",
                openMb, large ? 400 : 80, emptyMb, reopenedMb);
    std::printf("    of which malloc holds          %8.0f MB in use\n", heapMb);
    std::fflush(stdout);
    app.reset();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--songs="))
            return RunOneSize(std::max(kSongsPerGroup, arg.mid(8).toInt()));
    }
    QCoreApplication parent(argc, argv);
    QTemporaryDir cache;
    QString error;
    if (!cache.isValid()) {
        std::fprintf(stderr, "cannot make a cache folder\n");
        return 1;
    }
    if (!testsupport::PulseServer::instance(&error)) {
        std::fprintf(stderr, "no sound server: %s\n", qPrintable(error));
        return 1;
    }
    // The children inherit the registry's folder, built here once, and the server's address.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    if (!gst_init_check(nullptr, nullptr, nullptr)) {
        std::fprintf(stderr, "GStreamer did not start\n");
        return 1;
    }
    std::printf(
        "ShowOpenBench (the whole program, offscreen, playing to a PulseAudio null sink)\n");
    std::fflush(stdout);
    int status = 0;
    for (const int songs : {10000, 100000}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--songs=%1").arg(songs)});
        if (!child.waitForFinished(600000) || child.exitCode() != 0)
            status = 1;
    }
    return status;
}
