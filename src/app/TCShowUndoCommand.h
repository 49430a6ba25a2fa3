#pragma once

// One undoable change of the show: the part of the show it touched, as it was before and as it
// was after. Undo and redo put that part back and rebuild only its tree items, so undoing a
// song move costs what the move did. A save after edit and undo writes the same bytes as
// before the edit.
//
// The places are indices into g_Options.m_Groups; the stack's order keeps them valid, since
// the show is at the "after" state whenever redo was last done. UI thread only.

#include "model/TCOptions.h"

#include <QList>
#include <QUndoCommand>
#include <functional>

class TCShowUndoCommand : public QUndoCommand
{
public:
    // What an edit touches: the songs of some playlists, the playlists of some groups, or the
    // whole show.
    enum Level { Songs, PlayLists, Groups };
    struct Place
    {
        int group = -1;
        int playList = -1; // Songs only
        bool operator==(const Place &) const = default;
    };

    struct Snapshot
    {
        QList<QList<TCPlayListItem>> songs; // per place (Songs)
        QList<int> currentSongs;            // per place (Songs)
        QList<QList<TCPlayList>> playLists; // per place (PlayLists)
        QList<TCPlayGroups> groups;         // Groups
        int currentGroup = 0;
        int currentPlayList = 0;
        int currentSong = 0;
    };

    // Takes the snapshot of the places now. False when a place is outside the show.
    static bool Take(Level level, const QList<Place> &places, Snapshot &out);

    TCShowUndoCommand(const QString &text, Level level, QList<Place> places, Snapshot before,
                      Snapshot after);

    // For a change whose exact inverse is cheap (a song moved within its playlist): undo and
    // redo run these instead of putting the snapshots back.
    void SetSteps(std::function<void()> undo, std::function<void()> redo)
    {
        m_undoStep = std::move(undo);
        m_redoStep = std::move(redo);
    }

    // The change has been made already when the command is pushed: the first redo does
    // nothing.
    void undo() override;
    void redo() override;

private:
    void Apply(const Snapshot &snapshot);

    Level m_level;
    QList<Place> m_places;
    Snapshot m_before;
    Snapshot m_after;
    bool m_bDone = true;
    std::function<void()> m_undoStep;
    std::function<void()> m_redoStep;
};
