/*
 * Keeps a three-level tree of groups, playlists and songs in step with the show's records, and
 * turns keys and mouse input on it into choices, renames, moves and copies. A record and its item
 * are joined by the record's m_hTreeItem; since that handle can outlive the item, IsLive and
 * similar checks compare it with the tree's items before it is used. Drag state passes from press
 * through move to release, or from Shift+arrow press to its release. Renames and moves go out
 * through g_pViewEditing and choices of what plays through g_pView, and both pointers are tested
 * because either may be null.
 */
#include "views/TCPlayListManagerTreeView.h"

#include "commands/CommandRouter.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "res/CommandTable.h"
#include "views/TCGigdeckView.h"
#include "views/ViewEditing.h"
#include "views/ViewHost.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPersistentModelIndex>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <algorithm>

TCPlayListManagerTreeView *g_pManagerTree = nullptr;
std::function<void(int g, int p, int s)> g_RefreshPlaylistManagerInfo;

namespace {

constexpr QSize kImageSize(23, 19);

// The six images are drawn at any scale on a 23 x 19 grid: yellow folders for groups,
// folders holding a list sheet for playlists, list sheets for songs. The selected
// variant (open folder, sheet with red lines) is the icon's Selected mode, which the
// tree shows for the selected item.
enum class Image { Folder, FolderOpen, ListFolder, ListFolderOpen, Sheet, SheetSelected };

// The front of an open folder, tilted forward from `top` down to the folder's foot.
void PaintFlap(QPainter &p, qreal top)
{
    // Pen and brush are the caller's, so they must be set before the call.
    QPainterPath flap;
    flap.moveTo(4.5, top);
    flap.lineTo(22.0, top);
    flap.lineTo(19.5, 17.5);
    flap.lineTo(1.5, 17.5);
    flap.closeSubpath();
    p.drawPath(flap);
}

// Leaves its own pen and the front colour's brush set on the painter; whoever paints next on the
// same painter sets its own.
void PaintFolder(QPainter &p, bool open)
{
    const QColor edge(150, 110, 0);
    const QColor back(230, 180, 30);
    const QColor front(255, 214, 70);
    p.setPen(QPen(edge, 0.8));
    p.setBrush(back);
    QPainterPath body;
    body.moveTo(1.5, 4.5);
    body.lineTo(8.0, 4.5);
    body.lineTo(9.5, 6.0);
    body.lineTo(19.5, 6.0);
    body.lineTo(19.5, 17.5);
    body.lineTo(1.5, 17.5);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(front);
    if (open) {
        PaintFlap(p, 9.0);
    } else {
        p.drawRect(QRectF(1.5, 8.0, 18.0, 9.5));
    }
}

void PaintSheet(QPainter &p, const QRectF &r, const QColor &lines)
{
    p.setPen(QPen(QColor(110, 110, 110), 0.8));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(lines, 1.0));
    // Rules stop short of the bottom edge. For a sheet with top 1.5 and height 13, y runs 4, 6.5,
    // 9, 11.5 (below 13.5), four lines; with height 16 the limit is 16.5 and a fifth line at 14
    // fits.
    for (qreal y = r.top() + 2.5; y < r.bottom() - 1.0; y += 2.5)
        p.drawLine(QPointF(r.left() + 2.0, y), QPointF(r.right() - 2.0, y));
}

