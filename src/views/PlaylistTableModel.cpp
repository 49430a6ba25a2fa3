/*
 * Keeps its own copy of the songs' texts, failed marks and colours, and hands them to the view by
 * role. ResetRows fills the list from the songs; the setters after it change single rows or the
 * colour table and announce the cells and roles concerned, which is what makes the view repaint.
 * The failed mark is worked out from the song when its texts are set, with SongFailures as one
 * source, and is stored in the row, so a later change there shows only after SetRowFailed or a new
 * set of texts.
 */
#include "views/PlaylistTableModel.h"

#include <algorithm>

#include "model/TCPlayListItem.h"
#include "model/TextHelpers.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "views/SongFailures.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <vector>

namespace {

// The row marker: a dark-red eighth note, drawn rather than shipped so it scales with
// the screen.
QPixmap PaintNote(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor darkRed(139, 0, 0);
    // The shape is laid out on a 16 by 16 grid and scaled: at size 24, s is 1.5 and the head's
    // centre lands at (9, 18).
    const qreal s = size / 16.0;
    p.setPen(Qt::NoPen);
    p.setBrush(darkRed);
    p.save();
    p.translate(6.0 * s, 12.0 * s);
    p.rotate(-20);
    p.drawEllipse(QPointF(0, 0), 3.2 * s, 2.3 * s);
    // Ends the shift and tilt of the head, so that the stem and flag are drawn upright in grid
    // coordinates.
    p.restore();
    p.setPen(QPen(darkRed, 1.4 * s, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(8.6 * s, 11.5 * s), QPointF(8.6 * s, 1.5 * s));
    QPainterPath flag;
    flag.moveTo(8.6 * s, 1.5 * s);
    flag.cubicTo(9.5 * s, 4.5 * s, 13.5 * s, 5.0 * s, 12.0 * s, 9.0 * s);
    p.setBrush(Qt::NoBrush);
    p.drawPath(flag);
    return pixmap;
}

QIcon NoteIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(PaintNote(size));
    return icon;
}

} // namespace

PlaylistTableModel::PlaylistTableModel(QObject *parent)
    : QAbstractTableModel(parent), m_noteIcon(NoteIcon())
{
}

int PlaylistTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_Rows.size());
}

int PlaylistTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

bool PlaylistTableModel::IsValidCell(int row, int column) const
{
    return row >= 0 && row < m_Rows.size() && column >= 0 && column < kColumnCount;
}

QVariant PlaylistTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !IsValidCell(index.row(), index.column()))
        return {};
    const Row &row = m_Rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // A name of megabytes would be shaped on every paint; no screen shows more than this.
        return ShownText(row.cells[index.column()]);
    case Qt::DecorationRole:
        if (index.column() == NoteColumn)
            return m_noteIcon;
        return {};
    case Qt::ForegroundRole:
        if (row.hasColour)
            return QBrush(ToQColor(row.text));
        return {};
    case Qt::BackgroundRole:
        if (row.hasColour)
            return QBrush(ToQColor(row.background));
        return {};
    case PlayStateRole:
        // SetRowColours clears only hasColour, so playState may be left over from an earlier
        // record and counts only while the flag is set.
        return row.hasColour ? row.playState : 0;
    case FailedRole:
        return row.failed;
    default:
        return {};
    }
}

QVariant PlaylistTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        // A playlist caption wins over the configured header; a column at or past m_nColumns gets
        // an empty caption instead of Qt's default section number.
        if (section == FileColumn && !m_strPlaylistHeader.isEmpty())
            return ShownText(m_strPlaylistHeader);
        if (section < g_Options.m_nColumns)
            return g_Options.m_strColumnHeaders[section];
        return QString();
    case Qt::DecorationRole:
        if (section == NoteColumn)
            return m_noteIcon;
        return {};
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags PlaylistTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QString PlaylistTableModel::StatusText(const TCPlayListItem &song)
{
    if (song.m_Lyrics.lines.isEmpty())
        return song.m_strStatus;
    return song.m_strStatus + QStringLiteral("\\Lyrics");
}

QColor PlaylistTableModel::ToQColor(Colour c)
{
    // For example 0x00112233 gives red 0x33, green 0x22 and blue 0x11; the top byte is ignored.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void PlaylistTableModel::ResetRows(const QList<TCPlayListItem> &songs,
                                   const QList<RowColour> &colours)
{
    beginResetModel();
    m_Rows.clear();
    m_Rows.resize(songs.size());
    for (int i = 0; i < songs.size(); ++i) {
        Row &row = m_Rows[i];
        row.cells[SongNumberColumn] = QString::number(i + 1);
        row.cells[StatusColumn] = StatusText(songs.at(i));
        row.cells[SongTimeColumn] = songs.at(i).m_strSongTime;
        row.cells[FileColumn] = songs.at(i).m_strFileName;
        row.failed = IsFailedSong(songs.at(i));
    }
    // Applied after the rows exist: records for rows outside the list are skipped, and of two
    // records for one row the later wins. Rows without one keep hasColour false.
    for (const RowColour &c : colours) {
        if (c.row < 0 || c.row >= m_Rows.size())
            continue;
        m_Rows[c.row].hasColour = true;
        m_Rows[c.row].background = c.background;
        m_Rows[c.row].text = c.text;
        m_Rows[c.row].playState = c.playState;
    }
    endResetModel();
}

