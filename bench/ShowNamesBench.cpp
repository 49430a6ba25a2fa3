// Loading shows with many names: 20,000 distinct groups of one song each, and 100,000 songs
// in one playlist, against the ordinary layout (25 groups of 20 playlists of 20 songs). Every
// line names the same existing song, so each costs the reader the same file opens and what
// differs is finding the line's group and playlist. Each large show is also loaded at half
// its size: linear loading keeps the time per line alike at both sizes. Prints figures;
// passes or fails nothing.
//
// usage: ShowNamesBench [rounds]

#include "BenchFiles.h"
#include "model/TCOptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Shape
{
    const char *name;
    int groups;
    int playLists;
    int songs;
    int Lines() const { return groups * playLists * songs; }
};

QString WriteShow(const QString &folder, const Shape &shape, const QString &song)
{
    QString text;
    for (int g = 0; g < shape.groups; ++g)
        for (int p = 0; p < shape.playLists; ++p)
            for (int s = 0; s < shape.songs; ++s)
                text += QStringLiteral("\"Group %1\" \"Set %2\" \"%3\" 03:00\r\n")
                            .arg(g)
                            .arg(p)
                            .arg(song);
    const QString path = folder + QStringLiteral("/%1.gdk").arg(QLatin1String(shape.name));
    return WriteBytes(path, Utf16Le(text)) ? path : QString();
}

// Median milliseconds of `rounds` loads into an empty show; -1 when it did not load whole.
double TimeLoad(const QString &path, int lines, int rounds)
{
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        g_Options.ClearShow();
        QElapsedTimer timer;
        timer.start();
        const bool loaded = g_Options.LoadShowFile(path);
        ms.push_back(timer.nsecsElapsed() / 1e6);
        int count = 0;
        for (const TCPlayGroups &group : std::as_const(g_Options.m_Groups))
            for (const TCPlayList &playList : group.m_PlayLists)
                count += int(playList.m_Songs.size());
        if (!loaded || count != lines)
            return -1;
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    QTemporaryDir dir;
    const QString song = dir.path() + QStringLiteral("/a.mp3");
    if (!dir.isValid() || !WriteBytes(song, "ID3")) {
        std::fprintf(stderr, "cannot write below %s\n", qPrintable(dir.path()));
        return 1;
    }
    const Shape ordinary{"ordinary", 25, 20, 20};
    const Shape shapes[][2] = {
        {{"groups-half", 10000, 1, 1}, {"groups", 20000, 1, 1}},
        {{"songs-half", 1, 1, 50000}, {"songs", 1, 1, 100000}},
    };

    const auto perLine = [&](const Shape &shape, double &ms) {
        const QString path = WriteShow(dir.path(), shape, song);
        ms = path.isEmpty() ? -1 : TimeLoad(path, shape.Lines(), rounds);
        return ms < 0 ? -1 : ms * 1000 / shape.Lines();
    };
    double ordinaryMs = 0;
    const double base = perLine(ordinary, ordinaryMs);
    if (base < 0) {
        std::fprintf(stderr, "the ordinary show did not load\n");
        return 1;
    }
    std::printf("ShowNamesBench: median of %d rounds; every line names one existing song\n",
                rounds);
    std::printf("  %-34s %8.1f ms  %6.2f us per line\n", "ordinary, 10,000 lines", ordinaryMs,
                base);
    for (const auto &pair : shapes) {
        double halfMs = 0;
        double fullMs = 0;
        const double half = perLine(pair[0], halfMs);
        const double full = perLine(pair[1], fullMs);
        if (half < 0 || full < 0) {
            std::fprintf(stderr, "%s did not load\n", pair[1].name);
            return 1;
        }
        const QByteArray label = QStringLiteral("%1, %2 lines")
                                     .arg(QLatin1String(pair[1].name))
                                     .arg(pair[1].Lines())
                                     .toUtf8();
        std::printf("  %-34s %8.1f ms  %6.2f us per line  %4.2fx ordinary (goal 2 or less)\n",
                    label.constData(), fullMs, full, full / base);
        std::printf("  %-34s %8.1f ms  %6.2f us per line  full/half per line %4.2f "
                    "(goal about 1: linear)\n",
                    "  at half the size", halfMs, half, full / half);
    }
    return 0;
}
