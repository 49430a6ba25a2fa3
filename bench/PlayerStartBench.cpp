// How fast a song starts: load -> play -> position moving, cold and after prepare(), into
// "fakesink sync=true" (real-time, no device). Also the longest time any single player call
// kept the UI thread. Prints figures; passes or fails nothing.
//
// usage: PlayerStartBench [fixtures-folder] [rounds]

#include "BenchFiles.h"
#include "platform/GstMediaPlayer.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kTimeoutMs = 10000;

// Spins the event loop (which reads the bus) until `done`; false on time-out.
bool spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > kTimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

struct Figures
{
    std::vector<double> start_ms;
    double longestCall_ms = 0;
};

// Times one call on the UI thread.
template <typename F> void timed(Figures &figures, F call)
{
    QElapsedTimer timer;
    timer.start();
    call();
    figures.longestCall_ms = std::max(figures.longestCall_ms, timer.nsecsElapsed() / 1e6);
}

bool startOnce(GstMediaPlayer &player, const QString &path, bool prepared, Figures &figures)
{
    timed(figures, [&] { player.load(QString()); }); // nothing current, as between songs
    if (prepared) {
        timed(figures, [&] { player.prepare(path); });
        if (!spinUntil([&] { return player.isPrepared(path); }))
            return false;
    }
    QElapsedTimer timer;
    timer.start();
    timed(figures, [&] { player.load(path); });
    timed(figures, [&] { player.play(); });
    if (!spinUntil([&] { return player.position() > 0.0; }))
        return false;
    figures.start_ms.push_back(timer.nsecsElapsed() / 1e6);
    timed(figures, [&] { player.stop(); });
    return true;
}

void print(const char *label, const QString &file, Figures figures)
{
    auto &v = figures.start_ms;
    if (v.empty()) {
        std::printf("%-8s %-10s failed\n", label, qPrintable(file));
        return;
    }
    std::sort(v.begin(), v.end());
    std::printf("%-8s %-10s start median %7.1f ms  min %7.1f  max %7.1f  (n=%zu)  longest call "
                "%5.2f ms\n",
                label, qPrintable(file), v[v.size() / 2], v.front(), v.back(), v.size(),
                figures.longestCall_ms);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString fixtures = args.size() > 1 ? args.at(1)
                                             : QFileInfo(QString::fromUtf8(__FILE__))
                                                   .dir()
                                                   .filePath(QStringLiteral("../tests/fixtures"));
    const int rounds = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 15;

    QTemporaryDir dir;
    QStringList files = {WriteTone(dir.filePath("tone.wav"), 2.0)};
    for (const char *name : {"tone.mp3", "tone.wma", "tone.mid"})
        if (QFileInfo::exists(QDir(fixtures).filePath(name)))
            files.append(QDir(fixtures).filePath(name));

    QElapsedTimer created;
    created.start();
    auto player = GstMediaPlayer::create(QStringLiteral("fakesink sync=true"));
    if (!player) {
        std::fprintf(stderr, "no GStreamer player\n");
        return 1;
    }
    std::printf("player created in %.1f ms (GStreamer start included)\n",
                created.nsecsElapsed() / 1e6);
    // A moving position into fakesink is not sound: a real sound server may still be playing
    // silence then. StageSoundBench measures starts as sound at a sink's monitor (goal 30 ms).
    std::printf("these starts are load to moving position into fakesink, not to sound; "
                "see StageSoundBench for key to sound at a real sink\n");

    for (const QString &path : files) {
        Figures warm; // the first start loads plugins; not counted
        startOnce(*player, path, false, warm);
        Figures cold, prepared;
        for (int i = 0; i < rounds; ++i) {
            startOnce(*player, path, false, cold);
            startOnce(*player, path, true, prepared);
        }
        const QString name = QFileInfo(path).fileName();
        print("cold", name, cold);
        print("prepared", name, prepared);
    }
    return 0;
}