// Shapes are drawn in grid units and the painter is scaled, so one set of coordinates serves each
// size: scale 2 gives a 46 x 38 pixmap with edges drawn afresh, not enlarged from the small one.
QPixmap PaintImage(Image image, qreal scale)
{
    QPixmap pixmap(qRound(kImageSize.width() * scale), qRound(kImageSize.height() * scale));
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    switch (image) {
    case Image::Folder:
    case Image::FolderOpen:
        PaintFolder(p, image == Image::FolderOpen);
        break;
    case Image::ListFolder:
    case Image::ListFolderOpen:
        // Paint order makes the sheet look tucked in: folder first, sheet over it, front flap
        // last. The sheet reaches down to 14.5 and the flap starts at 11, so the lowest 3.5 units
        // of the sheet are hidden.
        PaintFolder(p, false);
        PaintSheet(p, QRectF(image == Image::ListFolderOpen ? 9.5 : 7.5, 1.5, 9.0, 13.0),
                   QColor(90, 90, 90));
        if (image == Image::ListFolderOpen) {
            // PaintSheet left its line pen and a white brush on the painter, so the folder colours
            // are set again before the flap.
            p.setPen(QPen(QColor(150, 110, 0), 0.8));
            p.setBrush(QColor(255, 214, 70));
            PaintFlap(p, 11.0);
        } else {
            p.setPen(QPen(QColor(150, 110, 0), 0.8));
            p.setBrush(QColor(255, 214, 70));
            p.drawRect(QRectF(1.5, 11.0, 18.0, 6.5));
        }
        break;
    case Image::Sheet:
        PaintSheet(p, QRectF(6.5, 1.5, 11.0, 16.0), QColor(150, 150, 150));
        break;
    case Image::SheetSelected:
        PaintSheet(p, QRectF(6.5, 1.5, 11.0, 16.0), QColor(200, 0, 0));
        break;
    }
    return pixmap;
}

// Both sizes go into the icon so that a high-density screen can take the double-size pixmap
// instead of stretching the small one.
QIcon LevelIcon(Image normal, Image selected)
{
    QIcon icon;
    for (qreal scale : {1.0, 2.0}) {
        icon.addPixmap(PaintImage(normal, scale), QIcon::Normal);
        icon.addPixmap(PaintImage(selected, scale), QIcon::Selected);
    }
    return icon;
}

const QIcon &IconForKind(int kind)
{
    // Function-local statics are built at the first call, when the application object exists;
    // QPixmap cannot be made before that, so these must not become namespace-level constants.
    // Later calls return references to the same three icons, which live as long as the process.
    static const QIcon group = LevelIcon(Image::Folder, Image::FolderOpen);
    static const QIcon playList = LevelIcon(Image::ListFolder, Image::ListFolderOpen);
    static const QIcon song = LevelIcon(Image::Sheet, Image::SheetSelected);
    switch (kind) {
    case TCPlayListManagerTreeView::GroupItem:
        return group;
    case TCPlayListManagerTreeView::PlayListItem:
        return playList;
    default:
        return song;
    }
}

bool IsEnterKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The upper bound is exclusive: with a count of 3, indexes 0 to 2 pass, while -1 and 3 fail. An
// empty list accepts nothing.
bool InRange(int index, qsizetype count)
{
    return index >= 0 && index < count;
}

// Tests the Shift bit alone, so other modifiers may be down too. It is used for press and release
// alike, so Shift must still be held when the arrow key comes up for a move to happen.
bool IsShiftArrow(const QKeyEvent *event)
{
    return (event->modifiers() & Qt::ShiftModifier) &&
           (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down);
}

// True while something waits to be inserted at a place the user has yet to pick: a paste or drop
// held by the host, or a copy drag started in the playlist view. The mouse handlers then choose a
// target instead of dragging a tree item.
bool CopyInsertPending()
{
    return (g_pViewHost && g_pViewHost->IsDropPending()) || (g_pView && g_pView->m_bCopyDragActive);
}

// A finished label edit goes to the record, not straight into the item: the text is
// trimmed, blanks change nothing, and the record may refuse the name. The rename runs once
// the editor has closed, so a refusal's message cannot re-enter the edit.
class LabelDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setModelData(QWidget *editor, QAbstractItemModel *,
                      const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        // The base class is not called and the model argument is ignored, so the item keeps its
        // old label until CommitLabelEdit has the record's consent.
        if (!line)
            return;
        const QString text = line->text().trimmed();
        if (text.isEmpty())
            return;
        auto *tree = qobject_cast<TCPlayListManagerTreeView *>(parent());
        // The call runs later from the event loop, and rows may move or vanish before then. A
        // persistent index follows its item and turns invalid if the item is removed, which
        // CommitLabelEdit checks; a plain index could point at another row.
        const QPersistentModelIndex target(index);
        QMetaObject::invokeMethod(
            tree, [tree, target, text] { tree->CommitLabelEdit(target, text); },
            Qt::QueuedConnection);
    }
};

} // namespace

