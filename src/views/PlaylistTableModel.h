#pragma once

// The rows of the playlist view: what the list shows, held apart from the show so that a
// cell can say something the record does not (a measured time before it is stored, a
// status after Play). Colours are per row, as the view's colour table assigns them.
// Owned by TCGigdeckView; UI thread only.

#include "model/TCOptions.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>

struct TCPlayListItem;

class PlaylistTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { NoteColumn = 0, SongNumberColumn, StatusColumn, SongTimeColumn, FileColumn };
    static constexpr int kColumnCount = 5;
    // The row's play state (0 none, 1 next, 2 current, 3 previous) and whether its song
    // cannot be played, for the row painter.
    enum Role { PlayStateRole = Qt::UserRole + 1, FailedRole };

    // One row's colour record: which row, on what, in what.
    struct RowColour
    {
        int row = 0;
        Colour background = Rgb(0, 0, 0);
        Colour text = Rgb(255, 255, 255);
        int playState = 0;
    };

    explicit PlaylistTableModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Replaces every row at once (one model reset): `songs` in order, each with its texts
    // and the colour record of `colours` for its row.
    void ResetRows(const QList<TCPlayListItem> &songs, const QList<RowColour> &colours);
    void ClearRows();
    // Moves one row to `to` (the rows between shift by one) and renumbers them; false when
    // either index is outside the rows.
    bool MoveRow(int from, int to);

    // Columns 1 to 4 of `row` from the song.
    void SetRowTexts(int row, const TCPlayListItem &song);
    void SetCellText(int row, int column, const QString &text);
    QString CellText(int row, int column) const;

    // Replaces the colour table. Rows without a record fall back to the view's palette.
    // Only the colour roles change, so the view repaints without rebuilding anything.
    void SetRowColours(const QList<RowColour> &colours);
    bool RowColourOf(int row, RowColour &out) const;

    // A song is marked failed when its file is not found or would not play.
    static bool IsFailedSong(const TCPlayListItem &song);
    void SetRowFailed(int row, bool failed);
    bool IsRowFailed(int row) const;

    // The caption of the file-name column; empty restores its header text.
    void SetPlaylistHeader(const QString &text);
    QString PlaylistHeader() const { return m_strPlaylistHeader; }

    // The texts the cells of a song show.
    static QString StatusText(const TCPlayListItem &song);
    // Windows RGB (red in the low byte) as a QColor.
    static QColor ToQColor(Colour c);

private:
    struct Row
    {
        QString cells[kColumnCount];
        bool hasColour = false;
        Colour background = 0;
        Colour text = 0;
        int playState = 0;
        bool failed = false;
    };

    bool IsValidCell(int row, int column) const;

    QList<Row> m_Rows;
    QString m_strPlaylistHeader;
    QIcon m_noteIcon;
};
