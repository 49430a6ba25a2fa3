#include "views/TCGigdeckView.h"

#include "commands/CommandRouter.h"
#include "model/TCOptions.h"
#include "model/TCPlayListItem.h"
#include "res/CommandTable.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "views/PlaylistLayouter.h"
#include "views/PlaylistTableModel.h"
#include "views/TCPlayListManagerTreeView.h"
#include "views/ViewHost.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QTimerEvent>
#include <algorithm>

TCGigdeckView *g_pView = nullptr;
ViewHost *g_pViewHost = nullptr;
std::function<void()> g_RefreshProperties;

namespace {

constexpr int kTimerIntervalMs = 100;
const char *const kColumnStateKey = "PlaylistView/ColumnState";

Colour RowTextColour(int playState)
{
    if (!g_Options.m_bDynamicPlayColours)
        return g_Options.m_crText;
    switch (playState) {
    case 1:
        return g_Options.m_crNextSong;
    case 2:
        return g_Options.m_crCurrentSong;
    case 3:
        return g_Options.m_crPreviousSong;
    default:
        return g_Options.m_crText;
    }
}

QList<PlaylistTableModel::RowColour> ColourTable(const QList<TCPlayListItem> &songs)
{
    QList<PlaylistTableModel::RowColour> colours;
    colours.reserve(songs.size());
    for (int i = 0; i < songs.size(); ++i)
        colours.append({i, g_Options.m_crBackground, RowTextColour(songs.at(i).m_nPlayState),
                        songs.at(i).m_nPlayState});
    return colours;
}

int PlayStateFor(int song, int current)
{
    if (song == current)
        return 2;
    if (song == current - 1)
        return 3;
    if (song == current + 1)
        return 1;
    return 0;
}

} // namespace

