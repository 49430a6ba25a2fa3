#include "views/PlaylistLayouter.h"

#include "model/TCOptions.h"
#include "views/LiveLayout.h"
#include "views/PlaylistRowDelegate.h"
#include "views/PlaylistTableModel.h"
#include "views/TCGigdeckView.h"

#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

namespace {

constexpr int kFixedColumns = PlaylistTableModel::FileColumn; // note, number, status, time

// A shade of the background towards the text, for the header band and its rule.
QString Blend(Colour background, Colour text, double share)
{
    const QColor b = PlaylistTableModel::ToQColor(background);
    const QColor t = PlaylistTableModel::ToQColor(text);
    const auto mix = [share](int x, int y) { return int(x + (y - x) * share); };
    return QColor(mix(b.red(), t.red()), mix(b.green(), t.green()), mix(b.blue(), t.blue())).name();
}

} // namespace

PlaylistLayouter::PlaylistLayouter(TCGigdeckView *view) : QObject(view), m_pView(view)
{
    view->setItemDelegate(new PlaylistRowDelegate(view));
    view->setTextElideMode(Qt::ElideMiddle);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The file name elides instead; nothing is left to scroll sideways to.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView *header = view->horizontalHeader();
    header->setMinimumSectionSize(8);
    header->setTextElideMode(Qt::ElideMiddle);
    for (int c = 0; c < kFixedColumns; ++c)
        m_UserWidths.append(view->columnWidth(c)); // the initial or the loaded widths

    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // Only a drag by the user counts; the widths set here come with m_bApplying set.
        if (!m_bApplying && column < kFixedColumns)
            m_UserWidths[column] = size;
    });
    QAbstractItemModel *model = view->model();
    const auto textsChanged = [this] {
        m_bColumnsKnown = false;
        m_bWidthsKnown = false;
        m_bFitKnown = false;
        ScheduleApply();
    };
    connect(model, &QAbstractItemModel::modelReset, this, textsChanged);
    connect(model, &QAbstractItemModel::headerDataChanged, this, textsChanged);
    connect(
        model, &QAbstractItemModel::dataChanged, this,
        [this, textsChanged](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
            // A new current song moves the rows; new texts may also widen a column.
            if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                textsChanged();
            else
                ScheduleApply();
        });
    view->installEventFilter(this);
    header->viewport()->installEventFilter(this);
    Apply();
}

void PlaylistLayouter::ScheduleApply()
{
    if (m_bScheduled)
        return;
    m_bScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_bScheduled = false;
        Apply();
    });
}

bool PlaylistLayouter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pView->horizontalHeader()->viewport() && event->type() == QEvent::Paint) {
        PaintHeader();
        return true;
    }
    if (watched == m_pView && !m_bApplying) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::Show:
            ScheduleApply();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool PlaylistLayouter::IsFitting() const
{
    return g_Options.m_bLiveViewMode && g_Options.m_bFitTypeToWindow;
}

LiveLayout::FixedColumns PlaylistLayouter::Columns() const
{
    if (!m_bColumnsKnown) {
        m_Columns = ReadColumns();
        m_bColumnsKnown = true;
    }
    LiveLayout::FixedColumns columns = m_Columns;
    columns.shown.clear();
    for (int c = 0; c < kFixedColumns; ++c)
        columns.shown.append(!m_pView->isColumnHidden(c));
    return columns;
}

LiveLayout::FixedColumns PlaylistLayouter::ReadColumns() const
{
    const PlaylistTableModel *model = m_pView->TableModel();
    LiveLayout::FixedColumns columns;
    for (int c = 0; c < kFixedColumns; ++c) {
        columns.headers.append(model->headerData(c, Qt::Horizontal).toString());
        columns.shown.append(!m_pView->isColumnHidden(c));
        QStringList texts;
        if (c == PlaylistTableModel::SongNumberColumn) {
            // No number is wider than its length in the widest digit: ten texts stand for
            // all of them.
            const int digits = int(QString::number(model->rowCount()).size());
            for (char d = '0'; d <= '9'; ++d)
                texts.append(QString(digits, QLatin1Char(d)));
            columns.texts.append(texts);
            continue;
        }
        // Distinct texts only: statuses and times repeat.
        QSet<QString> seen;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString text = model->CellText(row, c);
            if (!seen.contains(text)) {
                seen.insert(text);
                texts.append(text);
            }
        }
        columns.texts.append(texts);
    }
    return columns;
}

int PlaylistLayouter::FittedPointSize() const
{
    const QSize size(m_pView->width() - 2 * m_pView->frameWidth(),
                     m_pView->height() - 2 * m_pView->frameWidth());
    const LiveLayout::FixedColumns columns = Columns();
    // Known for this size and these texts: the current song moving changes neither.
    if (m_bFitKnown && m_FitSize == size && m_FitShown == columns.shown)
        return m_nFitPoints;
    m_nFitPoints = LiveLayout::FitPointSize(g_Options.m_strPlayListFontTypeName, size.width(),
                                            size.height(), columns);
    m_FitSize = size;
    m_FitShown = columns.shown;
    m_bFitKnown = true;
    return m_nFitPoints;
}

