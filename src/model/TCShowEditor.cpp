/*
 * Edits the show's nested lists of groups, playlists and songs while keeping the current indices
 * in step. An operation checks its arguments, changes the list and then calls the matching
 * Inserted or Removed helper, which reads the list's new length and so has to run after the
 * change. Moves and song copies also have the tree drop or shift its items before the lists
 * change. A move is in effect a removal plus an insertion; the helpers follow only the records
 * around the moved one, so a moved record that stays current gets its index set explicitly.
 */
#include "model/TCShowEditor.h"

#include "lyrics/LyricFile.h"
#include "model/ShowTreeItems.h"
#include "model/TextHelpers.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

namespace {

bool InRange(int index, qsizetype count)
{
    return index >= 0 && index < count;
}

// After an insert at `at` into a list now `count` long: the index of the record `current`
// named before. An index that named no record (an empty list's 0) stays, so the new record
// becomes the current one.
int IndexAfterInsert(int current, int at, qsizetype count)
{
    // With five records and 2 current, an insert at 1 makes count 6 and 2 becomes 3. The bound
    // count - 1 is the old length, so an index that lay past the old records is not pushed on.
    return current >= at && current < count - 1 ? current + 1 : current;
}

// After a removal at `at` from a list now `count` long: the record after it takes its
// place, the current one included. An index that named no record stays.
int IndexAfterRemove(int current, int at, qsizetype count)
{
    // The list had count + 1 records, so count itself was its last valid index. With five records
    // and 3 current, a removal at 1 leaves 4 and gives 2; a removal at 3 keeps 3, which now names
    // the following record.
    return current > at && current <= count ? current - 1 : current;
}

} // namespace

void ClearTreeHandles(TCPlayListItem &song)
{
    song.m_hTreeItem = nullptr;
}

void ClearTreeHandles(TCPlayList &playList)
{
    playList.m_hTreeItem = nullptr;
    // The non-const loop detaches a list that still shares its data with the source of a copy, so
    // clearing the copy's handles leaves the source's in place.
    for (TCPlayListItem &song : playList.m_Songs)
        ClearTreeHandles(song);
}

void ClearTreeHandles(TCPlayGroups &group)
{
    group.m_hTreeItem = nullptr;
    for (TCPlayList &playList : group.m_PlayLists)
        ClearTreeHandles(playList);
}

// New records ---------------------------------------------------------------------------------

TCPlayGroups TCShowEditor::NewGroup(const QString &name)
{
    TCPlayGroups group;
    group.m_strName = name;
    // Both "Rock" and "Rock.gdkgl" give "./Rock/".
    group.m_strFolder = QStringLiteral("./") + StripExtension(name) + QLatin1Char('/');
    group.m_strExtension = LoadString(Ids::GroupListExtension);
    return group;
}

TCPlayList TCShowEditor::NewPlayList(const QString &name)
{
    TCPlayList playList;
    playList.m_strName = name;
    playList.m_strExtension = LoadString(Ids::PlayListExtension);
    return playList;
}

TCPlayListItem TCShowEditor::NewSong(const QString &path)
{
    TCPlayListItem song;
    // "/music/a.mp3" is stored as "a.mp3", "/music/" and "mp3"; FullPath() joins the first two
    // again.
    song.m_strFileName = FileNameOf(path);
    song.m_strFolder = FolderOf(path);
    song.m_strExtension = ExtensionOf(path);
    song.m_strStatus = LoadString(FileExists(path) ? Ids::Found : Ids::NotFound);
    // A song shows its lyrics however it was added.
    LoadLyrics(song.m_Lyrics, path);
    return song;
}

// The pointer leads into the show's own lists. Adding or removing songs leaves it valid, but it
// must not be kept across a change to the list of groups or to this group's list of playlists.
TCPlayList *TCShowEditor::PlayListAt(int group, int playList)
{
    if (!InRange(group, m_show.m_Groups.size()))
        return nullptr;
    TCPlayGroups &g = m_show.m_Groups[group];
    if (!InRange(playList, g.m_PlayLists.size()))
        return nullptr;
    return &g.m_PlayLists[playList];
}

