// Any bytes as the lyric file beside a song (built twice: ".lrc" and ".lrcx"): it loads, the
// same way every time, into lines that the lyric window finds where they start.

#include "FuzzSupport.h"
#include "lyrics/LyricFile.h"

#ifndef GIGDECK_LYRIC_EXTENSION
#error "GIGDECK_LYRIC_EXTENSION names the lyric file's extension"
#endif

// Stores the input as the lyric file next to the path of song.mp3, and LoadLyrics is given the
// song's path, not the lyric file's. The resulting set is loaded a second time for comparison,
// then its lines are checked one by one. CheckWindow holds the rules for what GetLyricWindow may
// answer, at line starts and at a few fixed times.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::Init(argc, argv);
    return 0;
}

namespace {

void CheckWindow(const TCLyricSet &set, int timeMs)
{
    QList<TCLyric> window;
    const int count = 3;
    const int k = GetLyricWindow(set, timeMs, count, window);
    if (k < 0) {
        if (!window.isEmpty())
            fuzzsupport::Fail("no lyric window is an empty one");
        return;
    }
    // The range and emptiness tests must come before the comparison, which indexes set.lines and
    // calls first().
    if (k >= set.lines.size() || window.isEmpty() || window.size() > count ||
        !(window.first() == set.lines[k]))
        fuzzsupport::Fail("the lyric window starts at the line it names");
    const TCLyric &line = set.lines[k];
    // The span is half-open: a line from 1000 to 2000 covers 1000 and 1999, but not 2000.
    if (!(line.start <= timeMs && timeMs < line.end))
        fuzzsupport::Fail("the lyric window's line spans the time");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzsupport::WriteInput(QStringLiteral("song." GIGDECK_LYRIC_EXTENSION), data, size);
    const QString song = fuzzsupport::PathOf(QStringLiteral("song.mp3"));
    TCLyricSet set;
    if (!LoadLyrics(set, song))
        fuzzsupport::Fail("a lyric file that opens loads");
    // Loading over a filled copy also shows that old content is replaced: lines appended to it
    // would make the sets differ.
    TCLyricSet again = set;
    if (!LoadLyrics(again, song) || !(again == set))
        fuzzsupport::Fail("a lyric file loads the same way every time");

    for (const TCLyric &line : std::as_const(set.lines)) {
        if (line.kind < 0 || line.kind > 3)
            fuzzsupport::Fail("a lyric line's voice is one of four", QString::number(line.kind));
        if (line.start < line.end)
            CheckWindow(set, line.start);
    }
    for (int timeMs : {-1, 0, 1500, 60000, TCLyric::kOpenEnd - 1})
        CheckWindow(set, timeMs);
    return 0;
}
