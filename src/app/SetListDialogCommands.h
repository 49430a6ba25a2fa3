#pragma once

// The two dialog commands of set-list editing: Add Song(s) (32798) opens the create set lists
// dialog, Properties (32861) the song properties dialog for a song of the manager tree. Both
// change the show through the editing commands, so their changes are undoable and mark the
// document modified. UI thread only.

#include "model/TreeItemHandle.h"

class CommandMap;
class TCGigdeckDoc;

// Takes both commands on the document's map (after the editing commands are installed) and
// gives the playlist view and the tree their way to the song properties dialog.
void InstallSetListDialogCommands(CommandMap &map, TCGigdeckDoc &doc);

// The create set lists dialog, run modally over the main window.
void RunAddPlayItemsDialog(TCGigdeckDoc &doc);

// Runs the song properties dialog for the song that `node` stands for and applies the result;
// nothing for a null node or one that is not a song.
void ShowSongProperties(TreeItemHandle node);