TCPlayListManagerTreeView::TCPlayListManagerTreeView(QWidget *parent) : QTreeWidget(parent)
{
    g_pManagerTree = this;
    setObjectName(QStringLiteral("PlayListManagerTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Labels are edited in place by a click on the selected item's label.
    setEditTriggers(QAbstractItemView::SelectedClicked);
    // The tree must be the delegate's parent: setModelData casts parent() back to the tree, and
    // setItemDelegate takes no ownership, so the parent also frees it.
    setItemDelegate(new LabelDelegate(this));
    setIconSize(kImageSize);
    // Moves must arrive with no button down as well, because mouseMoveEvent sets the hover cursor
    // and marks the target of a pending paste.
    setMouseTracking(true);
    // The menu opens on the right button's press; no second, context-menu event.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Lets Qt measure one row and use its height for the others, which matters with very many
    // songs. Item content must therefore keep to one height.
    setUniformRowHeights(true);
    // The tree's own handlers go in first, then those of the editing object, which are added only
    // if that object already exists when the tree is made.
    BuildCommandMap();
    if (g_pViewEditing)
        g_pViewEditing->InstallTreeCommands(m_CommandMap);
}

TCPlayListManagerTreeView::~TCPlayListManagerTreeView()
{
    // Clears the global only when it still names this object, so that a tree made later keeps its
    // registration.
    if (g_pManagerTree == this)
        g_pManagerTree = nullptr;
}

void TCPlayListManagerTreeView::BuildCommandMap()
{
    m_CommandMap.On(Cmd::EditCopy, [this] { CopySelectedSong(); });
    // Inserts nothing by itself: the song clipboard's text is handed to the host as a pending
    // name, and mousePressEvent carries out a pending drop at the next left press.
    m_CommandMap.On(Cmd::EditPaste, [] {
        if (g_pViewHost)
            g_pViewHost->SetPendingName(g_Options.m_strSongClipboard);
    });
    m_CommandMap.On(Cmd::Properties, [this] {
        if (TreeItemHandle node = GetSelectedItem().item; node && g_ShowSongProperties)
            g_ShowSongProperties(node);
    });
    m_CommandMap.On(Cmd::FocusManager, [this] { setFocus(Qt::ShortcutFocusReason); });
    m_CommandMap.On(Cmd::FocusPlaylist, [] {
        if (g_pView)
            g_pView->setFocus(Qt::ShortcutFocusReason);
    });
    // The empty handler takes the command in the tree and does nothing with it.
    m_CommandMap.On(Cmd::KeyF4, [] {});
    // Taken here, so Esc in the tree never reaches the document's Cancel.
    m_CommandMap.On(Cmd::Cancel, [this] { ResetDragState(); });
}

// Also the normal end of a drag in mouseReleaseEvent. With both flags cleared, moving on with the
// button still held starts no new drag until the next press. A pending paste or a copy drag from
// the playlist view is left as it is.
void TCPlayListManagerTreeView::ResetDragState()
{
    m_bTreeDragActive = false;
    m_bButtonDown = false;
    m_hDragSource = nullptr;
    m_hDropTarget = nullptr;
}

void TCPlayListManagerTreeView::CommitLabelEdit(const QPersistentModelIndex &index,
                                                const QString &text)
{
    // The index is invalid if the item was deleted between the closing of the editor and this
    // queued call; the item is then null and nothing is renamed.
    QTreeWidgetItem *item = index.isValid() ? itemFromIndex(index) : nullptr;
    // A click that opened the editor by chance and Enter change nothing.
    if (item && item->text(0) == text)
        return;
    // The order of the tests matters: the record must accept the name first, and IsLive is asked
    // after the rename because the rename may have rebuilt rows and deleted this item. A refused
    // name leaves the old label standing.
    if (item && g_pViewEditing && g_pViewEditing->RenameByTreeItem(item, text) && IsLive(item))
        item->setText(0, text);
}

bool TCPlayListManagerTreeView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // An invalid index yields a null item and so NoItem. Returning false opens no editor.
    if (GetItemKind(itemFromIndex(index)) == NoItem || !g_pViewEditing ||
        g_pViewEditing->EditingDisabled())
        return false;
    // Only a click on the selected item's label edits it; one on its branch sign or beside
    // it does not.
    if (trigger == SelectedClicked) {
        // The event pointer may be null or of another type; the cast then gives null and the click
        // does not edit.
        const auto *mouse = dynamic_cast<const QMouseEvent *>(event);
        if (!mouse || !IsOnItemIconOrLabel(mouse->position().toPoint()))
            return false;
    }
    return QTreeWidget::edit(index, trigger, event);
}

// Fills the program's own song clipboard, not the system's. The path is stored with quotation
// marks around it: abc.mp3 becomes "abc.mp3". If no song is selected or it has no path, the
// earlier content stays.
void TCPlayListManagerTreeView::CopySelectedSong()
{
    const Selected selected = GetSelectedItem();
    if (selected.kind != SongItem)
        return;
    const QString path = g_Options.SongPathByTreeItem(selected.item);
    if (path.isEmpty())
        return;
    g_Options.m_strSongClipboard = QLatin1Char('"') + path + QLatin1Char('"');
}

// Queries ----------------------------------------------------------------------------------

TCPlayListManagerTreeView::Selected TCPlayListManagerTreeView::GetSelectedItem() const
{
    const QList<QTreeWidgetItem *> items = selectedItems();
    if (items.isEmpty())
        return {};
    return {items.first(), GetItemKind(items.first())};
}

// Depth alone decides: no parent is a group, one ancestor a playlist, anything deeper a song. An
// item not yet added to the tree has no parent and so counts as a group until it is attached.
int TCPlayListManagerTreeView::GetItemKind(const QTreeWidgetItem *item)
{
    if (!item)
        return NoItem;
    if (!item->parent())
        return GroupItem;
    if (!item->parent()->parent())
        return PlayListItem;
    return SongItem;
}

// Building ----------------------------------------------------------------------------------

namespace {

// An item whose icon follows from its level instead of being stored in it: a large show has
// a hundred thousand song items, and a stored icon is two more allocations in each.
class LevelItem final : public QTreeWidgetItem
{
public:
    QVariant data(int column, int role) const override
    {
        if (column == 0 && role == Qt::DecorationRole)
            return IconForKind(TCPlayListManagerTreeView::GetItemKind(this));
        return QTreeWidgetItem::data(column, role);
    }
};

} // namespace

QTreeWidgetItem *TCPlayListManagerTreeView::NewItem(const QString &label) const
{
    auto *item = new LevelItem;
    // The label is what a pane can show of the name; the record keeps the whole name.
    item->setText(0, ShownText(label));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    return item;
}

// Walks the records by reference, because each one's m_hTreeItem is written here; looping over
// copies would lose the handles.
void TCPlayListManagerTreeView::BuildTree(QList<TCPlayGroups> &groups)
{
    for (TCPlayGroups &group : groups) {
        QTreeWidgetItem *item = NewItem(group.m_strName);
        addTopLevelItem(item);
        group.m_hTreeItem = item;
        AddPlayListItems(item, group);
    }
}

void TCPlayListManagerTreeView::DeleteAllItems()
{
    clear();
    // The records must not keep pointers to deleted items: a later item could be made at
    // the same address and be mistaken for the old one.
    for (TCPlayGroups &group : g_Options.m_Groups) {
        group.m_hTreeItem = nullptr;
        for (TCPlayList &playList : group.m_PlayLists) {
            playList.m_hTreeItem = nullptr;
            for (TCPlayListItem &song : playList.m_Songs)
                song.m_hTreeItem = nullptr;
        }
    }
}

void TCPlayListManagerTreeView::AddPlayListItems(TreeItemHandle groupItem, TCPlayGroups &group)
{
    if (!groupItem)
        return;
    for (TCPlayList &playList : group.m_PlayLists) {
        QTreeWidgetItem *item = NewItem(playList.m_strName);
        groupItem->addChild(item);
        playList.m_hTreeItem = item;
        AddSongItems(item, playList);
    }
}

void TCPlayListManagerTreeView::AddSongItems(TreeItemHandle playListItem, TCPlayList &playList)
{
    if (!playListItem)
        return;
    // Songs are collected first and attached in one addChildren call, so the view handles one
    // insertion per playlist instead of one for each song.
    QList<QTreeWidgetItem *> items;
    items.reserve(playList.m_Songs.size());
    for (TCPlayListItem &song : playList.m_Songs) {
        QTreeWidgetItem *item = NewItem(song.m_strFileName);
        items.append(item);
        song.m_hTreeItem = item;
    }
    playListItem->addChildren(items);
}

// Only items that are in this tree now are deleted: a record's handle may be stale (say,
// after DeleteAllItems), and comparing pointers with the live items, without
// dereferencing the handle, tells. The handles are cleared either way. The children go in
// one step: one at a time, each removal would lay out an open playlist's rows again.
void TCPlayListManagerTreeView::DeletePlayListItems(TCPlayGroups &group)
{
    if (group.m_hTreeItem && indexOfTopLevelItem(group.m_hTreeItem) >= 0)
        qDeleteAll(group.m_hTreeItem->takeChildren());
    for (TCPlayList &playList : group.m_PlayLists) {
        playList.m_hTreeItem = nullptr;
        for (TCPlayListItem &song : playList.m_Songs)
            song.m_hTreeItem = nullptr;
    }
}

void TCPlayListManagerTreeView::DeleteSongItems(TCPlayList &playList)
{
    // The record does not say which group holds it, so its handle is looked for under each group
    // in turn. A null handle ends the loop at once. Only a playlist item found this way is
    // dereferenced to take its children.
    bool playListLive = false;
    for (int g = 0; playList.m_hTreeItem && g < topLevelItemCount() && !playListLive; ++g)
        playListLive = topLevelItem(g)->indexOfChild(playList.m_hTreeItem) >= 0;
    if (playListLive)
        qDeleteAll(playList.m_hTreeItem->takeChildren());
    for (TCPlayListItem &song : playList.m_Songs)
        song.m_hTreeItem = nullptr;
}

// Finds an item at any of the three levels. The search can walk the whole tree, so its cost grows
// with the show; call it once for an action, not once for each song.
bool TCPlayListManagerTreeView::IsLive(TreeItemHandle item) const
{
    if (!item)
        return false;
    // Compared, not dereferenced: a stale handle is never touched.
    for (int g = 0; g < topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = topLevelItem(g);
        if (group == item)
            return true;
        for (int p = 0; p < group->childCount(); ++p) {
            QTreeWidgetItem *playList = group->child(p);
            if (playList == item || playList->indexOfChild(item) >= 0)
                return true;
        }
    }
    return false;
}

// Deleting a QTreeWidgetItem takes it out of the tree and deletes its children too. No record's
// handle is cleared here, so a caller that keeps the record must do that itself.
void TCPlayListManagerTreeView::DeleteItem(TreeItemHandle item)
{
    if (IsLive(item))
        delete item;
}

// Call it before the record list is reordered: the row at `from` must still match the record at
// `from`, and the row count the song count. Any mismatch returns false with the tree untouched.
bool TCPlayListManagerTreeView::MoveSongItem(TCPlayList &playList, int from, int to)
{
    QTreeWidgetItem *parent = playList.m_hTreeItem;
    const qsizetype count = playList.m_Songs.size();
    if (!InRange(from, count) || !InRange(to, count) || !IsLive(parent) ||
        parent->childCount() != count ||
        parent->child(from) != playList.m_Songs.at(from).m_hTreeItem)
        return false;
    const bool wasCurrent = currentItem() == parent->child(from);
    QTreeWidgetItem *item = parent->takeChild(from);
    // `to` is the song's final index, counted after the item was taken out. With songs A B C D E,
    // from 1 and to 3, taking B leaves A C D E and inserting at 3 gives A C D B E.
    parent->insertChild(to, item);
    // Taking the current item out makes the view choose another one, so the moved item is made
    // current again; Shift+arrow moves read currentItem for their next step.
    if (wasCurrent)
        setCurrentItem(item);
    return true;
}

// The record must already be in g_Options at index `group`. A null or unknown `after` puts the
// item at the end; otherwise it goes one row below, so after row 2 means row 3.
void TCPlayListManagerTreeView::InsertGroupItem(TreeItemHandle after, int group,
                                                const QString &name)
{
    if (!InRange(group, g_Options.m_Groups.size()))
        return;
    const int afterIndex = after ? indexOfTopLevelItem(after) : -1;
    const int position = afterIndex >= 0 ? afterIndex + 1 : topLevelItemCount();
    QTreeWidgetItem *item = NewItem(name);
    insertTopLevelItem(position, item);
    g_Options.m_Groups[group].m_hTreeItem = item;
    setCurrentItem(item);
}

void TCPlayListManagerTreeView::InsertPlayListItem(int group, int playList, const QString &name)
{
    if (!InRange(group, g_Options.m_Groups.size()))
        return;
    TCPlayGroups &g = g_Options.m_Groups[group];
    // The group's handle is confirmed as a live top-level item before it is dereferenced below;
    // the || chain stops at the first failed test.
    if (!InRange(playList, g.m_PlayLists.size()) || !g.m_hTreeItem ||
        indexOfTopLevelItem(g.m_hTreeItem) < 0)
        return;
    int position = 0;
    if (playList > 0) {
        // The row follows the item of the preceding record, so tree and records stay in the same
        // order. If that record has no item in this group, indexOfChild gives -1 and the
        // playlist's index is used, capped at the child count: index 5 with 3 children gives row
        // 3.
        const int previous =
            g.m_hTreeItem->indexOfChild(g.m_PlayLists.at(playList - 1).m_hTreeItem);
        position = previous >= 0 ? previous + 1 : std::min(playList, g.m_hTreeItem->childCount());
    }
    QTreeWidgetItem *item = NewItem(name);
    g.m_hTreeItem->insertChild(position, item);
    g.m_PlayLists[playList].m_hTreeItem = item;
    setCurrentItem(item);
}

void TCPlayListManagerTreeView::InsertSongItem(int group, int playList, int song,
                                               const QString &name)
{
    if (!InRange(group, g_Options.m_Groups.size()))
        return;
    TCPlayGroups &g = g_Options.m_Groups[group];
    if (!InRange(playList, g.m_PlayLists.size()))
        return;
    TCPlayList &p = g.m_PlayLists[playList];
    // Checked from the top down: the group must be a live root item before it is asked whether the
    // playlist is its child, and only then is the playlist's handle used.
    if (!InRange(song, p.m_Songs.size()) || !p.m_hTreeItem || !g.m_hTreeItem ||
        indexOfTopLevelItem(g.m_hTreeItem) < 0 || g.m_hTreeItem->indexOfChild(p.m_hTreeItem) < 0)
        return;
    int position = 0;
    if (song > 0) {
        // Same placing as in InsertPlayListItem: below the preceding song's item, or at the capped
        // index if that song has none.
        const int previous = p.m_hTreeItem->indexOfChild(p.m_Songs.at(song - 1).m_hTreeItem);
        position = previous >= 0 ? previous + 1 : std::min(song, p.m_hTreeItem->childCount());
    }
    QTreeWidgetItem *item = NewItem(name);
    p.m_hTreeItem->insertChild(position, item);
    p.m_Songs[song].m_hTreeItem = item;
    setCurrentItem(item);
}

// Returns false and leaves the selection alone if an index is out of range or either handle is not
// in the tree.
bool TCPlayListManagerTreeView::SelectPlayListItem(int group, int playList)
{
    if (!InRange(group, g_Options.m_Groups.size()))
        return false;
    const TCPlayGroups &g = g_Options.m_Groups.at(group);
    if (!InRange(playList, g.m_PlayLists.size()))
        return false;
    QTreeWidgetItem *item = g.m_PlayLists.at(playList).m_hTreeItem;
    if (!item || !g.m_hTreeItem || indexOfTopLevelItem(g.m_hTreeItem) < 0 ||
        g.m_hTreeItem->indexOfChild(item) < 0)
        return false;
    setCurrentItem(item);
    scrollToItem(item);
    return true;
}

// Choosing what plays -----------------------------------------------------------------------

void TCPlayListManagerTreeView::EnterStep()
{
    const Selected selected = GetSelectedItem();
    if (selected.kind != PlayListItem && selected.kind != SongItem)
        return;
    QTreeWidgetItem *playListItem = selected.item;
    if (selected.kind == SongItem) {
        if (g_pView)
            g_pView->SelectSongByTreeItem(selected.item);
        playListItem = selected.item->parent();
    }
    playListItem->setExpanded(true);
    if (selected.kind == PlayListItem && g_pView)
        g_pView->SelectPlayListByTreeItem(playListItem);
}

bool TCPlayListManagerTreeView::IsOnItemIconOrLabel(const QPoint &viewportPos) const
{
    QTreeWidgetItem *item = itemAt(viewportPos);
    if (!item)
        return false;
    QStyleOptionViewItem option;
    // Asks the style for the rectangles from a view option filled in by hand, so the hit test
    // follows the current style's layout. The feature flags matter: without them the style
    // reserves no room for icon or text.
    initViewItemOption(&option);
    option.rect = visualItemRect(item);
    option.features = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    option.icon = item->icon(0);
    option.text = item->text(0);
    option.decorationSize = iconSize();
    const QRect icon = style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
    QRect label = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // The style's text rectangle may run to the row's end, so it is cut to the text. With a margin
    // of 3 and text 80 pixels wide, at most 86 pixels count as label.
    label.setWidth(
        std::min(label.width(), option.fontMetrics.horizontalAdvance(option.text) + 2 * margin));
    return icon.contains(viewportPos) || label.contains(viewportPos);
}

// Enter runs its step while the shortcut is being looked up: the event is not accepted,
// so the Enter shortcut still sends 32790 afterwards.
bool TCPlayListManagerTreeView::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (IsEnterKey(key)) {
            EnterStep();
            m_bEnterStepDone = true;
        }
    }
    return QTreeWidget::event(event);
}

