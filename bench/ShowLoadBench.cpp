// Opening a large show: a 10,000-song single-file document (25 groups of 20 playlists of 20
// songs, UTF-16LE, CR LF) whose song files all exist, with a ".lrc" lyric file beside every
// second song. LoadShowFile is timed beside the floor it cannot beat: the system calls the
// loader must make (reading the show; opening each media file, reading each ".lrc", and trying
// the ".lrcx" where the ".lrc" is missing), made through open(2) on as many threads as the
// loader uses. Everything sits in the page cache. Prints figures; passes or fails nothing.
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
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <numeric>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kGroups = 25;
constexpr int kPlayListsPerGroup = 20;
constexpr int kSongsPerPlayList = 20;

struct Song
{
    QString media;
    // The file names as the C library takes them, made once so the floor times only its calls.
    QByteArray mediaName;
    QByteArray lrcName;
    QByteArray lrcxName;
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
        songs.push_back({path, QFile::encodeName(path),
                         QFile::encodeName(base + QStringLiteral("lrc")),
                         QFile::encodeName(base + QStringLiteral("lrcx"))});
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

// The loader spreads the songs over this many workers (at least 256 songs each), which take
// them in runs of 64 as they get to them.
constexpr size_t kSongsPerRun = 64;

int LoaderWorkers(int songs)
{
    const int cores = std::max(1, QThread::idealThreadCount());
    return std::clamp(songs / 256, 1, cores);
}

// What the loader cannot do without for one file, straight through the C library: open it
// without blocking, keep it only when it is a regular file (fstat), read it whole when its
// contents are needed, close it. Returns whether it opened.
bool OpenReadClose(const QByteArray &name, bool read, std::vector<char> &buffer)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && read && info.st_size > 0) {
        buffer.resize(size_t(info.st_size));
        [[maybe_unused]] const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    }
    ::close(fd);
    return true;
}

// The honest floor: the show file read once, then for every song its media file opened and
// closed, its ".lrc" opened, read and closed, or, where that is missing, the ".lrcx" tried;
// the songs shared out over as many threads as the loader uses, as the loader shares them.
// Returns how many opens were tried.
int FloorCalls(const QString &show, const std::vector<Song> &songs)
{
    std::vector<char> showBytes;
    OpenReadClose(QFile::encodeName(show), true, showBytes);
    const int workers = LoaderWorkers(int(songs.size()));
    std::vector<int> tried(size_t(workers), 0);
    std::atomic<size_t> next = 0;
    const auto work = [&](int w) {
        std::vector<char> buffer;
        for (size_t first; (first = next.fetch_add(kSongsPerRun)) < songs.size();) {
            const size_t last = std::min(songs.size(), first + kSongsPerRun);
            for (size_t i = first; i < last; ++i) {
                const Song &song = songs[i];
                OpenReadClose(song.mediaName, false, buffer);
                tried[size_t(w)] += 2;
                if (!OpenReadClose(song.lrcName, true, buffer)) {
                    OpenReadClose(song.lrcxName, true, buffer);
                    ++tried[size_t(w)];
                }
            }
        }
    };
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w)
        threads.emplace_back(work, w);
    work(0);
    for (std::thread &thread : threads)
        thread.join();
    return std::accumulate(tried.begin(), tried.end(), 1);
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
        std::printf("tried %d opens\n", FloorCalls(show, songs));
        return 0;
    }

    int loaded = LoadShow(show); // warm-up
    int opened = FloorCalls(show, songs);
    // Every measurement in each round, so that a busy machine slows them alike.
    Figures loader, floor, check, lyrics;
    for (int r = 0; r < rounds; ++r) {
        g_Options.ClearShow();
        TimeInto(loader, [&] { loaded = LoadShow(show); });
        TimeInto(floor, [&] { opened = FloorCalls(show, songs); });
        // The loader's two per-song calls on their own, one thread, to show where its time goes.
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
    const QByteArray floorName = QStringLiteral("floor: %1 opens, %2 threads")
                                     .arg(opened)
                                     .arg(LoaderWorkers(total))
                                     .toUtf8();
    row(floorName.constData(), floor);
    std::printf("  loader / floor                   %7.2f  (%4.2f)  goal 1.2 or less\n",
                loader.Median() / floor.Median(), loader.Best() / floor.Best());
    return 0;
}