bool TCShowEditor::CanMove() const
{
    // The three moves ask this. CopySongsInto tests only for a tree, and the other operations test
    // neither.
    return m_show.m_nDisableEditing == 0 && m_pTree;
}

// Current indices -----------------------------------------------------------------------------

void TCShowEditor::GroupInserted(int group)
{
    m_show.m_nCurrentGroup =
        IndexAfterInsert(m_show.m_nCurrentGroup, group, m_show.m_Groups.size());
}

void TCShowEditor::GroupRemoved(int group)
{
    m_show.m_nCurrentGroup =
        IndexAfterRemove(m_show.m_nCurrentGroup, group, m_show.m_Groups.size());
}

void TCShowEditor::PlayListInserted(int group, int playList)
{
    // m_nCurrentPlayList counts within the current group, so a change in another group must not
    // shift it.
    if (m_show.m_nCurrentGroup != group)
        return;
    m_show.m_nCurrentPlayList = IndexAfterInsert(m_show.m_nCurrentPlayList, playList,
                                                 m_show.m_Groups.at(group).m_PlayLists.size());
}

void TCShowEditor::PlayListRemoved(int group, int playList)
{
    if (m_show.m_nCurrentGroup == group)
        m_show.m_nCurrentPlayList = IndexAfterRemove(m_show.m_nCurrentPlayList, playList,
                                                     m_show.m_Groups.at(group).m_PlayLists.size());
}

void TCShowEditor::SongInserted(TCPlayList &playList, int song)
{
    playList.m_nCurrentSong =
        IndexAfterInsert(playList.m_nCurrentSong, song, playList.m_Songs.size());
}

void TCShowEditor::SongRemoved(TCPlayList &playList, int song)
{
    playList.m_nCurrentSong =
        IndexAfterRemove(playList.m_nCurrentSong, song, playList.m_Songs.size());
}

// Creating and inserting ----------------------------------------------------------------------

int TCShowEditor::AppendGroup(const QString &name)
{
    if (name.isEmpty())
        return -1;
    m_show.m_Groups.append(NewGroup(name));
    const int index = int(m_show.m_Groups.size()) - 1;
    // An append leaves the index as it is, since the new position equals count - 1 and no index
    // can be both at or past it and below it. In an empty list the index 0 now names the new
    // group.
    GroupInserted(index);
    return index;
}

int TCShowEditor::InsertGroup(int index, const QString &name)
{
    // An index equal to the size is allowed and appends, so this also works on an empty show.
    if (name.isEmpty() || index < 0 || index > m_show.m_Groups.size())
        return -1;
    m_show.m_Groups.insert(index, NewGroup(name));
    GroupInserted(index);
    return index;
}

int TCShowEditor::AppendPlayList(int group, const QString &name)
{
    if (name.isEmpty() || !InRange(group, m_show.m_Groups.size()))
        return -1;
    QList<TCPlayList> &playLists = m_show.m_Groups[group].m_PlayLists;
    playLists.append(NewPlayList(name));
    const int index = int(playLists.size()) - 1;
    PlayListInserted(group, index);
    return index;
}

int TCShowEditor::InsertPlayList(int group, int playList, const QString &name)
{
    // The new playlist goes behind an existing one, so an empty group is refused here and needs
    // AppendPlayList.
    if (name.isEmpty() || !PlayListAt(group, playList))
        return -1;
    m_show.m_Groups[group].m_PlayLists.insert(playList + 1, NewPlayList(name));
    PlayListInserted(group, playList + 1);
    return playList + 1;
}

int TCShowEditor::AppendSong(int group, int playList, const QString &path)
{
    TCPlayList *p = PlayListAt(group, playList);
    if (path.isEmpty() || !p)
        return -1;
    p->m_Songs.append(NewSong(path));
    const int index = int(p->m_Songs.size()) - 1;
    SongInserted(*p, index);
    return index;
}

