/*
 * Draws one playlist cell at a time, settling two colours first and then laying the content over
 * them. The fill and ink start from the row's brushes in the model, and the failed mark and the
 * play state may replace them before anything reaches the painter. The fill goes down first, then
 * the selection frame, then either the row's icon or its elided text, so each later layer stays
 * visible over the earlier one. The scheme's colours are read from g_Options at every paint.
 */
#include "views/PlaylistRowDelegate.h"

#include "model/TCOptions.h"
#include "views/LiveLayout.h"
#include "views/PlaylistTableModel.h"

#include <QAbstractItemView>
#include <QIcon>
#include <QPainter>

namespace {

// A row without a colour record yields an empty variant, which does not convert to a brush, so the
// caller's fallback stands in.
QColor BrushColour(const QModelIndex &index, int role, const QColor &fallback)
{
    const QVariant value = index.data(role);
    if (value.canConvert<QBrush>())
        return value.value<QBrush>().color();
    return fallback;
}

} // namespace

PlaylistRowDelegate::PlaylistRowDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
}

QPixmap PlaylistRowDelegate::FailedMark(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = PlaylistTableModel::ToQColor(g_Options.m_crFailedSong);
    // At size 16 the pen is 2 wide and the ring spans 2 to 14, so its stroke reaches from 1 to 15
    // and is not cut off at the edge.
    const qreal w = size / 8.0;
    p.setPen(QPen(colour, w, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(w, w, size - 2 * w, size - 2 * w);
    p.drawEllipse(ring);
    const qreal in = size * 0.32;
    p.drawLine(QPointF(in, in), QPointF(size - in, size - in));
    p.drawLine(QPointF(size - in, in), QPointF(in, size - in));
    return pixmap;
}

void PlaylistRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const QColor background = PlaylistTableModel::ToQColor(g_Options.m_crBackground);
    QColor fill = BrushColour(index, Qt::BackgroundRole, background);
    QColor ink = BrushColour(index, Qt::ForegroundRole, option.palette.color(QPalette::Text));
    const bool failed = index.data(PlaylistTableModel::FailedRole).toBool();
    const bool current = index.data(PlaylistTableModel::PlayStateRole).toInt() == 2 &&
                         g_Options.m_bDynamicPlayColours;
    if (failed)
        ink = PlaylistTableModel::ToQColor(g_Options.m_crFailedSong);
    // Tested after the failed state, so a failed song that is current gets the background ink, and
    // the cross alone tells of the failure.
    if (current) {
        // The bar takes the current song's colour and its text the background's.
        fill = PlaylistTableModel::ToQColor(g_Options.m_crCurrentSong);
        ink = background;
    }

    painter->save();
    painter->fillRect(option.rect, fill);
    if (option.state & QStyle::State_Selected) {
        // A frame rather than a fill, so the colours keep their meaning.
        const int w = std::max(2, option.rect.height() / 16);
        QColor frame = PlaylistTableModel::ToQColor(g_Options.m_crText);
        if (current)
            frame = background;
        painter->fillRect(option.rect.left(), option.rect.top(), option.rect.width(), w, frame);
        // QRect::bottom() is the last row of pixels inside the cell, hence the +1: at top 0,
        // height 40 and w 2 the strip covers 38 and 39.
        painter->fillRect(option.rect.left(), option.rect.bottom() - w + 1, option.rect.width(), w,
                          frame);
    }

    const QRect cell = option.rect.adjusted(6, 0, -6, 0);
    if (index.column() == PlaylistTableModel::NoteColumn) {
        const int size = std::min(LiveLayout::IconSize(option.font), option.rect.height());
        const QRect target(cell.left(), cell.top() + (cell.height() - size) / 2, size, size);
        if (failed) {
            painter->drawPixmap(target, FailedMark(size));
        } else {
            const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
            icon.paint(painter, target);
        }
    } else {
        const QString text = index.data(Qt::DisplayRole).toString();
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        const Qt::TextElideMode mode = view ? view->textElideMode() : Qt::ElideMiddle;
        painter->setFont(option.font);
        painter->setPen(ink);
        const QString shown = option.fontMetrics.elidedText(text, mode, cell.width());
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    painter->restore();
}
