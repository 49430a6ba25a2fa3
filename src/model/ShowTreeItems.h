#pragma once

// What the show editing operations need from the manager tree: dropping the items that an
// operation makes stale. The tree implements it; the operations never see a widget, so they
// and their tests run without a window. UI thread only.

#include "model/TreeItemHandle.h"

struct TCPlayGroups;
struct TCPlayList;

class ShowTreeItems
{
public:
    virtual ~ShowTreeItems() = default;

    // Each deletes the items and clears the records' handles.
    virtual void DeleteSongItems(TCPlayList &playList) = 0;
    virtual void DeletePlayListItems(TCPlayGroups &group) = 0;
    virtual void DeleteAllItems() = 0;
    // One item with everything below it; a handle that is not in the tree is ignored.
    virtual void DeleteItem(TreeItemHandle item) = 0;
};
