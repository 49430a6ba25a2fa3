#pragma once

// Paints the playlist's cells for the stage: the current song as a full-width bar in its
// colour with the text in the background colour, a song that cannot play in its own colour
// with a cross in place of the note, and the file name elided in the middle so that both its
// start and its extension stay readable. The colours themselves come from the model's colour
// records (the view's colour rule); this only decides how they are laid on. UI thread only.

#include <QStyledItemDelegate>

class PlaylistRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PlaylistRowDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // Images of the note column at `size` pixels.
    static QPixmap FailedMark(int size);
};
