#pragma once

// What the tree and the playlist view ask of the editing commands: their editing gestures
// (drag moves, label edits, the pending insert, the copy drop) and the editing entries of their
// command maps. The document's editing commands implement it and set g_pViewEditing; while it
// is null the views only choose what plays. UI thread only.

#include "model/TreeItemHandle.h"

#include <QString>

class CommandMap;

class ViewEditing
{
public:
    virtual ~ViewEditing() = default;

    // Adds the editing commands and their update handlers to a view's map.
    virtual void InstallTreeCommands(CommandMap &map) = 0;
    virtual void InstallViewCommands(CommandMap &map) = 0;

    virtual void MoveByTreeItems(TreeItemHandle a, TreeItemHandle b) = 0;
    virtual bool RenameByTreeItem(TreeItemHandle item, const QString &text) = 0;
    virtual void PerformPendingDrop() = 0;
    virtual void CopyDrop() = 0;
    // True while "Disable Editing" is set: gestures then change nothing.
    virtual bool EditingDisabled() const = 0;
};

extern ViewEditing *g_pViewEditing;