void PlaylistLayouter::Apply()
{
    if (m_bApplying)
        return;
    m_bApplying = true;
    // The file name takes the rest (also over a layout saved by an older version).
    QHeaderView *header = m_pView->horizontalHeader();
    if (header->sectionResizeMode(PlaylistTableModel::FileColumn) != QHeaderView::Stretch)
        header->setSectionResizeMode(PlaylistTableModel::FileColumn, QHeaderView::Stretch);
    m_pView->setColumnHidden(PlaylistTableModel::SongNumberColumn,
                             !g_Options.m_bShowSongNumberColumn);
    m_pView->setColumnHidden(PlaylistTableModel::StatusColumn, !g_Options.m_bShowStatusColumn);
    // In live view the current song is kept in view; a scroll bar would only take room.
    m_pView->setVerticalScrollBarPolicy(g_Options.m_bLiveViewMode ? Qt::ScrollBarAlwaysOff
                                                                  : Qt::ScrollBarAsNeeded);
    ApplyTypeSize();
    FitColumns();
    ApplyHeaderLook();
    KeepCurrentInView();
    m_bApplying = false;
}

void PlaylistLayouter::ApplyTypeSize()
{
    // Outside fit-to-window the size is whatever SetListFont was given last; leaving it
    // goes back to the option's size.
    if (IsFitting() || m_bFitted) {
        const int points = IsFitting() ? FittedPointSize() : g_Options.m_nPlayListFontSize;
        m_bFitted = IsFitting();
        const QFont wanted = LiveLayout::ListFont(g_Options.m_strPlayListFontTypeName, points);
        if (m_pView->ListFont() != wanted)
            m_pView->SetListFont(g_Options.m_strPlayListFontTypeName, points);
    }
    QHeaderView *header = m_pView->horizontalHeader();
    const QFont headerFont = LiveLayout::HeaderFont(m_pView->ListFont());
    if (header->font() != headerFont)
        header->setFont(headerFont);
    header->setFixedHeight(LiveLayout::HeaderHeight(m_pView->ListFont()));
}

void PlaylistLayouter::FitColumns()
{
    // Measuring every number of a long playlist is what costs; it is done again only for a
    // new type or new texts.
    const LiveLayout::FixedColumns columns = Columns();
    if (!m_bWidthsKnown || m_WidthsFont != m_pView->ListFont() || m_WidthsShown != columns.shown) {
        m_FittedWidths = LiveLayout::FixedColumnWidths(m_pView->ListFont(), columns);
        m_WidthsFont = m_pView->ListFont();
        m_WidthsShown = columns.shown;
        m_bWidthsKnown = true;
    }
    const QList<int> &fitted = m_FittedWidths;
    for (int c = 0; c < kFixedColumns; ++c) {
        if (m_pView->isColumnHidden(c))
            continue;
        // A wider width the user chose stays, except where the type follows the window.
        const int width = IsFitting() ? fitted.at(c) : std::max(fitted.at(c), m_UserWidths.at(c));
        if (m_pView->columnWidth(c) != width)
            m_pView->setColumnWidth(c, width);
    }
}

void PlaylistLayouter::RestoreUserWidths()
{
    m_bApplying = true;
    for (int c = 0; c < kFixedColumns; ++c) {
        if (m_UserWidths.at(c) > 0)
            m_pView->setColumnWidth(c, m_UserWidths.at(c));
    }
    m_bApplying = false;
}

void PlaylistLayouter::ApplyHeaderLook()
{
    const QPair<Colour, Colour> colours{g_Options.m_crBackground, g_Options.m_crText};
    if (colours == m_HeaderColours)
        return;
    m_HeaderColours = colours;
    m_pView->horizontalHeader()->viewport()->update();
}

// The header band in the scheme's colours across the whole width, each caption elided in the
// middle where it must be, so that a playlist's total at the end of its caption stays.
void PlaylistLayouter::PaintHeader()
{
    QHeaderView *header = m_pView->horizontalHeader();
    QWidget *viewport = header->viewport();
    QPainter p(viewport);
    const Colour bg = g_Options.m_crBackground;
    const Colour text = g_Options.m_crText;
    p.fillRect(viewport->rect(), QColor(Blend(bg, text, 0.14)));
    const int rule = std::max(2, viewport->height() / 20);
    p.fillRect(QRect(0, viewport->height() - rule, viewport->width(), rule),
               QColor(Blend(bg, text, 0.45)));
    p.setFont(header->font());
    p.setPen(PlaylistTableModel::ToQColor(text));
    const QFontMetrics metrics(header->font());
    const QAbstractItemModel *model = m_pView->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const QRect section(header->sectionViewportPosition(c), 0, header->sectionSize(c),
                            viewport->height() - rule);
        const QRect room = section.adjusted(6, 0, -6, 0);
        if (c == PlaylistTableModel::NoteColumn) {
            const int size = std::min(LiveLayout::IconSize(header->font()), room.height());
            const QIcon icon =
                model->headerData(c, Qt::Horizontal, Qt::DecorationRole).value<QIcon>();
            icon.paint(&p, QRect(room.left(), room.top() + (room.height() - size) / 2, size, size));
            continue;
        }
        const QString caption = model->headerData(c, Qt::Horizontal).toString();
        p.drawText(room, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine),
                   metrics.elidedText(caption, Qt::ElideMiddle, room.width()));
    }
}

void PlaylistLayouter::KeepCurrentInView()
{
    if (!g_Options.m_bLiveViewMode)
        return;
    const int current = m_pView->m_nCurrentRow;
    if (current < 0 || current >= m_pView->TableModel()->rowCount())
        return;
    // The current song stays the third row, with the two before it above.
    m_pView->verticalScrollBar()->setValue(std::max(0, current - LiveLayout::kRowsBefore));
}
