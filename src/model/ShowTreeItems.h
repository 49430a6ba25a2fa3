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
    // Moves the item of song `from` of the playlist to position `to` among its siblings,
    // leaving every other item as it is. False when the playlist's items are not all there;
    // the caller then deletes and rebuilds them instead.
    virtual bool MoveSongItem(TCPlayList &playList, int from, int to) = 0;
};
