#pragma once

#include "lyrics/TCLyricSet.h"

#include <QList>
#include <QString>

// Finds the lyric file beside `mediaPath` (".lrc", else ".lrcx"), parses it into
// `set` (lines replaced, tag texts kept unless the file sets them) and applies the
// offset. False when neither file can be read; `tooLarge` (when given) tells a lyric file
// refused for its size, which the caller reports.
bool LoadLyrics(TCLyricSet &set, const QString &mediaPath, bool *tooLarge = nullptr);

// The first line with start <= timeMs < end, and up to count-1 lines after it, into
// `out`; returns that line's index, or -1 with `out` empty.
int GetLyricWindow(const TCLyricSet &set, int timeMs, int count, QList<TCLyric> &out);

// Parses lyric file lines into `set`: time lines are appended, tag lines set their text
// (used by LoadLyrics; offset not applied).
void ParseLyricLines(TCLyricSet &set, const QStringList &lines);
