#pragma once

// The playlist manager tree: groups at the root, their playlists below, the songs below
// those. Every record keeps its item in m_hTreeItem, which is how the rest of the program
// names the record the user picked here. Performers choose what plays with a double
// click or Enter. One instance per process, reached through g_pManagerTree; the frame
// owns it as the content of the manager pane. UI thread only.

#include "commands/CommandTarget.h"
#include "model/TreeItemHandle.h"

#include <QList>
#include <QPoint>
#include <QTreeWidget>
#include <functional>

class QMenu;
struct TCPlayGroups;
struct TCPlayList;

class TCPlayListManagerTreeView : public QTreeWidget, public CommandTarget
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
    static int GetItemKind(TreeItemHandle item);

    // Each insert stores the new item in the record's m_hTreeItem.
    void BuildTree(QList<TCPlayGroups> &groups); // appends; callers delete first
    void DeleteAllItems();
    void AddPlayListItems(TreeItemHandle groupItem, TCPlayGroups &group);
    void AddSongItems(TreeItemHandle playListItem, TCPlayList &playList);
    void DeletePlayListItems(TCPlayGroups &group);
    void DeleteSongItems(TCPlayList &playList);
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
    void EndTreeDrag();

    bool m_bTreeDragActive = false;
    bool m_bButtonDown = false;
    TreeItemHandle m_hDragSource = nullptr;
    TreeItemHandle m_hDropTarget = nullptr;

protected:
    bool event(QEvent *event) override;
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
    QTreeWidgetItem *NewItem(int kind, const QString &label) const;

    QPoint m_ptLastMouse;
    bool m_bEnterStepDone = false; // the step ran at ShortcutOverride for this key press
    QMenu *m_pContextMenu = nullptr;
};

extern TCPlayListManagerTreeView *g_pManagerTree;

// Shows song s of playlist p of group g in the properties pane when it is clicked in the tree;
// set by the pane when it exists, empty before.
extern std::function<void(int g, int p, int s)> g_RefreshPlaylistManagerInfo;
