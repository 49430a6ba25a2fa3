#pragma once

// The playlist manager tree: groups at the root, their playlists below, the songs below
// those. Every record keeps its item in m_hTreeItem, which is how the rest of the program
// names the record the user picked here. Performers choose what plays with a double
// click or Enter. One instance per process, reached through g_pManagerTree; the frame
// owns it as the content of the manager pane. UI thread only.

#include "commands/CommandTarget.h"
#include "model/ShowTreeItems.h"
#include "model/TreeItemHandle.h"

#include <QList>
#include <QPoint>
#include <QTreeWidget>
#include <functional>

class QMenu;
class QPersistentModelIndex;
struct TCPlayGroups;
struct TCPlayList;

class TCPlayListManagerTreeView : public QTreeWidget, public CommandTarget, public ShowTreeItems
{
    Q_OBJECT

public:
    // What an item stands for, from its depth.
    enum ItemKind { NoItem = 0, GroupItem = 1, PlayListItem = 2, SongItem = 3 };

    struct Selected
    {
        TreeItemHandle item = nullptr;
        int kind = NoItem;
    };

    explicit TCPlayListManagerTreeView(QWidget *parent = nullptr);
    ~TCPlayListManagerTreeView() override;

    Selected GetSelectedItem() const;
    static int GetItemKind(const QTreeWidgetItem *item);

    // Each insert stores the new item in the record's m_hTreeItem.
    void BuildTree(QList<TCPlayGroups> &groups); // appends; callers delete first
    void DeleteAllItems() override;
    void AddPlayListItems(TreeItemHandle groupItem, TCPlayGroups &group);
    void AddSongItems(TreeItemHandle playListItem, TCPlayList &playList);
    void DeletePlayListItems(TCPlayGroups &group) override;
    void DeleteSongItems(TCPlayList &playList) override;
    void DeleteItem(TreeItemHandle item) override;
    bool MoveSongItem(TCPlayList &playList, int from, int to) override;
    void InsertGroupItem(TreeItemHandle after, int group, const QString &name);
    void InsertPlayListItem(int group, int playList, const QString &name);
    void InsertSongItem(int group, int playList, int song, const QString &name);
    bool SelectPlayListItem(int group, int playList);

    // The step Enter takes in the tree before the Enter shortcut (32790) runs.
    void EnterStep();
    // True when `viewportPos` lies on an item's icon or label (not its indent or the
    // empty space right of the label).
    bool IsOnItemIconOrLabel(const QPoint &viewportPos) const;

    // Cancel in the tree ends a tree drag and nothing else.
    void ResetDragState();
    // A copy drag from the playlist view passing over the tree: the playlist under the point
    // (a song's playlist) becomes the target. False when the point is not over the tree.
    bool CopyDragOver(const QPoint &globalPos);
    // The end of an in-place label edit: the trimmed, non-blank text for the record.
    void CommitLabelEdit(const QPersistentModelIndex &index, const QString &text);

    bool m_bTreeDragActive = false;
    bool m_bButtonDown = false;
    TreeItemHandle m_hDragSource = nullptr;
    TreeItemHandle m_hDropTarget = nullptr;

protected:
    bool event(QEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void BuildCommandMap();
    void CopySelectedSong();
    void ShowContextMenu(const QPoint &globalPos);
    void ApplyCursor();
    QTreeWidgetItem *NewItem(const QString &label) const; // its icon follows from its level
    bool IsLive(TreeItemHandle item) const;
    void MakeTarget(QTreeWidgetItem *item);

    QPoint m_ptLastMouse;
    bool m_bEnterStepDone = false; // the step ran at ShortcutOverride for this key press
    QMenu *m_pContextMenu = nullptr;
};

extern TCPlayListManagerTreeView *g_pManagerTree;

// Shows song s of playlist p of group g in the properties pane when it is clicked in the tree;
// set by the pane when it exists, empty before.
extern std::function<void(int g, int p, int s)> g_RefreshPlaylistManagerInfo;