bool PlaylistTableModel::MoveRow(int from, int to)
{
    const int count = int(m_Rows.size());
    if (from < 0 || from >= count || to < 0 || to >= count)
        return false;
    if (from == to)
        return true;
    // Qt wants the row before which the moved one lands, counted before the move. Moving 1 to 3
    // therefore passes 4, while moving 3 to 1 passes 1. Equal indexes have returned already,
    // because beginMoveRows refuses a move onto itself.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    m_Rows.move(from, to);
    endMoveRows();
    const int first = std::min(from, to);
    const int last = std::max(from, to);
    // Numbers are stored as text, so they need rewriting, but only between the two ends; rows
    // outside keep their positions.
    for (int i = first; i <= last; ++i)
        m_Rows[i].cells[SongNumberColumn] = QString::number(i + 1);
    emit dataChanged(index(first, SongNumberColumn), index(last, SongNumberColumn),
                     {Qt::DisplayRole});
    return true;
}

void PlaylistTableModel::ClearRows()
{
    ResetRows({}, {});
}

void PlaylistTableModel::SetRowTexts(int row, const TCPlayListItem &song)
{
    if (row < 0 || row >= m_Rows.size())
        return;
    Row &r = m_Rows[row];
    r.cells[SongNumberColumn] = QString::number(row + 1);
    r.cells[StatusColumn] = StatusText(song);
    r.cells[SongTimeColumn] = song.m_strSongTime;
    r.cells[FileColumn] = song.m_strFileName;
    r.failed = IsFailedSong(song);
    // Starts at the note column although its text is untouched, because the failed mark decides
    // which picture is drawn there.
    emit dataChanged(index(row, NoteColumn), index(row, FileColumn), {Qt::DisplayRole, FailedRole});
}

// Changes the shown text only: the song itself is not touched, and the next ResetRows replaces
// what was set here.
void PlaylistTableModel::SetCellText(int row, int column, const QString &text)
{
    if (!IsValidCell(row, column))
        return;
    m_Rows[row].cells[column] = text;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

QString PlaylistTableModel::CellText(int row, int column) const
{
    if (!IsValidCell(row, column))
        return {};
    // The full text, not the shortened form that data() gives for display.
    return m_Rows.at(row).cells[column];
}

void PlaylistTableModel::SetRowColours(const QList<RowColour> &colours)
{
    // What each row showed before, so that only rows whose colours change are repainted:
    // moving the current song recolours three or four rows, not the whole list.
    struct Shown
    {
        bool hasColour;
        Colour background;
        Colour text;
        int playState;
        bool operator==(const Shown &o) const
        {
            // Two uncoloured rows are equal whatever their leftover colours, since data() reports
            // none of them.
            return hasColour == o.hasColour &&
                   (!hasColour ||
                    (background == o.background && text == o.text && playState == o.playState));
        }
    };
    std::vector<Shown> before;
    before.reserve(m_Rows.size());
    for (Row &row : m_Rows) {
        before.push_back({row.hasColour, row.background, row.text, row.playState});
        row.hasColour = false;
    }
    for (const RowColour &c : colours) {
        if (c.row < 0 || c.row >= m_Rows.size())
            continue;
        Row &row = m_Rows[c.row];
        row.hasColour = true;
        row.background = c.background;
        row.text = c.text;
        row.playState = c.playState;
    }
    int first = -1;
    int last = -1;
    for (int i = 0; i < m_Rows.size(); ++i) {
        const Row &row = m_Rows.at(i);
        if (before[size_t(i)] == Shown{row.hasColour, row.background, row.text, row.playState})
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    // One signal spans the first to the last changed row: if rows 2 and 6 changed, 3 to 5 are
    // announced too. With no change nothing is emitted.
    if (first >= 0)
        emit dataChanged(index(first, 0), index(last, kColumnCount - 1),
                         {Qt::ForegroundRole, Qt::BackgroundRole, PlayStateRole});
}

// Leaves out untouched when it returns false.
bool PlaylistTableModel::RowColourOf(int row, RowColour &out) const
{
    if (row < 0 || row >= m_Rows.size() || !m_Rows.at(row).hasColour)
        return false;
    out = {row, m_Rows.at(row).background, m_Rows.at(row).text, m_Rows.at(row).playState};
    return true;
}

// The status is compared before StatusText adds its suffix, so lyrics do not hide a missing file.
// Folder and name are joined as they stand, so the result must match the path given to Mark, apart
// from the direction of the slashes.
bool PlaylistTableModel::IsFailedSong(const TCPlayListItem &song)
{
    return song.m_strStatus == LoadString(Ids::NotFound) ||
           SongFailures::Contains(song.m_strFolder + song.m_strFileName);
}

void PlaylistTableModel::SetRowFailed(int row, bool failed)
{
    if (row < 0 || row >= m_Rows.size() || m_Rows.at(row).failed == failed)
        return;
    m_Rows[row].failed = failed;
    // The whole row is announced, as the delegate changes the ink of its texts as well as the
    // mark.
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1), {FailedRole});
}

bool PlaylistTableModel::IsRowFailed(int row) const
{
    return row >= 0 && row < m_Rows.size() && m_Rows.at(row).failed;
}

void PlaylistTableModel::SetPlaylistHeader(const QString &text)
{
    m_strPlaylistHeader = text;
    emit headerDataChanged(Qt::Horizontal, FileColumn, FileColumn);
}