void TCPlayListManagerTreeView::keyPressEvent(QKeyEvent *event)
{
    // Must come before the base class call, which moves the current item to the neighbour.
    // Shift+Down on A above B stores A here; at the release B is current, and A is moved to B's
    // place.
    if (IsShiftArrow(event))
        m_hDragSource = currentItem();
    if (IsEnterKey(event)) {
        // Without a shortcut lookup (no Enter shortcut anywhere) the step runs here.
        if (!m_bEnterStepDone)
            EnterStep();
        // One Enter press runs the step once: the flag set at ShortcutOverride is used up here.
        m_bEnterStepDone = false;
    }
    QTreeWidget::keyPressEvent(event);
}

void TCPlayListManagerTreeView::keyReleaseEvent(QKeyEvent *event)
{
    if (IsShiftArrow(event)) {
        // Holding Shift moves the item step by step: each release moves it one place, and the
        // moved item (selected again by the move) is the next step's source.
        m_hDropTarget = currentItem();
        if (m_hDragSource && m_hDropTarget && m_hDragSource != m_hDropTarget &&
            IsLive(m_hDragSource) && g_pViewEditing)
            g_pViewEditing->MoveByTreeItems(m_hDragSource, m_hDropTarget);
        m_hDragSource = currentItem();
        m_hDropTarget = nullptr;
    }
    // If a shortcut took the press, keyPressEvent never ran, so the flag is cleared here; left
    // set, it could suppress the step for a later press.
    if (IsEnterKey(event))
        m_bEnterStepDone = false;
    QTreeWidget::keyReleaseEvent(event);
}

void TCPlayListManagerTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class runs first, so its ordinary double-click handling, such as opening and
    // closing a branch, also applies to groups.
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (!IsOnItemIconOrLabel(pos))
        return;
    QTreeWidgetItem *item = itemAt(pos);
    switch (GetItemKind(item)) {
    case PlayListItem:
        if (g_pView)
            g_pView->SelectPlayListByTreeItem(item);
        break;
    case SongItem:
        if (g_pView)
            g_pView->SelectSongByTreeItem(item);
        break;
    default:
        break; // a group chooses nothing
    }
}

// Mouse ---------------------------------------------------------------------------------------

void TCPlayListManagerTreeView::ApplyCursor()
{
    if (CopyInsertPending())
        viewport()->setCursor(Qt::DragCopyCursor);
    else if (!itemAt(m_ptLastMouse))
        viewport()->setCursor(Qt::ArrowCursor);
    else if (m_bTreeDragActive)
        viewport()->setCursor(Qt::ClosedHandCursor);
    else
        viewport()->setCursor(Qt::PointingHandCursor);
}

void TCPlayListManagerTreeView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // Returns without the base class call, so a right press leaves the selection unchanged.
        ShowContextMenu(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    // The base class must run first, because it selects the pressed item and the pending drop
    // below depends on that selection.
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_ptLastMouse = event->position().toPoint();
    if (g_pViewHost && g_pViewHost->IsDropPending()) {
        // The pending paste or drop goes to the item this press selected.
        if (g_pViewEditing)
            g_pViewEditing->PerformPendingDrop();
        viewport()->setCursor(Qt::PointingHandCursor);
        // Leaves before m_bButtonDown is set, so moving the mouse after a pending drop does not
        // start a tree drag.
        return;
    }
    QTreeWidgetItem *item = itemAt(m_ptLastMouse);
    if (item) {
        viewport()->setCursor(Qt::DragCopyCursor);
        int group = -1;
        int playList = -1;
        int song = -1;
        if (GetItemKind(item) == SongItem &&
            g_Options.FindSongIndexByTreeItem(item, group, playList, song) &&
            g_RefreshPlaylistManagerInfo)
            g_RefreshPlaylistManagerInfo(group, playList, song);
    }
    m_bButtonDown = true;
}

