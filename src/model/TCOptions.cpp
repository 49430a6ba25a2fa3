/*
 * Keeps the current position in the show and maps tree handles back to the show's records. The
 * show is nested lists, groups holding playlists holding songs, and a position in it is a set of
 * indexes that are checked when used, not when stored. The current playlist is worked out from the
 * group and playlist indexes on each call, and the song queries build on that. Handle lookups are
 * linear walks that compare the handle stored in each record, so they find only records whose
 * handle has been set.
 */
#include "model/TCOptions.h"

#include <utility>

TCOptions g_Options;

namespace {

// An empty list has no valid index, so the starting index 0 fails here until the show has a group
// and a playlist.
bool InRange(int index, qsizetype count)
{
    return index >= 0 && index < count;
}

} // namespace

// Ignores case and returns the first match in show order, so of "Set A" and "SET A" only the
// earlier can be found. Gives -1 when there is none.
int TCOptions::FindGroupByName(const QString &name) const
{
    for (qsizetype i = 0; i < m_Groups.size(); ++i) {
        if (m_Groups.at(i).m_strName.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Empties only the show; colours, document names and other options stay. Pointers to its records
// obtained earlier are invalid afterwards.
void TCOptions::ClearShow()
{
    m_Groups.clear();
    m_nCurrentGroup = 0;
    m_nCurrentPlayList = 0;
    m_nCurrentSong = 0;
}

TCPlayList *TCOptions::CurrentPlayList()
{
    // std::as_const selects the const overload; without it this function would call itself without
    // end.
    return const_cast<TCPlayList *>(std::as_const(*this).CurrentPlayList());
}

const TCPlayList *TCOptions::CurrentPlayList() const
{
    // The group index must pass before at() uses it, and the playlist index is then checked
    // against that group's own list.
    if (!InRange(m_nCurrentGroup, m_Groups.size()))
        return nullptr;
    const TCPlayGroups &group = m_Groups.at(m_nCurrentGroup);
    if (!InRange(m_nCurrentPlayList, group.m_PlayLists.size()))
        return nullptr;
    return &group.m_PlayLists.at(m_nCurrentPlayList);
}

// Each playlist keeps its own song position, so changing the current playlist also changes the
// result. The index is returned unchecked; IsValidSongIndex tells whether a song is there.
int TCOptions::CurrentSongIndex() const
{
    const TCPlayList *playList = CurrentPlayList();
    return playList ? playList->m_nCurrentSong : m_nCurrentSong;
}

// Stores the index as given, in the same place CurrentSongIndex reads.
void TCOptions::SetCurrentSongIndex(int index)
{
    if (TCPlayList *playList = CurrentPlayList())
        playList->m_nCurrentSong = index;
    else
        m_nCurrentSong = index;
}

bool TCOptions::IsValidPlayListIndex(int p) const
{
    return p >= 0 && InRange(m_nCurrentGroup, m_Groups.size()) &&
           p < m_Groups.at(m_nCurrentGroup).m_PlayLists.size();
}

bool TCOptions::IsValidSongIndex(int s) const
{
    const TCPlayList *playList = CurrentPlayList();
    // With three songs, 0 to 2 pass and 3 fails; without a current playlist nothing passes.
    return s >= 0 && playList && s < playList->m_Songs.size();
}

TreeItemHandle TCOptions::SongTreeItem(int s) const
{
    if (!IsValidSongIndex(s))
        return nullptr;
    return CurrentPlayList()->m_Songs.at(s).m_hTreeItem;
}

// The pointer leads into the list itself, so it must not be kept across adding or removing groups,
// playlists or songs.
TCPlayListItem *TCOptions::FindSongByTreeItem(TreeItemHandle h)
{
    int g, p, s;
    if (!FindSongIndexByTreeItem(h, g, p, s))
        return nullptr;
    return &m_Groups[g].m_PlayLists[p].m_Songs[s];
}

TCPlayList *TCOptions::FindPlayListByTreeItem(TreeItemHandle h)
{
    int g, p;
    if (!FindPlayListIndexByTreeItem(h, g, p))
        return nullptr;
    return &m_Groups[g].m_PlayLists[p];
}

TCPlayGroups *TCOptions::FindGroupByTreeItem(TreeItemHandle h)
{
    const int g = FindGroupIndexByTreeItem(h);
    return g < 0 ? nullptr : &m_Groups[g];
}

int TCOptions::FindGroupIndexByTreeItem(TreeItemHandle h) const
{
    // Records without a tree item hold a null handle, so searching for null would match the first
    // of them.
    if (!h)
        return -1;
    for (qsizetype g = 0; g < m_Groups.size(); ++g) {
        if (m_Groups.at(g).m_hTreeItem == h)
            return int(g);
    }
    return -1;
}

bool TCOptions::FindPlayListIndexByTreeItem(TreeItemHandle h, int &group, int &playList) const
{
    // Set before any return, so a failed search leaves -1 in both outputs and not stale indexes.
    group = playList = -1;
    if (!h)
        return false;
    for (qsizetype g = 0; g < m_Groups.size(); ++g) {
        const QList<TCPlayList> &playLists = m_Groups.at(g).m_PlayLists;
        for (qsizetype p = 0; p < playLists.size(); ++p) {
            if (playLists.at(p).m_hTreeItem == h) {
                group = int(g);
                playList = int(p);
                return true;
            }
        }
    }
    return false;
}

bool TCOptions::FindSongIndexByTreeItem(TreeItemHandle h, int &group, int &playList,
                                        int &song) const
{
    group = playList = song = -1;
    if (!h)
        return false;
    for (qsizetype g = 0; g < m_Groups.size(); ++g) {
        const QList<TCPlayList> &playLists = m_Groups.at(g).m_PlayLists;
        for (qsizetype p = 0; p < playLists.size(); ++p) {
            const QList<TCPlayListItem> &songs = playLists.at(p).m_Songs;
            for (qsizetype s = 0; s < songs.size(); ++s) {
                if (songs.at(s).m_hTreeItem == h) {
                    group = int(g);
                    playList = int(p);
                    song = int(s);
                    return true;
                }
            }
        }
    }
    return false;
}

// Gives an empty string for a null or unknown handle; a song is named by its m_strFileName.
QString TCOptions::NameByTreeItem(TreeItemHandle h) const
{
    if (!h)
        return {};
    // One walk in show order, so a group's item is tested before its playlists' and a
    // playlist's before its songs'.
    for (const TCPlayGroups &group : m_Groups) {
        if (group.m_hTreeItem == h)
            return group.m_strName;
        for (const TCPlayList &playList : group.m_PlayLists) {
            if (playList.m_hTreeItem == h)
                return playList.m_strName;
            for (const TCPlayListItem &song : playList.m_Songs) {
                if (song.m_hTreeItem == h)
                    return song.m_strFileName;
            }
        }
    }
    return {};
}

QString TCOptions::SongPathByTreeItem(TreeItemHandle h) const
{
    int g, p, s;
    if (!FindSongIndexByTreeItem(h, g, p, s))
        return {};
    return SongFilePath(m_Groups.at(g).m_PlayLists.at(p).m_Songs.at(s));
}

void TCOptions::BuildGroupNamesLists(QList<TCGroupNamesLists> &lists) const
{
    // The caller's list may be reused: resize drops surplus groups but keeps the remaining
    // entries, so each entry's playlist names are cleared before appending, or they would pile up.
    lists.resize(m_Groups.size());
    for (qsizetype g = 0; g < m_Groups.size(); ++g) {
        const TCPlayGroups &group = m_Groups.at(g);
        TCGroupNamesLists &names = lists[g];
        names.m_strGroupName = group.m_strName;
        names.m_PlayListNames.clear();
        for (const TCPlayList &playList : group.m_PlayLists)
            names.m_PlayListNames.append(playList.m_strName);
    }
}

// Overwrites all six colours, including any set individually. The dark values equal the member
// defaults and should stay in step with them. Rgb puts red lowest, so the amber (255, 191, 0) is
// stored as 0x00BFFF.
void TCOptions::SetWhiteOnBlack(bool on)
{
    m_bWhiteOnBlack = on;
    m_crBackground = on ? Rgb(0, 0, 0) : Rgb(255, 255, 255);
    m_crText = on ? Rgb(255, 255, 255) : Rgb(0, 0, 0);
    // The same meanings in shades that read on white: the bright green and amber of the dark
    // scheme vanish on a white background.
    m_crCurrentSong = on ? Rgb(0, 255, 0) : Rgb(0, 120, 0);
    m_crNextSong = on ? Rgb(255, 191, 0) : Rgb(170, 85, 0);
    m_crPreviousSong = on ? Rgb(255, 0, 0) : Rgb(190, 0, 0);
    m_crFailedSong = on ? Rgb(190, 130, 255) : Rgb(120, 0, 170);
}

// The latency is passed in at the time of the call, so changing m_nSongLatencySeconds requires
// calling this again.
void TCOptions::ComputeTotalTimes()
{
    for (TCPlayGroups &group : m_Groups)
        for (TCPlayList &playList : group.m_PlayLists)
            playList.ComputeTotalTime(m_nSongLatencySeconds);
}