int TCShowEditor::InsertSongAfter(int group, int playList, int song, const QString &path)
{
    TCPlayList *p = PlayListAt(group, playList);
    if (path.isEmpty() || !p || !InRange(song, p->m_Songs.size()))
        return -1;
    p->m_Songs.insert(song + 1, NewSong(path));
    SongInserted(*p, song + 1);
    return song + 1;
}

// Removing ------------------------------------------------------------------------------------

bool TCShowEditor::RemoveByTreeItem(TreeItemHandle item)
{
    // Records without a tree item all hold null, so a null search would remove the first of them.
    if (!item)
        return false;
    QList<TCPlayGroups> &groups = m_show.m_Groups;
    for (int g = 0; g < groups.size(); ++g) {
        if (groups.at(g).m_hTreeItem == item) {
            groups.removeAt(g);
            GroupRemoved(g);
            // Returning at once is needed as well as quick: after the removal, g names the next
            // group and the loop would skip it.
            return true;
        }
        QList<TCPlayList> &playLists = groups[g].m_PlayLists;
        for (int p = 0; p < playLists.size(); ++p) {
            if (playLists.at(p).m_hTreeItem == item) {
                playLists.removeAt(p);
                PlayListRemoved(g, p);
                return true;
            }
            const QList<TCPlayListItem> &songs = playLists.at(p).m_Songs;
            for (int s = 0; s < songs.size(); ++s) {
                if (songs.at(s).m_hTreeItem == item) {
                    // The search reads through const access; only the playlist that loses a song
                    // is taken for writing.
                    TCPlayList &playList = playLists[p];
                    playList.m_Songs.removeAt(s);
                    SongRemoved(playList, s);
                    return true;
                }
            }
        }
    }
    return false;
}

// The name for the question is looked up in the show by handle, so this has to run while the
// record is still there.
bool TCShowEditor::ConfirmRemove(TreeItemHandle item)
{
    if (!m_show.m_bConfirmFileRemove || !m_AskYesNo)
        return true;
    return m_AskYesNo(LoadString(Ids::ConfirmRemove) + QLatin1Char(' ') +
                      m_show.NameByTreeItem(item));
}

bool TCShowEditor::RemoveSongs(const QList<int> &indices)
{
    const TCPlayList *playList = m_show.CurrentPlayList();
    if (!playList || indices.isEmpty())
        return false;
    // Handles are collected before anything is removed because each removal shifts the later
    // indices. Removing 1 and 3 by index would take out the old 1 and then the old 4.
    QList<TreeItemHandle> items;
    for (int index : indices) {
        if (InRange(index, playList->m_Songs.size()))
            items.append(playList->m_Songs.at(index).m_hTreeItem);
    }
    for (TreeItemHandle item : std::as_const(items)) {
        if (!item || !ConfirmRemove(item))
            continue;
        if (RemoveByTreeItem(item) && m_pTree)
            m_pTree->DeleteItem(item);
    }
    // True means there was a playlist and a selection, even if every question was answered with
    // No.
    return true;
}

// Moving --------------------------------------------------------------------------------------

