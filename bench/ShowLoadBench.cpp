// Opening a large show: a 10,000-song single-file document (25 groups of 20 playlists of 20
// songs, UTF-16LE, CR LF) whose song files all exist, with a ".lrc" lyric file beside every
// second song. LoadShowFile is timed beside the floor it cannot beat: a bare loop making the
// file opens the loader must make (each media file, each ".lrc", and the ".lrcx" where the
// ".lrc" is missing) with the same QFile calls. Everything sits in the page cache. Prints
// figures; passes or fails nothing.
//
// usage: ShowLoadBench [rounds] [--only=loader|floor]
//   --only runs one side alone, for counting its system calls (strace -c -f).

#include "BenchFiles.h"
#include "lyrics/LyricFile.h"
#include "model/TCOptions.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kGroups = 25;
constexpr int kPlayListsPerGroup = 20;
constexpr int kSongsPerPlayList = 20;

struct Song
{
    QString media;
    QString lrc;
    QString lrcx;
};

// Writes the songs, the lyric files and the show; returns the show's path.
QString WriteShow(const QString &folder, std::vector<Song> &songs)
{
    QStringList media;
    const QString show =
        WriteLargeShow(folder, kGroups, kPlayListsPerGroup, kSongsPerPlayList, media);
    if (show.isEmpty())
        return {};
    for (const QString &path : std::as_const(media)) {
        const QString base = path.chopped(3);
        songs.push_back({path, base + QStringLiteral("lrc"), base + QStringLiteral("lrcx")});
    }
    const QString path = folder + QStringLiteral("/show.gdk");
    return WriteBytes(path, Utf16Le(show)) ? path : QString();
}

// Loads into an empty show; returns the number of songs read.
int LoadShow(const QString &path)
{
    if (!g_Options.LoadShowFile(path))
        return 0;
    int count = 0;
    for (const TCPlayGroups &group : g_Options.m_Groups)
        for (const TCPlayList &playList : group.m_PlayLists)
            count += int(playList.m_Songs.size());
    return count;
}

// The opens the loader cannot do without, in its order and through the same calls; returns
// how many were tried.
int FloorOpens(const std::vector<Song> &songs)
{
    int tried = 0;
    for (const Song &song : songs) {
        QFile media(song.media);
        media.open(QIODevice::ReadOnly);
        QFile lrc(song.lrc);
        tried += 2;
        if (lrc.open(QIODevice::ReadOnly))
            continue;
        QFile lrcx(song.lrcx);
        lrcx.open(QIODevice::ReadOnly);
        ++tried;
    }
    return tried;
}

// The same opens straight through the C library, for reference.
int PosixOpens(const std::vector<Song> &songs)
{
    int tried = 0;
    const auto tryOpen = [](const QString &path) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    };
    for (const Song &song : songs) {
        tryOpen(song.media);
        tried += 2;
        if (!tryOpen(song.lrc)) {
            tryOpen(song.lrcx);
            ++tried;
        }
    }
    return tried;
}

// The times of one measurement, round after round.
struct Figures
{
    std::vector<double> ms;
    double Median() const { return Sorted()[ms.size() / 2]; }
    double Best() const { return Sorted().front(); }
    std::vector<double> Sorted() const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
};

void TimeInto(Figures &figures, const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    figures.ms.push_back(timer.nsecsElapsed() / 1e6);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 7;
    QString only;
    for (const QString &arg : app.arguments().mid(1)) {
        if (arg.startsWith(QLatin1String("--only=")))
            only = arg.mid(7);
        else
            rounds = std::max(1, arg.toInt());
    }

    QTemporaryDir dir;
    std::vector<Song> songs;
    const QString show = dir.isValid() && QDir().mkpath(dir.path() + QStringLiteral("/songs"))
                             ? WriteShow(dir.path(), songs)
                             : QString();
    if (show.isEmpty()) {
        std::fprintf(stderr, "cannot write the show below %s\n", qPrintable(dir.path()));
        return 1;
    }
    const int total = int(songs.size());

    if (only == QLatin1String("loader")) {
        std::printf("loaded %d songs\n", LoadShow(show));
        return 0;
    }
    if (only == QLatin1String("floor")) {
        std::printf("tried %d opens\n", FloorOpens(songs));
        return 0;
    }

    int loaded = LoadShow(show); // warm-up
    int opened = FloorOpens(songs);
    PosixOpens(songs);
    // Every measurement in each round, so that a busy machine slows them alike.
    Figures loader, floor, posix, check, lyrics;
    for (int r = 0; r < rounds; ++r) {
        g_Options.ClearShow();
        TimeInto(loader, [&] { loaded = LoadShow(show); });
        TimeInto(floor, [&] { opened = FloorOpens(songs); });
        TimeInto(posix, [&] { PosixOpens(songs); });
        // The loader's two per-song calls on their own, to show where its time goes.
        TimeInto(check, [&] {
            for (const Song &song : songs) {
                TCPlayListItem item;
                CheckSongFile(item, song.media);
            }
        });
        TimeInto(lyrics, [&] {
            for (const Song &song : songs) {
                TCLyricSet set;
                LoadLyrics(set, song.media);
            }
        });
    }
    if (loaded != total) {
        std::fprintf(stderr, "loaded %d of %d songs\n", loaded, total);
        return 1;
    }

    std::printf("ShowLoadBench: %d songs, lyrics beside %d; median (best) of %d rounds\n", total,
                (total + 1) / 2, rounds);
    const auto row = [total](const char *what, const Figures &f) {
        std::printf("  %-32s %7.1f ms (%5.1f)  %5.1f us per song\n", what, f.Median(), f.Best(),
                    f.Median() * 1000 / total);
    };
    row("LoadShowFile", loader);
    row("  its CheckSongFile calls alone", check);
    row("  its LoadLyrics calls alone", lyrics);
    const QByteArray floorName = QStringLiteral("floor: %1 opens (QFile)").arg(opened).toUtf8();
    row(floorName.constData(), floor);
    row("same opens through open(2)", posix);
    std::printf("  loader / floor                   %7.2f  (%4.2f)  target 1.5 or less\n",
                loader.Median() / floor.Median(), loader.Best() / floor.Best());
    return 0;
}