TCGigdeckView::TCGigdeckView(QWidget *parent)
    : QTableView(parent), m_pModel(new PlaylistTableModel(this))
{
    g_pView = this;
    setObjectName(QStringLiteral("PlaylistView"));
    setModel(m_pModel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setMouseTracking(true); // cursor feedback follows the mouse without a button held
    // The menu opens on the right button's press; no second, context-menu event.
    setContextMenuPolicy(Qt::PreventContextMenu);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    for (int c = 0; c < PlaylistTableModel::kColumnCount && c < g_Options.m_nColumns; ++c) {
        if (g_Options.m_nColumnWidths[c] > 0)
            setColumnWidth(c, g_Options.m_nColumnWidths[c]);
    }
    if (g_Options.m_bLoadLastWindowState)
        LoadColumnWidths();

    SetListFont(g_Options.m_strPlayListFontTypeName, g_Options.m_nPlayListFontSize);
    ApplyListColours();
    BuildCommandMap();
    m_pLayouter = new PlaylistLayouter(this);

    m_timer.start(kTimerIntervalMs, this);
    m_bTimerEnabled = true;
}

TCGigdeckView::~TCGigdeckView()
{
    m_pLayouter->RestoreUserWidths();
    SaveColumnWidths();
    if (g_pView == this)
        g_pView = nullptr;
}

void TCGigdeckView::BuildCommandMap()
{
    // Copy 57634, Remove 32799 and Move Song Up/Down 32946/32947 come with the editing
    // commands; until then they go on to the document.
    m_CommandMap.On(Cmd::Properties, [] {
        // The song properties dialog is not built yet; the command is taken so that it
        // does not reach the document.
    });
    m_CommandMap.On(Cmd::SelectSongToMove, [this] { SelectRow(m_nCurrentRow); });
    m_CommandMap.On(Cmd::FocusManager, [] {
        if (g_pManagerTree)
            g_pManagerTree->setFocus(Qt::ShortcutFocusReason);
    });
    m_CommandMap.On(Cmd::FocusPlaylist, [this] { setFocus(Qt::ShortcutFocusReason); });
    m_CommandMap.On(Cmd::KeyF4, [] {});
    m_CommandMap.On(Cmd::SelectAll, [] {});
}

// List operations ------------------------------------------------------------------------

void TCGigdeckView::SetListFont(const QString &face, int pointSize)
{
    QFont font(face);
    // Typed sizes are not range-tested; 0 or less keeps the face's default size.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    m_listFont = font;
    setFont(m_listFont);
    horizontalHeader()->setFont(m_listFont);
    // Rows and header follow the type size so that large type is not clipped.
    const int lineHeight = QFontMetrics(m_listFont).height();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(lineHeight + lineHeight / 4 + 2);
    setIconSize(QSize(16, 16));
    horizontalHeader()->updateGeometry();
    viewport()->update();
}

void TCGigdeckView::SetRowTexts(int row, const TCPlayListItem &song)
{
    m_pModel->SetRowTexts(row, song);
}

void TCGigdeckView::SetSongTimeCell(int row, const QString &text)
{
    if (text.isEmpty())
        return;
    m_pModel->SetCellText(row, PlaylistTableModel::SongTimeColumn, text);
}

void TCGigdeckView::ClearRows()
{
    m_pModel->ClearRows();
}

void TCGigdeckView::SetPlaylistHeader(const QString &text)
{
    m_pModel->SetPlaylistHeader(text);
}

void TCGigdeckView::SelectRow(int row)
{
    QItemSelectionModel *selection = selectionModel();
    const int first = FirstSelectedRow();
    if (first >= 0)
        selection->select(m_pModel->index(first, 0),
                          QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    if (row >= 0 && row < m_pModel->rowCount())
        selection->select(m_pModel->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int TCGigdeckView::FirstSelectedRow() const
{
    const QList<int> rows = SelectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

QList<int> TCGigdeckView::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Show operations ------------------------------------------------------------------------

void TCGigdeckView::RememberCurrentNames()
{
    const int song = g_Options.CurrentSongIndex();
    if (!g_Options.IsValidSongIndex(song))
        return;
    const TCPlayList *playList = g_Options.CurrentPlayList();
    g_Options.m_strLastGroupListName = g_Options.m_Groups.at(g_Options.m_nCurrentGroup).m_strName;
    g_Options.m_strLastPlayListName = playList->m_strName;
    g_Options.m_strLastSongName = playList->m_Songs.at(song).m_strFileName;
}

void TCGigdeckView::ShowPlaylist(int group, int playList)
{
    if (group < 0 || group >= g_Options.m_Groups.size())
        return;
    const TCPlayGroups &g = g_Options.m_Groups.at(group);
    if (playList < 0 || playList >= g.m_PlayLists.size())
        return;
    const TCPlayList &p = g.m_PlayLists.at(playList);
    if (p.m_Songs.isEmpty())
        return;

    RememberCurrentNames();
    SetPlaylistHeader(p.m_strName + QStringLiteral(" - ") + LoadString(Ids::TotalPlaylistTime) +
                      QStringLiteral(": ") + p.m_strTotalTime);
    // Clearing and inserting the rows is one model reset.
    m_pModel->ResetRows(p.m_Songs, ColourTable(p.m_Songs));
    RefreshPlayMarks();
    if (g_RefreshProperties)
        g_RefreshProperties();
    // Every change of the current song or playlist ends here: have the player make the
    // current song ready, so Enter starts it at once.
    if (g_pViewHost)
        g_pViewHost->PrepareCurrentSong();
}

void TCGigdeckView::ResetDragState()
{
    m_nDragSourceRow = -1;
    m_bCtrlAtPress = false;
    m_bCopyDragActive = false;
    m_bMoveDragActive = false;
}

void TCGigdeckView::RefreshPlayMarks()
{
    const int current = g_Options.CurrentSongIndex();
    TCPlayList *playList = g_Options.CurrentPlayList();
    if (current < 0 || !playList || current >= playList->m_Songs.size())
        return;
    for (int i = 0; i < playList->m_Songs.size(); ++i)
        playList->m_Songs[i].m_nPlayState = PlayStateFor(i, current);
    m_pModel->SetRowColours(ColourTable(playList->m_Songs));
    ApplyListColours();
    m_nCurrentRow = current;
}

void TCGigdeckView::SelectSong(int index, bool play)
{
    const TCPlayList *playList = g_Options.CurrentPlayList();
    if (index < 0 || !playList || index >= playList->m_Songs.size())
        return;
    g_Options.SetCurrentSongIndex(index);
    RememberCurrentNames();
    RefreshPlayMarks();
    if (g_pViewHost)
        g_pViewHost->UpdateTitle();
    if (g_Options.m_bImmediatePlay && play)
        CallPlayCurrentSong();
    ShowPlaylist(g_Options.m_nCurrentGroup, g_Options.m_nCurrentPlayList);
}

void TCGigdeckView::LoadCurrentSong()
{
    SelectSong(g_Options.CurrentSongIndex(), true);
}

void TCGigdeckView::SelectPlayListByTreeItem(TreeItemHandle item)
{
    if (!item)
        return;
    int group = -1;
    int playList = -1;
    if (!g_Options.FindPlayListIndexByTreeItem(item, group, playList))
        return;
    g_Options.m_nCurrentGroup = group;
    g_Options.m_nCurrentPlayList = playList;
    ShowPlaylist(group, playList);
    if (g_pViewHost)
        g_pViewHost->UpdateTitle();
}

void TCGigdeckView::SelectSongByTreeItem(TreeItemHandle item)
{
    if (!item)
        return;
    int group = -1;
    int playList = -1;
    int song = -1;
    if (!g_Options.FindSongIndexByTreeItem(item, group, playList, song))
        return;
    g_Options.m_nCurrentGroup = group;
    g_Options.m_nCurrentPlayList = playList;
    SelectSong(song, g_Options.m_bPlaylistManagerImmediatePlay);
}

// The list's own colours match the rows, so the area below the last row is the stage
// background too, not a white field.
void TCGigdeckView::ApplyListColours()
{
    QPalette pal = palette();
    const QColor background = PlaylistTableModel::ToQColor(g_Options.m_crBackground);
    const QColor text = PlaylistTableModel::ToQColor(g_Options.m_crText);
    // Unchanged colours need no repaint here: the rows whose marks moved repaint from the
    // model's change.
    if (pal.color(QPalette::Base) == background && pal.color(QPalette::Text) == text)
        return;
    pal.setColor(QPalette::Base, background);
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::Text, text);
    setPalette(pal);
    viewport()->update();
}

// Column widths ----------------------------------------------------------------------------

void TCGigdeckView::SaveColumnWidths() const
{
    QSettings settings(QStringLiteral("Corvane"), QStringLiteral("Gigdeck"));
    settings.setValue(QLatin1String(kColumnStateKey), horizontalHeader()->saveState());
}

bool TCGigdeckView::LoadColumnWidths()
{
    QSettings settings(QStringLiteral("Corvane"), QStringLiteral("Gigdeck"));
    const QByteArray state = settings.value(QLatin1String(kColumnStateKey)).toByteArray();
    return !state.isEmpty() && horizontalHeader()->restoreState(state);
}

// Timer ----------------------------------------------------------------------------------

void TCGigdeckView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QTableView::timerEvent(event);
        return;
    }
    OnTimerMessage();
}

void TCGigdeckView::OnTimerMessage()
{
    if (!m_bTimerEnabled)
        return;
    const int count = m_nTimerCount;
    m_nTimerCount = count + 1;
    if (count > 1) {
        CallPlaybackTick();
        m_nTimerCount = 0;
    }
}

void TCGigdeckView::CallPlaybackTick()
{
    if (g_pViewHost)
        g_pViewHost->OnPlaybackTick();
}

void TCGigdeckView::CallPlayCurrentSong()
{
    if (g_pViewHost)
        g_pViewHost->PlayCurrentSong();
}

// Keyboard and mouse -----------------------------------------------------------------------

// Keys reach the view only as the main window's shortcuts: arrows move the current song,
// not the list's own cursor.
void TCGigdeckView::keyPressEvent(QKeyEvent *event)
{
    event->ignore();
}

int TCGigdeckView::RowAt(const QPoint &viewportPos) const
{
    return rowAt(viewportPos.y());
}

void TCGigdeckView::ApplyCursor()
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (g_pViewHost && g_pViewHost->IsDropPending())
        shape = Qt::DragCopyCursor;
    else if (RowAt(m_ptLastMouse) < 0)
        shape = Qt::ArrowCursor;
    else if (m_bCopyDragActive)
        shape = Qt::DragCopyCursor;
    else if (!m_bMoveDragActive)
        shape = Qt::PointingHandCursor;
    else
        shape = Qt::ClosedHandCursor;
    viewport()->setCursor(shape);
}

void TCGigdeckView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // The menu opens on the press and leaves the selection as it is.
        ShowContextMenu(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_ptLastMouse = event->position().toPoint();
    m_nDragSourceRow = RowAt(m_ptLastMouse);
    viewport()->setCursor(m_nDragSourceRow >= 0 ? Qt::DragCopyCursor : Qt::ArrowCursor);
    if (event->modifiers() & Qt::ControlModifier)
        m_bCtrlAtPress = true;
}

void TCGigdeckView::mouseMoveEvent(QMouseEvent *event)
{
    m_ptLastMouse = event->position().toPoint();
    const bool left = event->buttons() & Qt::LeftButton;
    if ((event->modifiers() & Qt::ControlModifier) && left && !m_bCopyDragActive &&
        m_bCtrlAtPress) {
        m_bCopyDragActive = true;
        ApplyCursor();
        return;
    }
    if (left) {
        // The row under the mouse is the one selected, as the move target; Qt's own
        // drag-selection of a range of rows is not wanted here.
        const int row = RowAt(m_ptLastMouse);
        if (row >= 0)
            SelectRow(row);
        m_bMoveDragActive = true;
    } else {
        QTableView::mouseMoveEvent(event);
    }
    ApplyCursor();
}

void TCGigdeckView::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_ptLastMouse = event->position().toPoint();
    if (m_bCopyDragActive) {
        // The copy drop into the current playlist comes with the editing commands; until
        // then the gesture just ends.
        m_bCopyDragActive = false;
        m_bCtrlAtPress = false;
    }
    // The move of the dragged song to the release row also comes with them.
    viewport()->setCursor(RowAt(m_ptLastMouse) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_nDragSourceRow = -1;
    m_bMoveDragActive = false;
}

void TCGigdeckView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const int row = FirstSelectedRow();
    if (row < 0)
        return;
    SelectSong(row, true);
    activateWindow();
}

void TCGigdeckView::ShowContextMenu(const QPoint &globalPos)
{
    if (!m_pContextMenu)
        m_pContextMenu = BuildContextMenu(MenuId::PlaylistContext, this, this);
    if (m_pContextMenu)
        m_pContextMenu->popup(globalPos);
}