int TCShowEditor::MoveSong(int groupA, int playListA, int songA, int groupB, int playListB,
                           int songB)
{
    TCPlayList *a = PlayListAt(groupA, playListA);
    TCPlayList *b = PlayListAt(groupB, playListB);
    if (!CanMove() || !a || !b || !InRange(songA, a->m_Songs.size()) ||
        !InRange(songB, b->m_Songs.size()))
        return -1;
    // Within one playlist only one item changes place: moving it keeps a long playlist's
    // other items (and their handles) as they are.
    if (a == b && m_pTree->MoveSongItem(*a, songA, songB)) {
        // Handled apart because the removal step would hand the current place to the next song.
        // For the others, with five songs and 2 current, moving 4 to 0 leaves 2 after the removal
        // and gives 3 after the insertion.
        const bool wasCurrent = a->m_nCurrentSong == songA;
        a->m_Songs.move(songA, songB);
        if (wasCurrent)
            a->m_nCurrentSong = songB;
        else
            a->m_nCurrentSong =
                IndexAfterInsert(IndexAfterRemove(a->m_nCurrentSong, songA, a->m_Songs.size() - 1),
                                 songB, a->m_Songs.size());
        return songB;
    }
    m_pTree->DeleteSongItems(*b);
    if (a != b)
        m_pTree->DeleteSongItems(*a);
    const bool wasCurrent = a->m_nCurrentSong == songA;
    TCPlayListItem copy = a->m_Songs.at(songA);
    ClearTreeHandles(copy);
    int ends = songB;
    // The order keeps both indices valid when a and b are one playlist. Moving 3 to 1 removes
    // first, which shifts nothing before 3. Moving 1 to 3 in A B C D inserts first, giving A B C D
    // B, and removing 1 then leaves A C D B with the song at 3.
    if (songA >= songB) {
        a->m_Songs.removeAt(songA);
        SongRemoved(*a, songA);
        b->m_Songs.insert(songB, copy);
        SongInserted(*b, songB);
    } else {
        b->m_Songs.insert(songB + 1, copy);
        SongInserted(*b, songB + 1);
        a->m_Songs.removeAt(songA);
        SongRemoved(*a, songA);
        // In another playlist no removal pulls the song back, so moving 1 to 3 ends at 4.
        ends = a == b ? songB : songB + 1;
    }
    // Between two playlists the current place stays behind with the song that follows; within one
    // it goes with the moved song.
    if (wasCurrent && a == b)
        a->m_nCurrentSong = ends;
    return ends;
}

int TCShowEditor::MovePlayList(TreeItemHandle itemA, int groupA, int playListA,
                               TreeItemHandle itemB, int groupB, int playListB)
{
    // The two handles are only tested for null; the indices choose the records.
    if (!CanMove() || !itemA || !itemB || !PlayListAt(groupA, playListA) ||
        !PlayListAt(groupB, playListB))
        return -1;
    // Both references stay valid throughout, since only the playlists inside the groups change,
    // not the list of groups. They name the same group when the indices are equal.
    TCPlayGroups &a = m_show.m_Groups[groupA];
    TCPlayGroups &b = m_show.m_Groups[groupB];
    m_pTree->DeletePlayListItems(a);
    if (groupA != groupB)
        m_pTree->DeletePlayListItems(b);
    // Read before the lists change, because the helpers below may alter the current indices.
    const bool wasCurrent =
        m_show.m_nCurrentGroup == groupA && m_show.m_nCurrentPlayList == playListA;
    TCPlayList copy = a.m_PlayLists.at(playListA);
    ClearTreeHandles(copy);
    int ends = playListB;
    // The same order as in MoveSong: the later position is changed first, so the earlier index
    // still fits within one group.
    if (playListA >= playListB) {
        a.m_PlayLists.removeAt(playListA);
        PlayListRemoved(groupA, playListA);
        b.m_PlayLists.insert(playListB, copy);
        PlayListInserted(groupB, playListB);
    } else {
        b.m_PlayLists.insert(playListB + 1, copy);
        PlayListInserted(groupB, playListB + 1);
        a.m_PlayLists.removeAt(playListA);
        PlayListRemoved(groupA, playListA);
        ends = groupA == groupB ? playListB : playListB + 1;
    }
    // Unlike a song, a current playlist stays current even in another group, so the current group
    // changes with it.
    if (wasCurrent) {
        m_show.m_nCurrentGroup = groupB;
        m_show.m_nCurrentPlayList = ends;
    }
    return ends;
}

int TCShowEditor::MoveGroup(int groupA, int groupB)
{
    QList<TCPlayGroups> &groups = m_show.m_Groups;
    if (!CanMove() || !InRange(groupA, groups.size()) || !InRange(groupB, groups.size()))
        return -1;
    m_pTree->DeleteAllItems();
    const bool wasCurrent = m_show.m_nCurrentGroup == groupA;
    groups.move(groupA, groupB); // one container: the record ends at b either way
    // The current playlist index needs no change, as it counts inside the group that moves along.
    // With four groups and 1 current, moving 3 to 0 gives 2.
    if (wasCurrent)
        m_show.m_nCurrentGroup = groupB;
    else
        m_show.m_nCurrentGroup =
            IndexAfterInsert(IndexAfterRemove(m_show.m_nCurrentGroup, groupA, groups.size() - 1),
                             groupB, groups.size());
    return groupB;
}

