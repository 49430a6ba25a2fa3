#pragma once

// The layout rules of the stage screen, apart from any widget so that they can be checked for
// every type size: how tall a row and the header are in a font, how wide the fixed columns
// must be to show every cell whole, which type size fits the window, and what is left of the
// set. Pure functions of their arguments and g_Options; UI thread only (fonts).

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

struct TCPlayList;

namespace LiveLayout {

// Fit-to-window keeps this many rows in view: the current song, two before, three after.
constexpr int kRowsBefore = 2;
constexpr int kRowsAfter = 3;
constexpr int kRequiredRows = kRowsBefore + 1 + kRowsAfter;
constexpr int kMinFitPoints = 8;
constexpr int kMaxFitPoints = 72;
// The fixed columns never take more than this share of the list's width, so that the file
// name keeps room to be read.
constexpr double kMaxFixedShare = 0.55;

// Extra room around a cell's text, in pixels: what the view's style draws as margins plus a
// little air.
int CellPadding(const QFont &font);
int RowHeight(const QFont &font);
// The header band's font: the list's up to 20 points, three fifths of it from 34 points on
// (the rows are what must read from afar; the column captions only label them).
QFont HeaderFont(const QFont &listFont);
int HeaderHeight(const QFont &listFont);
int IconSize(const QFont &font);

// Width that shows the header (in the header font) and every text whole in the list's `font`.
int ColumnWidthFor(const QFont &font, const QString &header, const QStringList &texts);

// The font of the playlist at `points` in `face` (0 or less: the face's default size).
QFont ListFont(const QString &face, int points);

// The cells of the fixed columns of the shown rows, by column, as the view lays them out.
struct FixedColumns
{
    QStringList headers;      // one per fixed column (note, number, status, time)
    QList<QStringList> texts; // cell texts per fixed column
    QList<bool> shown;        // column shown
};
// Widths of the fixed columns at `font` (0 for a hidden column).
QList<int> FixedColumnWidths(const QFont &font, const FixedColumns &columns);

// The largest size from kMinFitPoints to kMaxFitPoints at which the header and
// kRequiredRows rows fit in `height` and the fixed columns take at most kMaxFixedShare of
// `width`; kMinFitPoints when none does.
int FitPointSize(const QString &face, int width, int height, const FixedColumns &columns);

// Seconds left of the set from its current song on: what remains of the current song
// (`elapsedSeconds` into it, or all of it when 0), the later songs' times, and one
// `latencySeconds` gap between each two of those songs. 0 for an invalid current song.
int SetTimeLeftSeconds(const TCPlayList &playList, int current, int elapsedSeconds,
                       int currentDurationSeconds, int latencySeconds);

// Where a song of the show stands.
struct SongPlace
{
    int group = -1;
    int playList = -1;
    int song = -1;
    bool IsValid() const { return song >= 0; }
};

// The song that starts next: while nothing plays, the current song (what Enter starts);
// while a song plays, the song the end of it makes current (Auto Song Advance, with Auto
// Recycle into the next playlist and round to the first), which Auto Play then starts.
// Invalid when the set ends there.
SongPlace NextSongToStart(bool playing);

} // namespace LiveLayout
