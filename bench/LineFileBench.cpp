// How fast the line-file readers go: one 20 MB UTF-16 line file through ReadUnicodeLines,
// and 10,000 lyric files through LoadLyrics (8 in 10 ".lrc" in UTF-8, 1 in 10 ".lrc" in
// Windows-1252, 1 in 10 ".lrcx" in UTF-16). The inputs are written to a temporary folder at
// start and stay in the page cache, so the figures are the readers' own cost. Prints
// figures; passes or fails nothing.
//
// usage: LineFileBench [rounds]

#include "BenchFiles.h"
#include "lyrics/LyricFile.h"
#include "model/TextHelpers.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr qint64 kLineFileBytes = 20'000'000;
constexpr int kLyricFiles = 10'000;

// Show-file lines with a few letters outside Latin-1, a byte-order mark first.
QString WriteLineFile(const QString &folder, qsizetype &lineCount)
{
    const QString path = folder + QStringLiteral("/lines.gdk");
    QString text(QChar(0xFEFF));
    lineCount = 0;
    for (int i = 0; text.size() * 2 < kLineFileBytes; ++i, ++lineCount) {
        text += QStringLiteral("\"Tallowmere Sets %1\" \"Set %2 – Zürich\" "
                               "\"C:\\Music\\Glasswater\\Glasswater %3 Ωmega.mp3\" %4:%5\r\n")
                    .arg(i / 400)
                    .arg(i / 20 % 20)
                    .arg(i, 6, 10, QLatin1Char('0'))
                    .arg(i % 7 + 1, 2, 10, QLatin1Char('0'))
                    .arg(i % 60, 2, 10, QLatin1Char('0'));
    }
    return WriteBytes(path, Utf16Le(text)) ? path : QString();
}

// A lyric file of about 40 timed lines and the usual tags.
QString LyricText(int n)
{
    QString text = QStringLiteral("[ti:Glasswater %1]\r\n[ar:Tallowmere]\r\n[al:Café Nights]\r\n"
                                  "[by:Ed]\r\n[length:03:45]\r\n[offset:%2]\r\n")
                       .arg(n)
                       .arg(n % 3 * 100);
    for (int line = 0; line < 40; ++line) {
        const int cs = 1200 + line * 530; // hundredths
        const QString stamp = QStringLiteral("[%1:%2.%3]")
                                  .arg(cs / 6000, 2, 10, QLatin1Char('0'))
                                  .arg(cs / 100 % 60, 2, 10, QLatin1Char('0'))
                                  .arg(cs % 100, 2, 10, QLatin1Char('0'));
        const QString voice = line % 5 == 0   ? QStringLiteral("M: ")
                              : line % 7 == 0 ? QStringLiteral("F: ")
                                              : QString();
        text += stamp + (line % 9 == 0 ? stamp : QString()) + voice +
                QStringLiteral("Über the glass water, line %1 of the song\r\n").arg(line);
    }
    return text;
}

// Media paths (the media files themselves are not needed); their lyric files beside them.
QStringList WriteLyricFiles(const QString &folder)
{
    QStringList mediaPaths;
    for (int i = 0; i < kLyricFiles; ++i) {
        const QString base = folder + QStringLiteral("/song%1.").arg(i, 5, 10, QLatin1Char('0'));
        const QString text = LyricText(i);
        bool written = false;
        if (i % 10 == 9)
            written = WriteBytes(base + QStringLiteral("lrcx"), "\xFF\xFE" + Utf16Le(text));
        else if (i % 10 == 8)
            written = WriteBytes(base + QStringLiteral("lrc"), text.toLatin1()); // not UTF-8
        else
            written = WriteBytes(base + QStringLiteral("lrc"), text.toUtf8());
        if (!written)
            return {};
        mediaPaths.append(base + QStringLiteral("mp3"));
    }
    return mediaPaths;
}

// The median of `rounds` timed runs, in milliseconds.
double MedianMs(int rounds, const std::function<void()> &run)
{
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        run();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    qsizetype lineCount = 0;
    const QString lineFile = WriteLineFile(dir.path(), lineCount);
    const QStringList mediaPaths = WriteLyricFiles(dir.path());
    if (lineFile.isEmpty() || mediaPaths.isEmpty()) {
        std::fprintf(stderr, "cannot write the inputs below %s\n", qPrintable(dir.path()));
        return 1;
    }
    const double megabytes = QFile(lineFile).size() / 1e6;

    QStringList lines;
    ReadUnicodeLines(lineFile, lines); // warm the cache
    const double readMs = MedianMs(rounds, [&] {
        QStringList fresh;
        ReadUnicodeLines(lineFile, fresh);
        lines.swap(fresh);
    });
    if (lines.size() != lineCount) {
        std::fprintf(stderr, "read %lld lines, wrote %lld\n", qlonglong(lines.size()),
                     qlonglong(lineCount));
        return 1;
    }

    qsizetype lyricLines = 0;
    const double lyricsMs = MedianMs(rounds, [&] {
        lyricLines = 0;
        for (const QString &media : mediaPaths) {
            TCLyricSet set;
            LoadLyrics(set, media);
            lyricLines += set.lines.size();
        }
    });

    std::printf("LineFileBench (median of %d rounds; no goal set for these figures)\n", rounds);
    std::printf("  ReadUnicodeLines  %.1f MB, %lld lines: %8.1f ms  %7.1f MB/s\n", megabytes,
                qlonglong(lineCount), readMs, megabytes / (readMs / 1000));
    std::printf("  LoadLyrics        %d files, %lld lines: %8.1f ms  %7.1f us per file\n",
                kLyricFiles, qlonglong(lyricLines), lyricsMs, lyricsMs * 1000 / kLyricFiles);
    return 0;
}
