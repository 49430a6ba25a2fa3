#pragma once

// What the create set lists dialog asks of the program: the set-list editing commands it runs
// while it is open, and the user guide. The application implements it on its document.

#include "model/TCGroupNamesLists.h"

#include <QList>
#include <QString>

class AddPlayItemsHost
{
public:
    virtual ~AddPlayItemsHost() = default;

    // Asks for a group list's name and creates it; the name (empty when nothing was made) and
    // the new group's index.
    virtual QString CreateGroupList(int &group) = 0;
    // Asks for a playlist's name and creates it at the end of `group`; the name (empty when
    // nothing was made) and the new playlist's index.
    virtual QString CreatePlayList(int group, int &playList) = 0;
    // Makes that playlist the manager tree's selection; false when it names none.
    virtual bool SelectPlayListItem(int group, int playList) = 0;
    // Adds the songs of a quoted list at the tree's selection.
    virtual bool AddSongsFromText(const QString &text) = 0;
    virtual void BuildGroupNamesLists(QList<TCGroupNamesLists> &lists) = 0;
    // Opens the user guide at the heading with that anchor.
    virtual void ShowHelp(const QString &anchor) = 0;
};
