/*
 * Puts a stored part of the show back in place of the live one. A command holds one snapshot from
 * before the edit and one from after it, both made by Take; Apply writes either into g_Options,
 * mends the manager tree and shows the current playlist again. Take and Apply walk the same list
 * of places, so entry i of a snapshot belongs to place i. Step functions, when set, run instead of
 * Apply and have to bring the tree, the current indices and the view along themselves.
 */
#include "app/TCShowUndoCommand.h"

#include "model/TCShowEditor.h"
#include "views/TCGigdeckView.h"
#include "views/TCPlayListManagerTreeView.h"

namespace {

// Null for an index outside the show, the default -1 included. The pointer leads into g_Options
// and holds only until those lists change.
TCPlayList *PlayListAt(const TCShowUndoCommand::Place &place)
{
    if (place.group < 0 || place.group >= g_Options.m_Groups.size())
        return nullptr;
    TCPlayGroups &group = g_Options.m_Groups[place.group];
    if (place.playList < 0 || place.playList >= group.m_PlayLists.size())
        return nullptr;
    return &group.m_PlayLists[place.playList];
}

// The view shows the current playlist again; one that is gone or empty leaves no rows.
void ShowCurrentPlayList()
{
    if (!g_pView)
        return;
    const TCPlayList *current = g_Options.CurrentPlayList();
    if (!current || current->m_Songs.isEmpty())
        g_pView->ClearRows();
    g_pView->ShowPlaylist(g_Options.m_nCurrentGroup, g_Options.m_nCurrentPlayList);
}

} // namespace

bool TCShowUndoCommand::Take(Level level, const QList<Place> &places, Snapshot &out)
{
    // Emptied first because the cases below append. After a false return it may cover only some of
    // the places.
    out = Snapshot();
    out.currentGroup = g_Options.m_nCurrentGroup;
    out.currentPlayList = g_Options.m_nCurrentPlayList;
    out.currentSong = g_Options.m_nCurrentSong;
    switch (level) {
    case Songs:
        for (const Place &place : places) {
            const TCPlayList *playList = PlayListAt(place);
            if (!playList)
                return false;
            out.songs.append(playList->m_Songs);
            out.currentSongs.append(playList->m_nCurrentSong);
        }
        break;
    case PlayLists:
        for (const Place &place : places) {
            if (place.group < 0 || place.group >= g_Options.m_Groups.size())
                return false;
            out.playLists.append(g_Options.m_Groups.at(place.group).m_PlayLists);
        }
        break;
    case Groups:
        out.groups = g_Options.m_Groups; // shared until either side changes
        break;
    }
    return true;
}

TCShowUndoCommand::TCShowUndoCommand(const QString &text, Level level, QList<Place> places,
                                     Snapshot before, Snapshot after)
    : QUndoCommand(text), m_level(level), m_places(std::move(places)), m_before(std::move(before)),
      m_after(std::move(after))
{
}

void TCShowUndoCommand::undo()
{
    if (m_undoStep)
        m_undoStep();
    else
        Apply(m_before);
}

void TCShowUndoCommand::redo()
{
    // QUndoStack::push calls redo at once, when the edit is already in the show. The flag is spent
    // on that call, so the next redo, after an undo, does the work.
    if (m_bDone) {
        m_bDone = false;
        return;
    }
    if (m_redoStep)
        m_redoStep();
    else
        Apply(m_after);
}

void TCShowUndoCommand::Apply(const Snapshot &snapshot)
{
    TCPlayListManagerTreeView *tree = g_pManagerTree;
    // Taken from the options as they are now, so the totals follow the present latency and not the
    // one at the time of the edit.
    const int latency = g_Options.m_nSongLatencySeconds;
    switch (m_level) {
    case Songs:
        for (int i = 0; i < m_places.size(); ++i) {
            TCPlayList *playList = PlayListAt(m_places.at(i));
            if (!playList)
                continue;
            // The old items go while the playlist still holds the songs they were made for.
            if (tree)
                tree->DeleteSongItems(*playList);
            playList->m_Songs = snapshot.songs.at(i);
            playList->m_nCurrentSong = snapshot.currentSongs.at(i);
            playList->ComputeTotalTime(latency);
            if (tree)
                tree->AddSongItems(playList->m_hTreeItem, *playList);
            else
                ClearTreeHandles(*playList);
        }
        break;
    case PlayLists:
        for (int i = 0; i < m_places.size(); ++i) {
            const int g = m_places.at(i).group;
            if (g < 0 || g >= g_Options.m_Groups.size())
                continue;
            TCPlayGroups &group = g_Options.m_Groups[g];
            if (tree)
                tree->DeletePlayListItems(group);
            group.m_PlayLists = snapshot.playLists.at(i);
            // The non-const loop detaches the list from the snapshot it was just assigned from, so
            // new totals do not reach m_before or m_after.
            for (TCPlayList &playList : group.m_PlayLists)
                playList.ComputeTotalTime(latency);
            if (tree)
                tree->AddPlayListItems(group.m_hTreeItem, group);
            else
                for (TCPlayList &playList : group.m_PlayLists)
                    ClearTreeHandles(playList);
        }
        break;
    case Groups:
        if (tree)
            tree->DeleteAllItems();
        g_Options.m_Groups = snapshot.groups;
        g_Options.ComputeTotalTimes();
        if (tree)
            tree->BuildTree(g_Options.m_Groups);
        else
            for (TCPlayGroups &group : g_Options.m_Groups)
                ClearTreeHandles(group);
        break;
    }
    // Set after the lists and before ShowCurrentPlayList, which finds its playlist through them.
    g_Options.m_nCurrentGroup = snapshot.currentGroup;
    g_Options.m_nCurrentPlayList = snapshot.currentPlayList;
    g_Options.m_nCurrentSong = snapshot.currentSong;
    ShowCurrentPlayList();
}
