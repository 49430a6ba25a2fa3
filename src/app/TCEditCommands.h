#pragma once

// The document's set-list editing commands: create group lists and playlists (by prompt or
// with default names), add songs, rename, duplicate, remove and move items, copy songs between
// playlists, paste and dropped files, Cancel's tree part, and undo and redo. Each takes its
// target from the item selected in the manager tree, changes the show through TCShowEditor,
// keeps the tree items and the playlist view in step, and records the change on the undo
// stack. Nothing is written to disk.
//
// The document owns one instance and installs its commands; the tree and the playlist view
// reach it through ViewEditing (g_pViewEditing) for their gestures and their own command maps.
// The modified flag follows the undo stack: clean after a save, and again when undo comes back
// to the saved state. Every command and gesture changes nothing while "Disable Editing" is set.
// UI thread only.

#include "app/TCShowUndoCommand.h"
#include "model/TCShowEditor.h"
#include "views/ViewEditing.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

class CommandMap;
class CommandUI;
class TCGigdeckDoc;
class QWidget;

class TCEditCommands : public QObject, public ViewEditing
{
    Q_OBJECT

public:
    explicit TCEditCommands(TCGigdeckDoc &doc);
    ~TCEditCommands() override;

    // The document's handlers and update handlers.
    void Install(CommandMap &map);
    void InstallTreeCommands(CommandMap &map) override;
    void InstallViewCommands(CommandMap &map) override;

    TCShowEditor &Editor();
    QUndoStack &UndoStack() { return m_undo; }
    // New and Open start a new history; a save marks the saved state.
    void ClearHistory();
    void MarkSaved();
    // A change made outside these commands (the document's MarkModified): it cannot be undone,
    // so the show stays modified until the next save whatever the undo stack says.
    void NoteUnrecordedChange();
    bool EditingDisabled() const override;

    // Prompts: the new name, or empty when cancelled, blank, refused or not placed.
    QString CreateGroupList();
    QString CreatePlayList();
    bool AddGroup(const QString &name);
    bool AddPlayList(const QString &name);
    bool RenameItem(TreeItemHandle item);
    bool RenameByTreeItem(TreeItemHandle item, const QString &text) override;
    void DuplicateSelected();
    void RemoveSelected();
    void MoveByTreeItems(TreeItemHandle a, TreeItemHandle b) override;
    void CopyDrop() override;
    void PerformPendingDrop() override;
    void Paste();
    bool AddSongsFromText(const QString &text);
    bool AddSongAtSelection(const QString &path);
    TreeItemHandle MakeListsForFolder(const QString &folderPath);
    bool EnsureTarget();
    void ShowSelectedPlayList(); // 32911
    void AddSongs();             // 32798 without the create set lists dialog: a file picker
    void Undo();
    void Redo();

    // The playlist view's commands.
    void CopyRows();
    void RemoveRows();
    void MoveRowUp();
    void MoveRowDown();
    // Moves the song of row a to row b (the playlist view's drag and move commands).
    void MoveRow(int a, int b);

    // Where the prompts and questions open.
    static QWidget *DialogParent();
    // Shows why a typed name cannot be stored.
    static void RefuseName(const QString &reason);

private:
    using Level = TCShowUndoCommand::Level;
    using Place = TCShowUndoCommand::Place;

    // One change on the undo stack. Nested edits join the outermost, whose places must cover
    // theirs. Nothing is recorded when nothing changed.
    class Edit
    {
    public:
        Edit(TCEditCommands &owner, const QString &what, Level level, QList<Place> places);
        ~Edit();

    private:
        TCEditCommands &m_owner;
    };
    friend class Edit;

    void Changed(); // the "mark modified" of every command
    void FollowStack();
    void RefreshUndoTexts();
    void ShowCurrentPlayList();
    void AfterCurrentSongChange(const QString &pathBefore, int indexBefore);
    bool PlaceOfItem(TreeItemHandle item, int kind, Place &place) const;
    // Moves a song within its playlist with the tree and the view brought up to date; the
    // undo and redo of such a move.
    void MoveSongWithin(int group, int playList, int from, int to);

    TCGigdeckDoc &m_doc;
    TCShowEditor m_editor;
    QUndoStack m_undo;
    int m_nEditDepth = 0;
    bool m_bUnrecordedChange = false;
    bool m_bChanged = false;
    QString m_strWhat;
    Level m_level = Level::Groups;
    QList<Place> m_places;
    TCShowUndoCommand::Snapshot m_before;
    std::function<void()> m_undoStep; // for the change being recorded, when it has one
    std::function<void()> m_redoStep;
    QString m_strCurrentPath;
    int m_nCurrentIndex = -1;
};

extern TCEditCommands *g_pEditCommands;
