#pragma once

// The show editing operations: create, insert, remove, move, copy and duplicate groups,
// playlists and songs of a show, and build the song clipboard text. Memory only; nothing is
// written to disk. The tree items an operation makes stale are deleted through ShowTreeItems
// (the caller rebuilds them); everything else about the window is the caller's.
//
// Every operation checks its indices first and reports failure by -1, false or null without
// changing anything. The current group, playlist and per-playlist current song are kept on
// the same records across inserts, removals and moves (a removed current record hands over
// to the one that takes its place, or to none). Copies never keep the source's tree handles,
// so no lookup by tree item can mistake a copy for its source.
//
// The show and the tree are not owned. UI thread only.

#include "model/TCOptions.h"

#include <QList>
#include <QString>
#include <functional>

class ShowTreeItems;

class TCShowEditor
{
public:
    explicit TCShowEditor(TCOptions &show) : m_show(show) {}

    // The tree whose items go stale; null while there is none (moves and copies then fail).
    void SetTree(ShowTreeItems *tree) { m_pTree = tree; }
    ShowTreeItems *Tree() const { return m_pTree; }
    // Asks the remove question; true for Yes. Without it every removal is agreed.
    std::function<bool(const QString &question)> m_AskYesNo;

    // New records as the operations make them.
    static TCPlayGroups NewGroup(const QString &name);
    static TCPlayList NewPlayList(const QString &name);
    static TCPlayListItem NewSong(const QString &path);

    // Creating and inserting; an empty name or path gives -1.
    int AppendGroup(const QString &name);
    int InsertGroup(int index, const QString &name);
    int AppendPlayList(int group, const QString &name);
    int InsertPlayList(int group, int playList, const QString &name); // after playList
    int AppendSong(int group, int playList, const QString &path);
    int InsertSongAfter(int group, int playList, int song, const QString &path);

    // Removing. RemoveByTreeItem leaves the tree item to the caller; RemoveSongs deletes the
    // item of each song it removes.
    bool RemoveByTreeItem(TreeItemHandle item);
    bool ConfirmRemove(TreeItemHandle item);
    bool RemoveSongs(const QList<int> &indices);

    // Moving: the record at a ends at b within one container; between two containers at b
    // when a >= b and at b + 1 when a < b. Each returns the moved record's new index, or -1
    // (editing disabled, an index outside the model, no tree).
    int MoveSong(int groupA, int playListA, int songA, int groupB, int playListB, int songB);
    int MovePlayList(TreeItemHandle itemA, int groupA, int playListA, TreeItemHandle itemB,
                     int groupB, int playListB);
    int MoveGroup(int groupA, int groupB);

    // Copying and duplicating.
    int CopySongsInto(int group1, int playList1, const QList<int> &indices, int group2,
                      int playList2);
    bool DuplicatePlayList(TreeItemHandle item, int &group);
    bool DuplicateGroup(TreeItemHandle item);
    TCPlayList *DuplicateSong(TreeItemHandle item);
    bool CopySongsToClipboard(const QList<int> &indices);

private:
    TCPlayList *PlayListAt(int group, int playList);
    bool CanMove() const;

    // Keep the current indices on their records.
    void GroupInserted(int group);
    void GroupRemoved(int group);
    void PlayListInserted(int group, int playList);
    void PlayListRemoved(int group, int playList);
    static void SongInserted(TCPlayList &playList, int song);
    static void SongRemoved(TCPlayList &playList, int song);

    TCOptions &m_show;
    ShowTreeItems *m_pTree = nullptr;
};

// Tree handles of a copy and all it holds, cleared.
void ClearTreeHandles(TCPlayListItem &song);
void ClearTreeHandles(TCPlayList &playList);
void ClearTreeHandles(TCPlayGroups &group);