// Copying and duplicating ---------------------------------------------------------------------

int TCShowEditor::CopySongsInto(int group1, int playList1, const QList<int> &indices, int group2,
                                int playList2)
{
    TCPlayList *from = PlayListAt(group1, playList1);
    TCPlayList *to = PlayListAt(group2, playList2);
    if (indices.isEmpty() || !from || !to || !m_pTree)
        return -1;
    m_pTree->DeleteSongItems(*to);
    if (from != to)
        m_pTree->DeleteSongItems(*from);
    // Taken first: copying into the same playlist must not copy its own copies.
    QList<TCPlayListItem> copies;
    // Copies follow the order of the indices; one outside the playlist is skipped, and one given
    // twice is copied twice.
    for (int index : indices) {
        if (InRange(index, from->m_Songs.size())) {
            copies.append(from->m_Songs.at(index));
            ClearTreeHandles(copies.last());
        }
    }
    for (const TCPlayListItem &song : std::as_const(copies)) {
        to->m_Songs.append(song);
        SongInserted(*to, int(to->m_Songs.size()) - 1);
    }
    return int(to->m_Songs.size()) - 1;
}

bool TCShowEditor::DuplicatePlayList(TreeItemHandle item, int &group)
{
    int g = -1;
    int p = -1;
    if (!m_show.FindPlayListIndexByTreeItem(item, g, p))
        return false;
    QList<TCPlayList> &playLists = m_show.m_Groups[g].m_PlayLists;
    TCPlayList copy = playLists.at(p);
    ClearTreeHandles(copy);
    // The copy goes last under the same name, so FindPlayListByName still finds the original.
    playLists.append(copy);
    PlayListInserted(g, int(playLists.size()) - 1);
    group = g;
    return true;
}

bool TCShowEditor::DuplicateGroup(TreeItemHandle item)
{
    const int g = m_show.FindGroupIndexByTreeItem(item);
    // The null test matters even when a group was found, because a group without a tree item holds
    // null too.
    if (g < 0 || !item)
        return false;
    TCPlayGroups copy = m_show.m_Groups.at(g);
    ClearTreeHandles(copy);
    m_show.m_Groups.append(copy);
    GroupInserted(int(m_show.m_Groups.size()) - 1);
    return true;
}

TCPlayList *TCShowEditor::DuplicateSong(TreeItemHandle item)
{
    int g = -1;
    int p = -1;
    int s = -1;
    if (!item || !m_show.FindSongIndexByTreeItem(item, g, p, s))
        return nullptr;
    TCPlayList &playList = m_show.m_Groups[g].m_PlayLists[p];
    TCPlayListItem copy = playList.m_Songs.at(s);
    ClearTreeHandles(copy);
    playList.m_Songs.append(copy);
    SongInserted(playList, int(playList.m_Songs.size()) - 1);
    // Points into the show, so it is good only until the list of groups or this group's playlists
    // change.
    return &playList;
}

bool TCShowEditor::CopySongsToClipboard(const QList<int> &indices)
{
    const TCPlayList *playList = m_show.CurrentPlayList();
    if (!playList || indices.isEmpty())
        return false;
    // The old text goes even if no index turns out valid. Paths are joined without a space, as in
    // "/m/a.mp3""/m/b.mp3", which SplitQuotedList can take apart by the quotes; relative paths
    // stay relative.
    m_show.m_strSongClipboard.clear();
    for (int index : indices) {
        if (InRange(index, playList->m_Songs.size()))
            m_show.m_strSongClipboard +=
                QLatin1Char('"') + playList->m_Songs.at(index).FullPath() + QLatin1Char('"');
    }
    return true;
}
