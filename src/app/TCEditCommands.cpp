/*
 * Carries out the edits to a show of groups, playlists and songs and records them as undo steps. A
 * command checks the selection and the name or file, opens an Edit, has the show editor change the
 * data, brings the tree and the playlist view into line and calls Changed. The outermost Edit
 * takes a snapshot at its start and, if Changed was called, another at its end, and pushes both as
 * one undo command; nested Edits join it. The handlers in the tree's and view's command maps find
 * this object through a global pointer, and the document's modified flag follows the undo stack.
 */
#include "app/TCEditCommands.h"

#include "commands/CommandRouter.h"
#include "commands/CommandTarget.h"
#include "dialogs/TCDialogEnterUserText.h"
#include "infopane/TCGeneralReportsTab.h"
#include "model/NameRules.h"
#include "app/TCGigdeckDoc.h"
#include "model/TextHelpers.h"
#include "playback/TCPlayback.h"
#include "res/CommandTable.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "views/TCGigdeckView.h"
#include "views/TCPlayListManagerTreeView.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <utility>

// Both pointers are set by the constructor and cleared by the destructor; handlers test them at
// run time because a view can outlive the commands.
TCEditCommands *g_pEditCommands = nullptr;
ViewEditing *g_pViewEditing = nullptr;

namespace {

using Tree = TCPlayListManagerTreeView;

constexpr int kGroupPromptMode = 0;
constexpr int kPlayListPromptMode = 1;
constexpr int kRenamePromptMode = 3;

// Without a tree a default Selected comes back, so callers can look at the kind without testing
// for the tree first.
TCPlayListManagerTreeView::Selected Selection()
{
    return g_pManagerTree ? g_pManagerTree->GetSelectedItem() : Tree::Selected();
}

// The group item above an item of any level.
TreeItemHandle GroupItemOf(TreeItemHandle item)
{
    while (item && item->parent())
        item = item->parent();
    return item;
}

// A song's parent is its playlist. Any other item comes back unchanged, a group too, so the caller
// has to rule groups out first.
TreeItemHandle PlayListItemOf(TreeItemHandle item)
{
    return Tree::GetItemKind(item) == Tree::SongItem ? item->parent() : item;
}

// Everything that is neither group nor playlist counts as a song; RenameByTreeItem has already
// turned away items without a place by then.
NameKind NameKindOf(int kind)
{
    switch (kind) {
    case Tree::GroupItem:
        return NameKind::Group;
    case Tree::PlayListItem:
        return NameKind::PlayList;
    default:
        return NameKind::Song;
    }
}

// Asks for a name; the trimmed answer, or empty on Cancel.
QString AskName(int mode, int line1, int line2)
{
    QString value;
    if (!TCDialogEnterUserText::Ask(TCEditCommands::DialogParent(), mode, LoadString(line1),
                                    line2 ? LoadString(line2) : QString(), value))
        return {};
    // A name of blanks alone is trimmed to nothing and so is treated like Cancel.
    return value.trimmed();
}

// One name for the Edit menu's "Undo ..." per command.
QString What(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Edit ---------------------------------------------------------------------------------------

TCEditCommands::Edit::Edit(TCEditCommands &owner, const QString &what, Level level,
                           QList<Place> places)
    : m_owner(owner)
{
    // Only the outermost Edit records. A nested one adds nothing, so the outer level and places
    // must cover whatever the nested calls change: AddSongsFromText uses the whole show because it
    // may create groups, playlists and songs.
    if (m_owner.m_nEditDepth++ > 0)
        return;
    // The state of the running edit lives in the owner, where Changed and the move code can reach
    // it. It starts afresh with each outermost Edit.
    m_owner.m_bChanged = false;
    m_owner.m_undoStep = nullptr;
    m_owner.m_redoStep = nullptr;
    m_owner.m_strWhat = what;
    m_owner.m_level = level;
    m_owner.m_places = std::move(places);
    if (!TCShowUndoCommand::Take(level, m_owner.m_places, m_owner.m_before)) {
        // Places outside the show: the whole show stands in.
        m_owner.m_level = Level::Groups;
        m_owner.m_places.clear();
        // The widened level and emptied places are kept in the owner, so the snapshot at the end
        // covers the same ground as this one.
        TCShowUndoCommand::Take(Level::Groups, {}, m_owner.m_before);
    }
    // Remembered for AfterCurrentSongChange, which compares the current song before and after the
    // edit. The playlist is read only when the index is valid; otherwise the path stays empty.
    const TCPlayList *current = g_Options.CurrentPlayList();
    const int s = g_Options.CurrentSongIndex();
    m_owner.m_nCurrentIndex = s;
    m_owner.m_strCurrentPath =
        g_Options.IsValidSongIndex(s) ? current->m_Songs.at(s).FullPath() : QString();
}

// Ends the edit. The depth is counted down even when nothing else happens. An Edit left early
// without a call to Changed pushes no command, which is why the commands can simply return on
// failure.
TCEditCommands::Edit::~Edit()
{
    if (--m_owner.m_nEditDepth > 0 || !m_owner.m_bChanged)
        return;
    TCShowUndoCommand::Snapshot after;
    TCShowUndoCommand::Take(m_owner.m_level, m_owner.m_places, after);
    auto *command = new TCShowUndoCommand(m_owner.m_strWhat, m_owner.m_level, m_owner.m_places,
                                          m_owner.m_before, after);
    // Present only after a song was moved within one playlist; such a command gets its own undo
    // and redo steps besides the snapshots.
    if (m_owner.m_undoStep)
        command->SetSteps(std::move(m_owner.m_undoStep), std::move(m_owner.m_redoStep));
    // A moved-from function has no defined content, so both are emptied explicitly.
    m_owner.m_undoStep = nullptr;
    m_owner.m_redoStep = nullptr;
    // The stack takes ownership and runs the command's redo at once, while the show already holds
    // the change. TCShowUndoCommand therefore has to cope with a first redo on the finished state.
    m_owner.m_undo.push(command);
    m_owner.AfterCurrentSongChange(m_owner.m_strCurrentPath, m_owner.m_nCurrentIndex);
    m_owner.FollowStack();
}

// Set-up ---------------------------------------------------------------------------------------

TCEditCommands::TCEditCommands(TCGigdeckDoc &doc) : m_doc(doc), m_editor(g_Options)
{
    g_pEditCommands = this;
    g_pViewEditing = this;
    // The editor asks its questions through this function. Only Yes counts as consent; closing the
    // box is a No.
    m_editor.m_AskYesNo = [](const QString &question) {
        return QMessageBox::question(DialogParent(), LoadString(Ids::ProgramName), question,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    // Passing the saved state in either direction, by edit, undo or redo, updates the modified
    // flag; each step on the stack renews the menu texts.
    connect(&m_undo, &QUndoStack::cleanChanged, this, [this] { FollowStack(); });
    connect(&m_undo, &QUndoStack::indexChanged, this, [this] { RefreshUndoTexts(); });
    // Views made before the document get their editing commands now.
    if (g_pManagerTree)
        InstallTreeCommands(g_pManagerTree->GetCommandMap());
    if (g_pView)
        InstallViewCommands(g_pView->GetCommandMap());
}

// Each pointer is cleared only if it still points here, so that another instance that has
// registered since stays in place.
TCEditCommands::~TCEditCommands()
{
    if (g_pEditCommands == this)
        g_pEditCommands = nullptr;
    if (g_pViewEditing == this)
        g_pViewEditing = nullptr;
}

// Hands the editor the present tree on each call, since the tree can appear or go after
// construction. Use this instead of m_editor for any operation.
TCShowEditor &TCEditCommands::Editor()
{
    m_editor.SetTree(g_pManagerTree);
    return m_editor;
}

bool TCEditCommands::EditingDisabled() const
{
    return g_Options.m_nDisableEditing != 0;
}

// The window of the playlist view, or the active window while there is no view; the latter may be
// null, which leaves the dialog without a parent.
QWidget *TCEditCommands::DialogParent()
{
    if (g_pView)
        return g_pView->window();
    return QApplication::activeWindow();
}

void TCEditCommands::RefuseName(const QString &reason)
{
    QMessageBox::warning(DialogParent(), LoadString(Ids::ProgramName), reason);
}

// The flag goes first because clearing the stack can run FollowStack through cleanChanged. The
// explicit call afterwards covers a stack that was already clean and therefore sends no signal.
void TCEditCommands::ClearHistory()
{
    m_bUnrecordedChange = false;
    m_undo.clear();
    FollowStack();
}

// The flag is cleared before setClean, whose signal may run FollowStack at once; the old flag
// would otherwise keep the document modified.
void TCEditCommands::MarkSaved()
{
    m_bUnrecordedChange = false;
    m_undo.setClean();
}

// For changes that no undo step covers. Undoing back to the saved state does not make the document
// unmodified again; only MarkSaved or ClearHistory resets this.
void TCEditCommands::NoteUnrecordedChange()
{
    m_bUnrecordedChange = true;
}

// Has to be called while an Edit is open. The outermost Edit resets the flag when it starts, so a
// call made before it is lost.
void TCEditCommands::Changed()
{
    m_bChanged = true;
}

// The document counts as modified while the stack is away from its saved position or an unrecorded
// change exists. After saving, one edit and its undo lead back to unmodified.
void TCEditCommands::FollowStack()
{
    m_doc.SetModifiedFlag(m_bUnrecordedChange || !m_undo.isClean());
    m_doc.UpdateTitle();
}

void TCEditCommands::RefreshUndoTexts()
{
    if (!g_pCommandRouter)
        return;
    // Keeps the shortcut hint behind the tab: "&Undo\tCtrl+Z" with the text "Rename" becomes
    // "&Undo Rename\tCtrl+Z". With nothing to undo only the verb and the hint remain.
    const auto retitle = [](QAction *action, const QString &verb, const QString &what) {
        if (!action)
            return;
        const QString text = action->text();
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        const QString hint = tab >= 0 ? text.mid(tab) : QString();
        action->setText(what.isEmpty() ? verb + hint : verb + QLatin1Char(' ') + what + hint);
    };
    retitle(g_pCommandRouter->Action(Cmd::EditUndo), QStringLiteral("&Undo"), m_undo.undoText());
    retitle(g_pCommandRouter->Action(Cmd::EditRedo), QStringLiteral("&Redo"), m_undo.redoText());
    // Their keys work only while the actions are enabled: no waiting for the idle refresh.
    g_pCommandRouter->UpdateAction(Cmd::EditUndo);
    g_pCommandRouter->UpdateAction(Cmd::EditRedo);
}

// The engine's pending duration capture belongs to the song that was current; when an edit
// puts another record under the current index, the capture must not write into it.
void TCEditCommands::AfterCurrentSongChange(const QString &pathBefore, int indexBefore)
{
    // The path decides, not the index: a song that moves while staying current keeps its capture.
    // Only when there is no path before or after does a changed index end the capture.
    const TCPlayList *current = g_Options.CurrentPlayList();
    const int s = g_Options.CurrentSongIndex();
    const QString now =
        g_Options.IsValidSongIndex(s) ? current->m_Songs.at(s).FullPath() : QString();
    if (now != pathBefore || (now.isEmpty() && s != indexBefore))
        m_doc.Playback().m_bCaptureSongTime = false;
}

// Redraws the playlist the options name as current. Rows are cleared or the total computed before
// ShowPlaylist, because the caption shows that total.
void TCEditCommands::ShowCurrentPlayList()
{
    if (!g_pView)
        return;
    TCPlayList *current = g_Options.CurrentPlayList();
    // A playlist that is gone or has lost its last song must not keep showing its old rows.
    if (!current || current->m_Songs.isEmpty())
        g_pView->ClearRows();
    else
        current->ComputeTotalTime(g_Options.m_nSongLatencySeconds); // the caption's total
    g_pView->ShowPlaylist(g_Options.m_nCurrentGroup, g_Options.m_nCurrentPlayList);
}

// Finds the indexes of an item. A group gives {g, -1}, a playlist or song gives its group and
// playlist, so the song's own index is dropped. False means no group was found, as for NoItem.
bool TCEditCommands::PlaceOfItem(TreeItemHandle item, int kind, Place &place) const
{
    int g = -1;
    int p = -1;
    int s = -1;
    switch (kind) {
    case Tree::GroupItem:
        g = g_Options.FindGroupIndexByTreeItem(item);
        break;
    case Tree::PlayListItem:
        g_Options.FindPlayListIndexByTreeItem(item, g, p);
        break;
    case Tree::SongItem:
        g_Options.FindSongIndexByTreeItem(item, g, p, s);
        break;
    default:
        break;
    }
    place = {g, p};
    return g >= 0;
}

// Commands ---------------------------------------------------------------------------------------

void TCEditCommands::Install(CommandMap &map)
{
    // Bundles a command's number with what it runs and the condition for offering it; the loop
    // below adds the check for disabled editing to both.
    auto editing = [this](int id, std::function<void()> run, std::function<bool()> can) {
        return std::pair{id, std::pair{std::move(run), std::move(can)}};
    };
    const auto always = [] { return true; };
    // For commands that need an item to work on or next to. A new group needs none, since it can
    // go to the end of the show.
    const auto selected = [] { return Selection().kind != Tree::NoItem; };
    const QList<std::pair<int, std::pair<std::function<void()>, std::function<bool()>>>> list = {
        editing(
            Cmd::CreateGroupList, [this] { CreateGroupList(); }, always),
        editing(
            Cmd::CreatePlayList, [this] { CreatePlayList(); }, selected),
        editing(
            Cmd::AddSongs, [this] { AddSongs(); }, always),
        editing(
            Cmd::NewGroupFolder, [this] { AddGroup(LoadString(Ids::NewGroupFolder)); }, always),
        editing(
            Cmd::NewPlayListFolder, [this] { AddPlayList(LoadString(Ids::NewPlayListFolder)); },
            selected),
        editing(
            Cmd::Rename, [this] { RenameItem(Selection().item); }, selected),
        editing(
            Cmd::Duplicate, [this] { DuplicateSelected(); }, selected),
        editing(
            Cmd::EditPaste, [this] { Paste(); },
            [] { return !g_Options.m_strSongClipboard.isEmpty(); }),
        editing(
            Cmd::EditUndo, [this] { Undo(); }, [this] { return m_undo.canUndo(); }),
        editing(
            Cmd::EditRedo, [this] { Redo(); }, [this] { return m_undo.canRedo(); }),
    };
    for (const auto &[id, handlers] : list) {
        const auto run = handlers.first;
        const auto can = handlers.second;
        // Tested here as well as in the update handler, so the command stays without effect even
        // if it is run before its menu state was refreshed.
        map.On(id, [this, run] {
            if (!EditingDisabled())
                run();
        });
        map.OnUpdate(id, [this, can](CommandUI &ui) { ui.Enable(!EditingDisabled() && can()); });
    }
    // Showing a playlist changes no data, so it stays available while editing is disabled.
    map.On(Cmd::ShowSelectedPlayList, [this] { ShowSelectedPlayList(); });
    map.OnUpdate(Cmd::ShowSelectedPlayList, [](CommandUI &ui) {
        const int kind = Selection().kind;
        ui.Enable(kind == Tree::PlayListItem || kind == Tree::SongItem);
    });
}

void TCEditCommands::InstallTreeCommands(CommandMap &map)
{
    // The tree runs the document's operations; the handlers find the commands at run time so
    // that a tree outliving them is left with commands that do nothing.
    for (int id : {Cmd::CreateGroupList, Cmd::CreatePlayList, Cmd::AddSongs, Cmd::NewGroupFolder,
                   Cmd::NewPlayListFolder, Cmd::Rename, Cmd::Duplicate, Cmd::EditPaste}) {
        // Handlers the map already has for these commands are taken out first, so each command
        // leads only to the document.
        map.Remove(id);
        map.On(id, [id] {
            if (g_pDoc)
                g_pDoc->OnCommand(id);
        });
        map.OnUpdate(id, [id](CommandUI &ui) {
            // A command the document is missing for, or does not answer, is greyed.
            if (!g_pDoc || !g_pDoc->OnUpdateCommand(ui))
                ui.Enable(false);
        });
    }
    // Remove acts on the tree's selected item here; in the playlist view the same command takes
    // the selected rows first.
    map.On(Cmd::Remove, [] {
        if (g_pEditCommands && !g_pEditCommands->EditingDisabled())
            g_pEditCommands->RemoveSelected();
    });
    map.OnUpdate(Cmd::Remove, [](CommandUI &ui) {
        ui.Enable(g_pEditCommands && !g_pEditCommands->EditingDisabled() &&
                  Selection().kind != Tree::NoItem);
    });
    map.OnUpdate(Cmd::EditCopy, [](CommandUI &ui) {
        const auto selected = Selection();
        // Copy is offered for a song with a path; groups and playlists cannot be copied this way.
        ui.Enable(selected.kind == Tree::SongItem &&
                  !g_Options.SongPathByTreeItem(selected.item).isEmpty());
    });
}

void TCEditCommands::InstallViewCommands(CommandMap &map)
{
    const auto rows = [] { return g_pView && !g_pView->SelectedRows().isEmpty(); };
    map.On(Cmd::EditCopy, [] {
        if (g_pEditCommands)
            g_pEditCommands->CopyRows();
    });
    map.OnUpdate(Cmd::EditCopy, [rows](CommandUI &ui) { ui.Enable(rows()); });
    map.On(Cmd::Remove, [] {
        if (g_pEditCommands && !g_pEditCommands->EditingDisabled())
            g_pEditCommands->RemoveRows();
    });
    map.OnUpdate(Cmd::Remove, [rows](CommandUI &ui) {
        // A selected tree item is enough, because RemoveRows turns to the tree's selection when no
        // row is selected.
        ui.Enable(g_pEditCommands && !g_pEditCommands->EditingDisabled() &&
                  (rows() || Selection().kind != Tree::NoItem));
    });
    // The two moves still move the selection while editing is disabled.
    map.On(Cmd::MoveSongUp, [] {
        if (g_pEditCommands)
            g_pEditCommands->MoveRowUp();
    });
    // Row 0 has nothing above it, so the first row that can move up is row 1.
    map.OnUpdate(Cmd::MoveSongUp,
                 [](CommandUI &ui) { ui.Enable(g_pView && g_pView->FirstSelectedRow() >= 1); });
    map.On(Cmd::MoveSongDown, [] {
        if (g_pEditCommands)
            g_pEditCommands->MoveRowDown();
    });
    map.OnUpdate(Cmd::MoveSongDown, [](CommandUI &ui) {
        const TCPlayList *current = g_Options.CurrentPlayList();
        // The last row cannot go further down: with 4 songs row 2 passes (3 < 4) and row 3 does
        // not (4 < 4).
        ui.Enable(g_pView && current &&
                  g_pView->FirstSelectedRow() + 1 < int(current->m_Songs.size()));
    });
}

// Creating -------------------------------------------------------------------------------------

QString TCEditCommands::CreateGroupList()
{
    // Returns the name of the new group, or an empty text after Cancel or a refused name.
    // EnsureTarget uses that to see whether a group was made.
    const QString name = AskName(kGroupPromptMode, Ids::GroupNamePrompt, Ids::GroupNameExample);
    if (name.isEmpty() || !AddGroup(name))
        return {};
    return name;
}

QString TCEditCommands::CreatePlayList()
{
    const QString name =
        AskName(kPlayListPromptMode, Ids::PlayListNamePrompt, Ids::PlayListNameExample);
    if (name.isEmpty() || !AddPlayList(name))
        return {};
    return name;
}

// Adds the group behind the one that holds the selected item, at whatever level the item is, or at
// the end when nothing is selected. The name is checked before the Edit opens, so a refused name
// costs no snapshot.
bool TCEditCommands::AddGroup(const QString &name)
{
    if (const QString reason = NameRefusal(NameKind::Group, name); !reason.isEmpty()) {
        RefuseName(reason);
        return false;
    }
    Edit edit(*this, What("New Group"), Level::Groups, {});
    const auto selected = Selection();
    TreeItemHandle anchor = nullptr;
    int index = -1;
    if (selected.kind != Tree::NoItem) {
        // With a song of group 1 selected the anchor is that group's item, and the new group gets
        // index 2. Show and tree use the same anchor and so stay in step.
        anchor = GroupItemOf(selected.item);
        const int g = g_Options.FindGroupIndexByTreeItem(anchor);
        if (g < 0)
            return false;
        index = Editor().InsertGroup(g + 1, name);
    } else {
        index = Editor().AppendGroup(name);
    }
    if (index < 0)
        return false;
    if (g_pManagerTree)
        g_pManagerTree->InsertGroupItem(anchor, index, name);
    Changed();
    return true;
}

bool TCEditCommands::AddPlayList(const QString &name)
{
    const auto selected = Selection();
    if (selected.kind == Tree::NoItem)
        return false;
    if (const QString reason = NameRefusal(NameKind::PlayList, name); !reason.isEmpty()) {
        RefuseName(reason);
        return false;
    }
    Place place;
    if (!PlaceOfItem(selected.item, selected.kind, place))
        return false;
    // The place {group, -1} stands for the list of playlists of that group, which is all this edit
    // touches.
    Edit edit(*this, What("New Playlist"), Level::PlayLists, {{place.group, -1}});
    int p = -1;
    // A selected group gets the playlist at its end. With a playlist or song selected, the editor
    // is given the index of that playlist as the position.
    if (selected.kind == Tree::GroupItem) {
        p = Editor().AppendPlayList(place.group, name);
    } else {
        p = Editor().InsertPlayList(place.group, place.playList, name);
    }
    if (p < 0)
        return false;
    // The tree needs no test here: an item was selected, so there is a tree.
    g_pManagerTree->InsertPlayListItem(place.group, p, name);
    Changed();
    return true;
}

// Renaming ---------------------------------------------------------------------------------------

bool TCEditCommands::RenameItem(TreeItemHandle item)
{
    // Asks for the name and leaves the checks, the undo step and the redraw to RenameByTreeItem.
    if (!item || EditingDisabled())
        return false;
    const QString value = AskName(kRenamePromptMode, Ids::RenamePrompt, 0);
    if (value.isEmpty() || !RenameByTreeItem(item, value))
        return false;
    item->setText(0, value);
    return true;
}

// Renames a group, playlist or song. The name rules depend on the kind, and each case takes the
// smallest snapshot that holds the name: all groups, one group's playlists or one playlist's
// songs.
bool TCEditCommands::RenameByTreeItem(TreeItemHandle item, const QString &text)
{
    if (!item || EditingDisabled())
        return false;
    const int kind = Tree::GetItemKind(item);
    Place place;
    if (!PlaceOfItem(item, kind, place))
        return false;
    if (const QString reason = NameRefusal(NameKindOf(kind), text); !reason.isEmpty()) {
        RefuseName(reason);
        return false;
    }
    switch (kind) {
    case Tree::GroupItem: {
        Edit edit(*this, What("Rename"), Level::Groups, {});
        TCPlayGroups &group = g_Options.m_Groups[place.group];
        group.m_strName = text;
        // The folder follows the name: a group renamed to "Set A" gets "./Set A/".
        group.m_strFolder = QStringLiteral("./") + text + QLatin1Char('/');
        Changed();
        break;
    }
    case Tree::PlayListItem: {
        Edit edit(*this, What("Rename"), Level::PlayLists, {{place.group, -1}});
        g_Options.m_Groups[place.group].m_PlayLists[place.playList].m_strName = text;
        Changed();
        break;
    }
    default: {
        Edit edit(*this, What("Rename"), Level::Songs, {place});
        TCPlayListItem *song = g_Options.FindSongByTreeItem(item);
        song->m_strFileName = text;
        // The record now names another file: say at once whether that one is there.
        CheckSongFile(*song, song->FullPath());
        Changed();
        break;
    }
    }
    item->setText(0, text);
    // The view is redrawn only if the renamed item belongs to what it shows: the current group
    // itself, or the current playlist or one of its songs.
    if (g_Options.m_nCurrentGroup == place.group &&
        (kind == Tree::GroupItem || g_Options.m_nCurrentPlayList == place.playList))
        ShowCurrentPlayList();
    return true;
}

// Duplicating and removing -------------------------------------------------------------------

void TCEditCommands::DuplicateSelected()
{
    // Copies the selected item through the editor, which changes the show; each case then rebuilds
    // the tree below the level that gained an entry. The early returns come before Changed, so a
    // failed copy leaves no undo step.
    const auto selected = Selection();
    Place place;
    if (!g_pManagerTree || !PlaceOfItem(selected.item, selected.kind, place))
        return;
    switch (selected.kind) {
    case Tree::PlayListItem: {
        Edit edit(*this, What("Duplicate"), Level::PlayLists, {{place.group, -1}});
        int g = -1;
        if (!Editor().DuplicatePlayList(selected.item, g))
            return;
        TCPlayGroups &group = g_Options.m_Groups[g];
        // The playlist items of the whole group are taken out and built anew from the data.
        // Handles kept from before, the selected one included, are no longer valid after this.
        g_pManagerTree->DeletePlayListItems(group);
        g_pManagerTree->AddPlayListItems(group.m_hTreeItem, group);
        Changed();
        break;
    }
    case Tree::GroupItem: {
        Edit edit(*this, What("Duplicate"), Level::Groups, {});
        if (!Editor().DuplicateGroup(selected.item))
            return;
        // A new group concerns the top level, so the whole tree is built again.
        g_pManagerTree->DeleteAllItems();
        g_pManagerTree->BuildTree(g_Options.m_Groups);
        Changed();
        break;
    }
    case Tree::SongItem: {
        Edit edit(*this, What("Duplicate"), Level::Songs, {place});
        TCPlayList *playList = Editor().DuplicateSong(selected.item);
        if (!playList)
            return;
        // The parent item is kept by the rebuild; only the song items below it are replaced.
        TreeItemHandle playListItem = playList->m_hTreeItem;
        g_pManagerTree->DeleteSongItems(*playList);
        g_pManagerTree->AddSongItems(playListItem, *playList);
        ShowCurrentPlayList();
        Changed();
        break;
    }
    default:
        break;
    }
}

void TCEditCommands::RemoveSelected()
{
    const auto selected = Selection();
    Place place;
    if (!g_pManagerTree || EditingDisabled() || !PlaceOfItem(selected.item, selected.kind, place))
        return;
    // Asked before the Edit opens: a No ends here with no snapshot taken.
    if (!Editor().ConfirmRemove(selected.item))
        return;
    // The snapshot lies one level above what goes: the list of groups for a group, the group's
    // playlists for a playlist, the playlist's songs for a song.
    const Level level = selected.kind == Tree::GroupItem      ? Level::Groups
                        : selected.kind == Tree::PlayListItem ? Level::PlayLists
                                                              : Level::Songs;
    Edit edit(*this, What("Remove"), level,
              level == Level::Groups      ? QList<Place>{}
              : level == Level::PlayLists ? QList<Place>{{place.group, -1}}
                                          : QList<Place>{place});
    // The data goes first, because the editor finds the entry through the tree item. Deleting the
    // item first would leave it a dangling handle.
    if (!Editor().RemoveByTreeItem(selected.item))
        return;
    g_pManagerTree->DeleteItem(selected.item);
    ShowCurrentPlayList();
    Changed();
}

// Moving and copying ---------------------------------------------------------------------------

void TCEditCommands::MoveByTreeItems(TreeItemHandle a, TreeItemHandle b)
{
    // Moves an item to the place of another one of the same kind; different kinds, the same item
    // twice or disabled editing do nothing. Rows of the playlist view come here too, through
    // MoveRow.
    const int kindA = Tree::GetItemKind(a);
    if (EditingDisabled() || !g_pManagerTree || a == b || kindA == Tree::NoItem ||
        kindA != Tree::GetItemKind(b))
        return;
    switch (kindA) {
    case Tree::SongItem: {
        int ga, pa, sa, gb, pb, sb;
        if (!g_Options.FindSongIndexByTreeItem(a, ga, pa, sa) ||
            !g_Options.FindSongIndexByTreeItem(b, gb, pb, sb))
            return;
        // Both playlists are recorded when the song changes its list; within one list a single
        // place is enough.
        QList<Place> places{{ga, pa}};
        if (Place{gb, pb} != Place{ga, pa})
            places.append({gb, pb});
        Edit edit(*this, What("Move"), Level::Songs, places);
        // The parents are read now because the move can delete both song items; the parents stay
        // and serve for the rebuild.
        TreeItemHandle itemA = a->parent();
        TreeItemHandle itemB = b->parent();
        const int r = Editor().MoveSong(ga, pa, sa, gb, pb, sb);
        if (r < 0)
            return;
        TCPlayList &to = g_Options.m_Groups[gb].m_PlayLists[pb];
        // A move within one playlist keeps its items; any other had them deleted.
        if (!to.m_Songs.at(r).m_hTreeItem) {
            g_pManagerTree->AddSongItems(itemB, to);
            if (itemA != itemB)
                g_pManagerTree->AddSongItems(itemA, g_Options.m_Groups[ga].m_PlayLists[pa]);
        }
        g_pManagerTree->setCurrentItem(to.m_Songs.at(r).m_hTreeItem);
        Changed();
        if (ga == gb && pa == pb) {
            // Plain indexes are captured, since tree items may be replaced in the meantime. A song
            // moved from 1 to 4 is undone by a move from 4 to 1 and redone by one from 1 to 4.
            m_undoStep = [this, ga, pa, sa, r] { MoveSongWithin(ga, pa, r, sa); };
            m_redoStep = [this, ga, pa, sa, r] { MoveSongWithin(ga, pa, sa, r); };
        }
        const bool showsA = g_Options.m_nCurrentGroup == ga && g_Options.m_nCurrentPlayList == pa;
        const bool showsB = g_Options.m_nCurrentGroup == gb && g_Options.m_nCurrentPlayList == pb;
        const bool within = ga == gb && pa == pb;
        // Within one shown playlist the view is first asked to move the single row. If it cannot,
        // or the song changed lists, the playlist is drawn anew.
        if ((showsA || showsB) && !(within && g_pView && g_pView->MoveShownRow(sa, r)))
            ShowCurrentPlayList();
        break;
    }
    case Tree::GroupItem: {
        const int ga = g_Options.FindGroupIndexByTreeItem(a);
        const int gb = g_Options.FindGroupIndexByTreeItem(b);
        if (ga < 0 || gb < 0)
            return;
        Edit edit(*this, What("Move"), Level::Groups, {});
        const int r = Editor().MoveGroup(ga, gb);
        if (r < 0)
            return;
        g_pManagerTree->BuildTree(g_Options.m_Groups);
        // The rebuild assigns new items, so the selection uses the handle from the data at the new
        // index, not `a`.
        g_pManagerTree->setCurrentItem(g_Options.m_Groups.at(r).m_hTreeItem);
        Changed();
        ShowCurrentPlayList();
        break;
    }
    case Tree::PlayListItem: {
        int ga, pa, gb, pb;
        if (!g_Options.FindPlayListIndexByTreeItem(a, ga, pa) ||
            !g_Options.FindPlayListIndexByTreeItem(b, gb, pb))
            return;
        // An index of -1 names a group's whole playlist list; a move between two groups records
        // both.
        QList<Place> places{{ga, -1}};
        if (gb != ga)
            places.append({gb, -1});
        Edit edit(*this, What("Move"), Level::PlayLists, places);
        // Taken before the move for the same reason as with songs: the group items outlast it, the
        // playlist items may not.
        TreeItemHandle itemA = a->parent();
        TreeItemHandle itemB = b->parent();
        const int r = Editor().MovePlayList(a, ga, pa, b, gb, pb);
        if (r < 0)
            return;
        g_pManagerTree->AddPlayListItems(itemA, g_Options.m_Groups[ga]);
        if (itemB != itemA)
            g_pManagerTree->AddPlayListItems(itemB, g_Options.m_Groups[gb]);
        g_pManagerTree->setCurrentItem(g_Options.m_Groups.at(gb).m_PlayLists.at(r).m_hTreeItem);
        Changed();
        ShowCurrentPlayList();
        break;
    }
    default:
        break;
    }
}

// The undo and redo step for a move within one playlist. It opens no Edit, so it records nothing
// new while the stack is at work.
void TCEditCommands::MoveSongWithin(int group, int playList, int from, int to)
{
    TCShowEditor &editor = Editor();
    // An undo is not an edit: it must work with editing on, whatever the option says later.
    const int disabled = std::exchange(g_Options.m_nDisableEditing, 0);
    const int r = editor.MoveSong(group, playList, from, group, playList, to);
    // Put back right after the move, before a return can skip it.
    g_Options.m_nDisableEditing = disabled;
    if (r < 0 || !g_pManagerTree)
        return;
    TCPlayList &songs = g_Options.m_Groups[group].m_PlayLists[playList];
    // A missing item means the song items were removed, so they are built again before one is
    // selected.
    if (!songs.m_Songs.at(r).m_hTreeItem)
        g_pManagerTree->AddSongItems(songs.m_hTreeItem, songs);
    g_pManagerTree->setCurrentItem(songs.m_Songs.at(r).m_hTreeItem);
    if (g_Options.m_nCurrentGroup == group && g_Options.m_nCurrentPlayList == playList &&
        !(g_pView && g_pView->MoveShownRow(from, r)))
        ShowCurrentPlayList();
}

// Finishes a Ctrl drag of rows from the playlist view onto the tree: the selected rows are copied
// into the playlist under the tree's selection.
void TCEditCommands::CopyDrop()
{
    TCGigdeckView *view = g_pView;
    if (!view)
        return;
    if (!view->m_bCtrlAtPress || !view->m_bCopyDragActive) {
        view->m_bCtrlAtPress = false;
        view->m_bCopyDragActive = false;
        return;
    }
    // Cleared before the checks below, so that a drop that is turned down does not leave the view
    // in a drag.
    view->m_bCtrlAtPress = false;
    view->m_bCopyDragActive = false;
    view->m_bMoveDragActive = false;
    const QList<int> rows = view->SelectedRows();
    const auto target = Selection();
    if (EditingDisabled() || rows.isEmpty() || target.kind == Tree::NoItem ||
        target.kind == Tree::GroupItem)
        return;
    Place to;
    if (!PlaceOfItem(target.item, target.kind, to))
        return;
    // The source is the playlist the options hold as current; the rows are indexes into it.
    const Place from{g_Options.m_nCurrentGroup, g_Options.m_nCurrentPlayList};
    QList<Place> places{from};
    if (to != from)
        places.append(to);
    Edit edit(*this, What("Copy Songs"), Level::Songs, places);
    const int r = Editor().CopySongsInto(from.group, from.playList, rows, to.group, to.playList);
    if (r < 0)
        return;
    TCPlayList &source = g_Options.m_Groups[from.group].m_PlayLists[from.playList];
    TCPlayList &dest = g_Options.m_Groups[to.group].m_PlayLists[to.playList];
    g_pManagerTree->AddSongItems(source.m_hTreeItem, source);
    if (to != from)
        g_pManagerTree->AddSongItems(dest.m_hTreeItem, dest);
    if (r < dest.m_Songs.size())
        g_pManagerTree->setCurrentItem(dest.m_Songs.at(r).m_hTreeItem);
    dest.ComputeTotalTime(g_Options.m_nSongLatencySeconds);
    // Copying into another playlist leaves the shown rows as they are, so only a copy into the
    // same list needs a redraw.
    if (to == from)
        ShowCurrentPlayList();
    Changed();
}

// Pending inserts ------------------------------------------------------------------------------

void TCEditCommands::Paste()
{
    // Inserts nothing yet. The copied text becomes the pending name, and PerformPendingDrop adds
    // the songs to the item chosen then.
    if (!EditingDisabled())
        m_doc.SetPendingName(g_Options.m_strSongClipboard);
}

void TCEditCommands::PerformPendingDrop()
{
    if (EditingDisabled())
        return;
    // Dropped files go before a pasted name when both are waiting.
    const bool dropped = !m_doc.m_DroppedFiles.isEmpty();
    // A pasted name goes to the clicked item as well; the copied songs are its quoted paths.
    if (!dropped && m_doc.m_strPendingName.isEmpty())
        return;
    {
        // One Edit around the loop makes the whole drop a single undo step; the Edits opened
        // further down join it. The braces end it before the pending state is cleared.
        Edit edit(*this, What(dropped ? "Drop Files" : "Paste"), Level::Groups, {});
        if (dropped) {
            // Loops over a copy, so that a change to the document's list while songs are added
            // cannot disturb the loop.
            for (const QString &entry : QStringList(m_doc.m_DroppedFiles))
                AddSongsFromText(entry);
        } else {
            AddSongsFromText(m_doc.m_strPendingName);
        }
    }
    m_doc.ClearDropPending();
    if (g_pManagerTree)
        g_pManagerTree->viewport()->setCursor(Qt::PointingHandCursor);
    ShowCurrentPlayList();
}

// Takes a list of quoted paths, makes lists for a folder if there is one, and adds the files at
// the tree's selection. Drop, paste and the file dialog all end up here.
bool TCEditCommands::AddSongsFromText(const QString &text)
{
    if (EditingDisabled())
        return false;
    QStringList list;
    if (!SplitQuotedList(text, list))
        return false;
    const QString folder = ExpandFolders(list);
    if (list.isEmpty())
        return false;
    // Opened before lists are made, and over the whole show, so new groups, playlists and songs
    // fall into one step.
    Edit edit(*this, What("Add Songs"), Level::Groups, {});
    TreeItemHandle anchor = folder.isEmpty() ? nullptr : MakeListsForFolder(folder);
    if (!EnsureTarget())
        return false;
    // The first file that cannot be added ends the loop. Songs added before it stay and are
    // covered by the same undo step.
    for (const QString &path : std::as_const(list)) {
        if (!AddSongAtSelection(path))
            return false;
    }
    // The selection goes back to where it was before a folder's lists were made; without a folder
    // it is cleared.
    if (g_pManagerTree) {
        if (anchor)
            g_pManagerTree->setCurrentItem(anchor);
        else
            g_pManagerTree->clearSelection();
    }
    return true;
}

// Makes lists named after the folder. A selected playlist leads to a new playlist, a selected
// group to a new group and a playlist, and a selected song to neither. The returned item is the
// one selected at the start, which the caller selects again afterwards.
TreeItemHandle TCEditCommands::MakeListsForFolder(const QString &folderPath)
{
    const QString name = FileNameOf(folderPath);
    const auto selected = Selection();
    if (g_pManagerTree && selected.kind != Tree::NoItem) {
        if (selected.kind == Tree::PlayListItem) {
            AddPlayList(name);
        } else if (selected.kind == Tree::GroupItem) {
            AddGroup(name);
            AddPlayList(name);
        }
        return selected.item;
    }
    Edit edit(*this, What("Add Songs"), Level::Groups, {});
    const int g = Editor().AppendGroup(name);
    if (g < 0)
        return nullptr;
    // Said before the tree is tested, because the group is already in the show and must be
    // undoable even without a tree.
    Changed();
    if (!g_pManagerTree)
        return nullptr;
    g_pManagerTree->InsertGroupItem(nullptr, g, name);
    AddPlayList(name);
    return g_Options.m_Groups.at(g).m_hTreeItem;
}

// Makes sure there is a group, and a playlist in the first one, asking for the names where they
// are missing. Cancel at either question stops the whole addition.
bool TCEditCommands::EnsureTarget()
{
    if (g_Options.m_Groups.isEmpty() && CreateGroupList().isEmpty())
        return false;
    if (g_Options.m_Groups.isEmpty())
        return false;
    if (g_Options.m_Groups.first().m_PlayLists.isEmpty() && CreatePlayList().isEmpty())
        return false;
    return !g_Options.m_Groups.first().m_PlayLists.isEmpty();
}

bool TCEditCommands::AddSongAtSelection(const QString &path)
{
    auto selected = Selection();
    if (selected.kind == Tree::NoItem || EditingDisabled())
        return false;
    // An unsuitable file is noted in the reports tab instead of a message box, and the show stays
    // as it is.
    if (!IsValidMediaExtension(ExtensionOf(path))) {
        TCGeneralReportsTab::AppendMessage(Ids::InvalidMediaType, path);
        return false;
    }
    Place place;
    if (!PlaceOfItem(selected.item, selected.kind, place))
        return false;
    // With a group selected a playlist has to be made first, so the snapshot covers the group's
    // playlists; otherwise the songs of one playlist are enough.
    Edit edit(*this, What("Add Songs"),
              selected.kind == Tree::GroupItem ? Level::PlayLists : Level::Songs,
              {{place.group, selected.kind == Tree::GroupItem ? -1 : place.playList}});
    if (selected.kind == Tree::GroupItem) {
        if (CreatePlayList().isEmpty())
            return false;
        // Read again because creating the playlist may have moved the selection; the place must
        // now name the playlist that takes the song.
        selected = Selection();
        if (!PlaceOfItem(selected.item, selected.kind, place))
            return false;
    }
    int i = -1;
    // A selected playlist gets the song at its end, a selected song gets it directly behind
    // itself. If neither applies, the index stays -1 and nothing is inserted.
    if (selected.kind == Tree::PlayListItem) {
        i = Editor().AppendSong(place.group, place.playList, path);
    } else if (selected.kind == Tree::SongItem) {
        int g, p, s;
        g_Options.FindSongIndexByTreeItem(selected.item, g, p, s);
        i = Editor().InsertSongAfter(g, p, s, path);
    }
    if (i < 0)
        return false;
    g_pManagerTree->InsertSongItem(place.group, place.playList, i, FileNameOf(path));
    g_Options.m_Groups[place.group].m_PlayLists[place.playList].ComputeTotalTime(
        g_Options.m_nSongLatencySeconds);
    Changed();
    return true;
}

void TCEditCommands::ShowSelectedPlayList()
{
    const auto selected = Selection();
    if (selected.kind != Tree::PlayListItem && selected.kind != Tree::SongItem)
        return;
    // Reduces a song to its playlist; the check above has already excluded groups.
    TreeItemHandle item = PlayListItemOf(selected.item);
    item->setExpanded(true);
    m_doc.SelectPlayListByTreeItem(item);
}

void TCEditCommands::AddSongs()
{
    QStringList patterns;
    // The option is a list separated by blanks: "mp3 wav" becomes "*.mp3 *.wav". Double blanks
    // yield no empty pattern.
    for (const QString &ext :
         g_Options.m_strValidMediaFileExtensions.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        patterns.append(QStringLiteral("*.") + ext);
    const QStringList files = QFileDialog::getOpenFileNames(
        DialogParent(), QStringLiteral("Add Song(s)"), QString(),
        QStringLiteral("Media files (%1);;All files (*)").arg(patterns.join(QLatin1Char(' '))));
    if (files.isEmpty())
        return;
    QString text;
    for (const QString &file : files)
        text += QLatin1Char('"') + file + QLatin1Char('"');
    AddSongsFromText(text);
}

// Undo -----------------------------------------------------------------------------------------

void TCEditCommands::Undo()
{
    // Undo counts as editing and is blocked along with it, although the menu state already
    // reflects both conditions.
    if (!EditingDisabled() && m_undo.canUndo())
        m_undo.undo();
}

void TCEditCommands::Redo()
{
    if (!EditingDisabled() && m_undo.canRedo())
        m_undo.redo();
}

// The playlist view ------------------------------------------------------------------------------

void TCEditCommands::CopyRows()
{
    // Copying changes no show data, so it works while editing is disabled.
    if (!g_pView)
        return;
    const QList<int> rows = g_pView->SelectedRows();
    if (!rows.isEmpty())
        Editor().CopySongsToClipboard(rows);
}

void TCEditCommands::RemoveRows()
{
    if (!g_pView || EditingDisabled())
        return;
    const QList<int> rows = g_pView->SelectedRows();
    // With no row selected, Remove applies to the item selected in the tree.
    if (rows.isEmpty()) {
        RemoveSelected();
        return;
    }
    {
        Edit edit(*this, What("Remove"), Level::Songs,
                  {{g_Options.m_nCurrentGroup, g_Options.m_nCurrentPlayList}});
        const TCPlayList *current = g_Options.CurrentPlayList();
        const qsizetype before = current ? current->m_Songs.size() : 0;
        // The editor's answer alone does not count as a change: the number of songs must differ
        // too, or an undo step without effect would be recorded.
        if (Editor().RemoveSongs(rows) && g_Options.CurrentPlayList() &&
            g_Options.CurrentPlayList()->m_Songs.size() != before)
            Changed();
        ShowCurrentPlayList();
    }
    g_pView->ResetDragState();
}

// Turns rows of the current playlist into their tree items, so a move in the view and one in the
// tree take the same path and undo alike.
void TCEditCommands::MoveRow(int a, int b)
{
    MoveByTreeItems(g_Options.SongTreeItem(a), g_Options.SongTreeItem(b));
}

void TCEditCommands::MoveRowUp()
{
    if (!g_pView)
        return;
    const int r = g_pView->FirstSelectedRow();
    if (r < 1)
        return;
    if (!EditingDisabled())
        MoveRow(r, r - 1);
    // The selection follows the song to its new row, so repeated presses carry the same song on
    // upwards. With editing disabled only the selection moves.
    g_pView->SelectRow(r - 1);
}

void TCEditCommands::MoveRowDown()
{
    if (!g_pView)
        return;
    const int r = g_pView->FirstSelectedRow();
    const int t = r + 1;
    const TCPlayList *current = g_Options.CurrentPlayList();
    if (!current || t >= current->m_Songs.size())
        return;
    // A row below 0 means there is no song to move; with r at -1, t is 0 and only the first row
    // gets selected.
    if (!EditingDisabled() && r >= 0)
        MoveRow(r, t);
    g_pView->SelectRow(t);
}
