/*
 * Joins two modal dialogs, one for adding songs and one for a single song's properties, to the
 * document's editing commands and to the show held in g_Options. The add dialog calls back into
 * the document through a host object while it is open, whereas the properties dialog works on
 * copies that are applied after it closes. Tree items are the link between the two worlds: the
 * current item of the manager tree carries a selection into an editing command, and records are
 * looked up from tree items. Since exec() runs an event loop, records are looked up again
 * afterwards. The properties path then takes a snapshot, changes the songs, takes a second
 * snapshot and pushes both as one undo step.
 */
#include "app/SetListDialogCommands.h"

#include "commands/CommandTarget.h"
#include "app/TCEditCommands.h"
#include "app/TCHelpWindow.h"
#include "app/TCPropertiesPane.h"
#include "app/TCShowUndoCommand.h"
#include "dialogs/AddPlayItemsHost.h"
#include "dialogs/TCAddPlayItemsDlg.h"
#include "dialogs/TCSongProperties.h"
#include "app/TCGigdeckDoc.h"
#include "model/TCOptions.h"
#include "playback/TCPlayback.h"
#include "res/CommandTable.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "views/TCGigdeckView.h"
#include "views/TCPlayListManagerTreeView.h"

#include <QTreeWidgetItem>

namespace {

// The dialog's way to the document's editing commands.
class DocumentAddPlayItemsHost final : public AddPlayItemsHost
{
public:
    explicit DocumentAddPlayItemsHost(TCGigdeckDoc &doc) : m_doc(doc) {}

    // The editing command returns only a name, so the index is read back from the tree. `group` is
    // -1 when the name is empty or there is no tree.
    QString CreateGroupList(int &group) override
    {
        const QString name = m_doc.Editing().CreateGroupList();
        // The new group's item is the tree's selection.
        group = name.isEmpty() || !g_pManagerTree
                    ? -1
                    : g_Options.FindGroupIndexByTreeItem(g_pManagerTree->currentItem());
        return name;
    }

    QString CreatePlayList(int group, int &playList) override
    {
        // Set first, so that each early return and a failed creation report -1.
        playList = -1;
        if (!g_pManagerTree || group < 0 || group >= g_Options.m_Groups.size())
            return {};
        // The editing command takes no group argument: making the group's item current tells it
        // where the playlist goes. Afterwards the current item is read as the new playlist.
        g_pManagerTree->setCurrentItem(g_Options.m_Groups.at(group).m_hTreeItem);
        const QString name = m_doc.Editing().CreatePlayList();
        int g = -1;
        // The lookup fills in a group index too; it is dropped, as the caller already has the
        // group.
        if (!name.isEmpty())
            g_Options.FindPlayListIndexByTreeItem(g_pManagerTree->currentItem(), g, playList);
        return name;
    }

    bool SelectPlayListItem(int group, int playList) override
    {
        return g_pManagerTree && g_pManagerTree->SelectPlayListItem(group, playList);
    }

    bool AddSongsFromText(const QString &text) override
    {
        const TCPlayList *current = g_Options.CurrentPlayList();
        // With no current playlist the count is -1, which no real size equals, so a playlist that
        // becomes current during the call is shown even if it is empty. A playlist going from 12
        // songs to 15 is shown again; one still at 12 is left alone.
        const qsizetype before = current ? current->m_Songs.size() : -1;
        const bool added = m_doc.Editing().AddSongsFromText(text);
        // Songs added to the playlist on show appear there at once.
        current = g_Options.CurrentPlayList();
        if (current && current->m_Songs.size() != before)
            m_doc.ShowPlaylist(g_Options.m_nCurrentGroup, g_Options.m_nCurrentPlayList);
        return added;
    }

    void BuildGroupNamesLists(QList<TCGroupNamesLists> &lists) override
    {
        g_Options.BuildGroupNamesLists(lists);
    }

    void ShowHelp(const QString &anchor) override
    {
        ::ShowHelp(TCEditCommands::DialogParent());
        if (TCHelpWindow *help = TCHelpWindow::Instance())
            help->ScrollToHeading(anchor);
    }

private:
    TCGigdeckDoc &m_doc;
};

// The tree is group, playlist, song, so a song is the first level that has a grandparent. The null
// tests run from left to right, and callers may then use both parents freely.
bool IsSongNode(TreeItemHandle node)
{
    return node && node->parent() && node->parent()->parent();
}

} // namespace

void InstallSetListDialogCommands(CommandMap &map, TCGigdeckDoc &doc)
{
    // The editing commands' update handler (off while editing is disabled) stays.
    map.On(Cmd::AddSongs, [&doc] {
        // Asked each time the command runs, since editing can be switched on or off after the
        // handlers are installed.
        if (!doc.Editing().EditingDisabled())
            RunAddPlayItemsDialog(doc);
    });
    map.On(Cmd::Properties, [] {
        if (g_pManagerTree)
            ShowSongProperties(g_pManagerTree->GetSelectedItem().item);
    });
    g_ShowSongProperties = ShowSongProperties;
}

