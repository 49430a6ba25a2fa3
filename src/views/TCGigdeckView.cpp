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
#include "views/ViewEditing.h"
#include "views/ViewHost.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QTimerEvent>
#include <algorithm>

TCGigdeckView *g_pView = nullptr;
ViewHost *g_pViewHost = nullptr;
std::function<void()> g_RefreshProperties;
std::function<void(TreeItemHandle)> g_ShowSongProperties;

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
    if (g_pViewEditing)
        g_pViewEditing->InstallViewCommands(m_CommandMap);
    m_pLayouter = new PlaylistLayouter(this);

    m_timer.start(kTimerIntervalMs, this);
    m_bTimerEnabled = true;
}

TCGigdeckView::~TCGigdeckView()
{
    m_pLayouter->RestoreUserWidths();
    SaveColumnWidths();
    // The layouter watches this view's events, and the table view's own teardown sends some:
    // it goes while the view is still whole.
    delete m_pLayouter;
    m_pLayouter = nullptr;
    if (g_pView == this)
        g_pView = nullptr;
}

void TCGigdeckView::BuildCommandMap()
{
    // Copy 57634, Remove 32799 and Move Song Up/Down 32946/32947 come with the editing
    // commands; until then they go on to the document.
    m_CommandMap.On(Cmd::Properties, [this] {
        // The first selected row's song; with no row selected, the tree's selected item.
        const int row = FirstSelectedRow();
        TreeItemHandle node = row >= 0         ? g_Options.SongTreeItem(row)
                              : g_pManagerTree ? g_pManagerTree->GetSelectedItem().item
                                               : nullptr;
        if (node && g_ShowSongProperties)
            g_ShowSongProperties(node);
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
    // The rows are the current playlist's: its total moves with every time, and the header
    // shows it.
    if (TCPlayList *playList = g_Options.CurrentPlayList()) {
        playList->ComputeTotalTime(g_Options.m_nSongLatencySeconds);
        ShowPlaylistHeader(*playList);
    }
}

void TCGigdeckView::ShowPlaylistHeader(const TCPlayList &playList)
{
    SetPlaylistHeader(playList.m_strName + QStringLiteral(" - ") +
                      LoadString(Ids::TotalPlaylistTime) + QStringLiteral(": ") +
                      playList.m_strTotalTime);
}

void TCGigdeckView::ClearRows()
{
    m_pModel->ClearRows();
}

bool TCGigdeckView::MoveShownRow(int from, int to)
{
    const TCPlayList *playList = g_Options.CurrentPlayList();
    if (!playList || playList->m_Songs.size() != m_pModel->rowCount() ||
        !m_pModel->MoveRow(from, to))
        return false;
    RefreshPlayMarks();
    return true;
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
    ShowPlaylistHeader(p);
    // Clearing and inserting the rows is one model reset; a sideways offset from the last
    // playlist would hide the first columns of this one.
    m_bShowingPlaylist = true;
    m_pModel->ResetRows(p.m_Songs, ColourTable(p.m_Songs));
    horizontalScrollBar()->setValue(0);
    RefreshPlayMarks();
    m_bShowingPlaylist = false;
    if (g_RefreshProperties)
        g_RefreshProperties();
    // Have the player make the current song ready, so Enter starts it at once.
    if (g_pViewHost)
        g_pViewHost->PrepareCurrentSong();
    FollowCurrentSong(true);
}

void TCGigdeckView::FollowCurrentSong(bool shownWithPlaylist)
{
    const Position now{g_Options.m_nCurrentGroup, g_Options.m_nCurrentPlayList,
                       g_Options.CurrentSongIndex()};
    if (now == m_followed)
        return;
    m_followed = now;
    if (g_pViewHost)
        g_pViewHost->UpdateTitle();
    if (shownWithPlaylist)
        return; // the playlist's showing refreshed the rest
    if (g_RefreshProperties)
        g_RefreshProperties();
    if (g_pViewHost)
        g_pViewHost->PrepareCurrentSong();
}

void TCGigdeckView::KeepCurrentRowInView()
{
    const int rows = m_pModel->rowCount();
    const int current = m_nCurrentRow;
    if (current < 0 || current >= rows)
        return;
    // The scroll range follows the rows only once the layout has run; a playlist just shown
    // has not had it yet.
    updateGeometries();
    QTableView::scrollTo(m_pModel->index(std::min(current + 1, rows - 1), 0), EnsureVisible);
    QTableView::scrollTo(m_pModel->index(std::max(current - 1, 0), 0), EnsureVisible);
    scrollTo(m_pModel->index(current, 0), EnsureVisible);
}

// Only ever up and down: a click on a wide file name must not push the number, status and
// time columns out of sight.
void TCGigdeckView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(sideways);
}

void TCGigdeckView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    KeepCurrentRowInView();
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
    KeepCurrentRowInView();
    if (!m_bShowingPlaylist)
        FollowCurrentSong(false);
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
// not the list's own cursor. The paging keys, which no command takes, let the performer look
// ahead in the set without changing what plays.
void TCGigdeckView::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *bar = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_PageUp:
        bar->setValue(bar->value() - bar->pageStep());
        break;
    case Qt::Key_PageDown:
        bar->setValue(bar->value() + bar->pageStep());
        break;
    case Qt::Key_End:
        bar->setValue(bar->maximum());
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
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
    // The view keeps the mouse for the whole gesture, so the tree is told when a copy drag
    // passes over it: the playlist under the mouse there becomes the target.
    if (m_bCopyDragActive && g_pManagerTree &&
        g_pManagerTree->CopyDragOver(event->globalPosition().toPoint()))
        return;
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
    const int row = RowAt(m_ptLastMouse);
    if (m_bCopyDragActive) {
        // Released over the tree, the playlist chosen there takes the copies; anywhere else
        // they go to the end of the current playlist.
        const bool overTree =
            g_pManagerTree && g_pManagerTree->CopyDragOver(event->globalPosition().toPoint());
        if (!overTree && g_pManagerTree)
            g_pManagerTree->SelectPlayListItem(g_Options.m_nCurrentGroup,
                                               g_Options.m_nCurrentPlayList);
        if (g_pViewEditing)
            g_pViewEditing->CopyDrop();
        m_bCopyDragActive = false;
        m_bCtrlAtPress = false;
        ApplyCursor();
    } else if (m_nDragSourceRow >= 0 && !(event->modifiers() & Qt::ControlModifier) && row >= 0 &&
               row != m_nDragSourceRow && g_pViewEditing && !g_pViewEditing->EditingDisabled()) {
        g_pViewEditing->MoveByTreeItems(g_Options.SongTreeItem(m_nDragSourceRow),
                                        g_Options.SongTreeItem(row));
        SelectRow(row);
    }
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
