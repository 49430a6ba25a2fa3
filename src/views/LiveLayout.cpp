#include "views/LiveLayout.h"

#include "model/TCOptions.h"
#include "model/TCPlayList.h"
#include "model/TextHelpers.h"

#include <QFontMetrics>
#include <algorithm>

namespace LiveLayout {

int CellPadding(const QFont &font)
{
    // Qt's item views draw a few pixels of margin on each side of a cell's text; half an
    // average character more keeps the largest sizes clear of the edge.
    return 12 + QFontMetrics(font).averageCharWidth() / 2;
}

int RowHeight(const QFont &font)
{
    const int lineHeight = QFontMetrics(font).height();
    return lineHeight + lineHeight / 4 + 2;
}

QFont HeaderFont(const QFont &listFont)
{
    QFont font = listFont;
    const int points = listFont.pointSize();
    if (points > 20)
        font.setPointSize(std::max(20, points * 3 / 5));
    return font;
}

int HeaderHeight(const QFont &listFont)
{
    return QFontMetrics(HeaderFont(listFont)).height() + 10;
}

int IconSize(const QFont &font)
{
    return std::max(16, QFontMetrics(font).height() * 3 / 4);
}

int ColumnWidthFor(const QFont &font, const QString &header, const QStringList &texts)
{
    const QFontMetrics metrics(font);
    int widest = QFontMetrics(HeaderFont(font)).horizontalAdvance(header);
    for (const QString &text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    return widest + CellPadding(font);
}

QFont ListFont(const QString &face, int points)
{
    QFont font(face);
    if (points > 0)
        font.setPointSize(points);
    return font;
}

QList<int> FixedColumnWidths(const QFont &font, const FixedColumns &columns)
{
    QList<int> widths;
    for (int c = 0; c < columns.headers.size(); ++c) {
        const bool shown = c >= columns.shown.size() || columns.shown.at(c);
        if (!shown) {
            widths.append(0);
        } else if (c == 0) {
            // The note column holds only the row's image.
            widths.append(IconSize(font) + CellPadding(font));
        } else {
            widths.append(ColumnWidthFor(font, columns.headers.at(c), columns.texts.value(c)));
        }
    }
    return widths;
}

int FitPointSize(const QString &face, int width, int height, const FixedColumns &columns)
{
    const auto fits = [&](int points) {
        const QFont font = ListFont(face, points);
        if (HeaderHeight(font) + kRequiredRows * RowHeight(font) > height)
            return false;
        const QList<int> widths = FixedColumnWidths(font, columns);
        int fixed = 0;
        for (int w : widths)
            fixed += w;
        return fixed <= width * kMaxFixedShare;
    };
    // Taller type never fits where smaller does not: a binary search finds the largest.
    int low = kMinFitPoints; // taken to fit: the floor
    int high = kMaxFitPoints + 1;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle;
    }
    return low;
}

int SetTimeLeftSeconds(const TCPlayList &playList, int current, int elapsedSeconds,
                       int currentDurationSeconds, int latencySeconds)
{
    if (current < 0 || current >= playList.m_Songs.size())
        return 0;
    int total = 0;
    for (int i = current; i < playList.m_Songs.size(); ++i) {
        int song = ParseTime(playList.m_Songs.at(i).m_strSongTime);
        if (i == current) {
            if (currentDurationSeconds > 0)
                song = currentDurationSeconds;
            song = std::max(0, song - std::max(0, elapsedSeconds));
        }
        total += song;
    }
    const int songsLeft = int(playList.m_Songs.size()) - current;
    return total + latencySeconds * (songsLeft - 1);
}

namespace {

const TCPlayList *PlayListAt(int group, int playList)
{
    if (group < 0 || group >= g_Options.m_Groups.size())
        return nullptr;
    const TCPlayGroups &g = g_Options.m_Groups.at(group);
    if (playList < 0 || playList >= g.m_PlayLists.size())
        return nullptr;
    return &g.m_PlayLists.at(playList);
}

// A playlist's own current song, as showing it would make it current.
SongPlace CurrentOf(int group, int playList, int song)
{
    const TCPlayList *p = PlayListAt(group, playList);
    if (!p || song < 0 || song >= p->m_Songs.size())
        return {};
    return {group, playList, song};
}

} // namespace

SongPlace NextSongToStart(bool playing)
{
    const int group = g_Options.m_nCurrentGroup;
    const int playList = g_Options.m_nCurrentPlayList;
    const int current = g_Options.CurrentSongIndex();
    if (!g_Options.IsValidSongIndex(current))
        return {};
    if (!playing)
        return {group, playList, current};
    if (!g_Options.m_bAutoSongAdvance)
        return {group, playList, current};
    if (g_Options.IsValidSongIndex(current + 1))
        return {group, playList, current + 1};
    if (!g_Options.m_bAutoRecycle)
        return {};
    // The recycle step leaves this playlist at its first song and shows the next one (the
    // next group's first after the last), or the very first playlist after the last.
    int nextGroup = group;
    int nextList = playList + 1;
    if (nextList >= g_Options.m_Groups.at(group).m_PlayLists.size()) {
        nextGroup = group + 1;
        nextList = 0;
    }
    if (nextGroup >= g_Options.m_Groups.size()) {
        nextGroup = 0;
        nextList = 0;
    }
    if (nextGroup == group && nextList == playList)
        return CurrentOf(group, playList, 0);
    const TCPlayList *next = PlayListAt(nextGroup, nextList);
    return next ? CurrentOf(nextGroup, nextList, next->m_nCurrentSong) : SongPlace{};
}

} // namespace LiveLayout