void RunAddPlayItemsDialog(TCGigdeckDoc &doc)
{
    // Declared before the dialog, which keeps a pointer to it: locals are destroyed in reverse
    // order, so the host outlives the dialog.
    DocumentAddPlayItemsHost host(doc);
    TCAddPlayItemsDlg dialog(TCEditCommands::DialogParent());
    dialog.m_strLine1 = LoadString(Ids::AddSongsLine1);
    dialog.m_strLine2 = LoadString(Ids::AddSongsLine2);
    dialog.m_strPlayListName = g_Options.m_strLastPlayListName;
    dialog.m_strGroupName = g_Options.m_strLastGroupListName;
    dialog.m_pDoc = &host;
    // Rebuilt before each run. The dialog gets a pointer to the document's list, not a copy, so
    // the list has to stay in place until exec() returns.
    g_Options.BuildGroupNamesLists(doc.m_GroupNamesLists);
    dialog.m_pGroupNames = &doc.m_GroupNamesLists;
    // Cancel skips the two remembered names. Nothing here takes back groups or playlists already
    // created through the host.
    if (dialog.exec() != QDialog::Accepted)
        return;
    g_Options.m_strLastPlayListName = dialog.m_strPlayListName;
    g_Options.m_strLastGroupListName = dialog.m_strGroupName;
    doc.MarkModified();
}

void ShowSongProperties(TreeItemHandle node)
{
    if (!IsSongNode(node) || !g_pDoc)
        return;
    TCPlayListItem *song = g_Options.FindSongByTreeItem(node);
    TCPlayList *playList = g_Options.FindPlayListByTreeItem(node->parent());
    TCPlayGroups *group = g_Options.FindGroupByTreeItem(node->parent()->parent());
    int g = -1;
    int p = -1;
    int s = -1;
    // The three records and the indexes must all be found; a node that no longer matches the show
    // ends the command before a dialog appears.
    if (!song || !playList || !group || !g_Options.FindSongIndexByTreeItem(node, g, p, s))
        return;

    TCSongProperties dialog(TCEditCommands::DialogParent());
    dialog.m_bUseFolderForAll = playList->m_bUseFolderForAll != 0;
    dialog.m_bUseExtensionForAll = playList->m_bUseExtensionForAll != 0;
    dialog.m_strSongFolder = song->m_strFolder;
    dialog.m_strSongFileName = song->m_strFileName;
    dialog.m_strSongTime = song->m_strSongTime;
    // No separator is added between folder and name, so the folder has to end with one: "/shows/"
    // with "Friday" and "txt" gives "/shows/Friday.txt".
    dialog.m_strPlayListFile =
        playList->m_strFolder + playList->m_strName + QLatin1Char('.') + playList->m_strExtension;
    dialog.m_strGroupListFile =
        group->m_strFolder + group->m_strName + QLatin1Char('.') + group->m_strExtension;
    if (dialog.exec() != QDialog::Accepted)
        return;

    // The dialog ran modally: find the records again rather than trust the pointers.
    if (!g_Options.FindSongIndexByTreeItem(node, g, p, s))
        return;
    // Both indexes are compared because playlists are numbered within their group: playlist 0
    // exists in each group that has one.
    const bool isCurrentPlayList =
        g == g_Options.m_nCurrentGroup && p == g_Options.m_nCurrentPlayList;
    const int current = g_Options.CurrentSongIndex();
    // An empty path means that there is no current song in this playlist; the test further down
    // relies on that before it uses `current` as an index.
    const QString currentPathBefore =
        isCurrentPlayList && g_Options.IsValidSongIndex(current)
            ? g_Options.m_Groups.at(g).m_PlayLists.at(p).m_Songs.at(current).FullPath()
            : QString();
    TCShowUndoCommand::Snapshot before;
    const QList<TCShowUndoCommand::Place> places{{g, p}};
    TCShowUndoCommand::Take(TCShowUndoCommand::Songs, places, before);
    // Taken after the snapshot: writing through them must not reach the shared copy.
    playList = &g_Options.m_Groups[g].m_PlayLists[p];
    song = &playList->m_Songs[s];
    // ApplyTo is given the whole playlist as well as the song, so other songs may have new file
    // names too, and the tree texts of the whole playlist are compared. When it returns false no
    // undo step is pushed.
    if (dialog.ApplyTo(*song, *playList)) {
        for (const TCPlayListItem &each : std::as_const(playList->m_Songs)) {
            if (each.m_hTreeItem && each.m_hTreeItem->text(0) != each.m_strFileName)
                each.m_hTreeItem->setText(0, each.m_strFileName);
        }
        TCShowUndoCommand::Snapshot after;
        TCShowUndoCommand::Take(TCShowUndoCommand::Songs, places, after);
        // A song that was measuring its length is another file now.
        if (isCurrentPlayList && !currentPathBefore.isEmpty() &&
            playList->m_Songs.at(current).FullPath() != currentPathBefore)
            g_pDoc->Playback().m_bCaptureSongTime = false;
        // The stack takes ownership of the command, and QUndoStack calls its redo() once during
        // push.
        g_pDoc->Editing().UndoStack().push(new TCShowUndoCommand(
            QStringLiteral("Song Properties"), TCShowUndoCommand::Songs, places, before, after));
        // The modified flag follows the undo stack.
    }

    RefreshProperties();
    // Only the view that shows this song's playlist has a row for it.
    if (g_pView && isCurrentPlayList)
        g_pView->SetRowTexts(s, *song);
    // SetRowTexts renews one row, which is enough for a single song. A folder or extension meant
    // for the whole playlist concerns the other rows too, so the list is shown again.
    if (dialog.m_bUseFolderForAll || dialog.m_bUseExtensionForAll)
        g_pDoc->ShowPlaylist(g_Options.m_nCurrentGroup, g_Options.m_nCurrentPlayList);
}