// The current item serves as the target of a pending insertion. A song stands for its playlist; a
// group is taken as it is and opened, which brings its playlists within reach. Over empty space
// the earlier target stays.
void TCPlayListManagerTreeView::MakeTarget(QTreeWidgetItem *item)
{
    if (!item)
        return;
    if (GetItemKind(item) == SongItem)
        item = item->parent();
    setCurrentItem(item);
    item->setExpanded(true);
}

// True means the point is over the viewport, not that an item was hit; above empty space the
// target stays unchanged.
bool TCPlayListManagerTreeView::CopyDragOver(const QPoint &globalPos)
{
    const QPoint pos = viewport()->mapFromGlobal(globalPos);
    if (!isVisible() || !viewport()->rect().contains(pos))
        return false;
    m_ptLastMouse = pos;
    MakeTarget(itemAt(pos));
    ApplyCursor();
    return true;
}

void TCPlayListManagerTreeView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (CopyInsertPending())
        MakeTarget(itemAt(pos));
    m_ptLastMouse = pos;
    QTreeWidgetItem *item = itemAt(pos);
    const bool left = event->buttons() & Qt::LeftButton;
    // The first move with the button down starts the drag. Starting over empty space gives a null
    // source, and the release then moves nothing.
    if (left && !m_bTreeDragActive && m_bButtonDown) {
        m_hDragSource = item;
        m_bTreeDragActive = true;
        viewport()->setCursor(Qt::DragCopyCursor);
    }
    // The current item follows the pointer to show where the drop would land.
    if (m_bTreeDragActive && item)
        setCurrentItem(item);
    // Qt's own drag-selection would undo the target just chosen.
    if (!m_bTreeDragActive && !CopyInsertPending())
        QTreeWidget::mouseMoveEvent(event);
    ApplyCursor();
}

void TCPlayListManagerTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_ptLastMouse = event->position().toPoint();
    QTreeWidgetItem *item = itemAt(m_ptLastMouse);
    if (m_bTreeDragActive) {
        m_hDropTarget = item;
        // m_bButtonDown may have been cleared by a loss of focus during the drag; the release then
        // only resets the state and moves nothing.
        if (m_bButtonDown && g_pViewEditing && m_hDragSource && m_hDropTarget)
            g_pViewEditing->MoveByTreeItems(m_hDragSource, m_hDropTarget);
        ResetDragState();
        viewport()->setCursor(Qt::PointingHandCursor);
        return;
    }
    m_bButtonDown = false;
    // Reached when no tree drag was active: the release ends a copy drag that began in the
    // playlist view.
    if (g_pView && g_pView->m_bCopyDragActive) {
        if (g_pViewEditing)
            g_pViewEditing->CopyDrop();
        return;
    }
    viewport()->setCursor(item ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TCPlayListManagerTreeView::focusOutEvent(QFocusEvent *event)
{
    // Without the flag, later moves start no drag, and one already under way ends without moving
    // anything.
    m_bButtonDown = false;
    QTreeWidget::focusOutEvent(event);
}

void TCPlayListManagerTreeView::ShowContextMenu(const QPoint &globalPos)
{
    // The menu is built at first use and kept for later presses. If building gives null, nothing
    // opens and the next press tries again.
    if (!m_pContextMenu)
        m_pContextMenu = BuildContextMenu(MenuId::TreeContext, this, this);
    if (m_pContextMenu)
        m_pContextMenu->popup(globalPos);
}
