/*
 * Pairs the identity of the last started song with a clock reading; selecting another song
 * therefore lifts the guard at once, without any reset.
 */
#include "playback/TCStartGuard.h"

#include "model/TCOptions.h"
#include "model/TextHelpers.h"

TCStartGuard::TCStartGuard(Clock clock) : m_clock(clock ? std::move(clock) : Clock(MonotonicMs))
{
}

TCStartGuard::Song TCStartGuard::CurrentSong()
{
    Song song;
    song.group = g_Options.m_nCurrentGroup;
    song.playList = g_Options.m_nCurrentPlayList;
    song.song = g_Options.CurrentSongIndex();
    if (g_Options.IsValidSongIndex(song.song)) {
        const TCPlayListItem &item = g_Options.CurrentPlayList()->m_Songs.at(song.song);
        // With the path included, a different file at the same position counts as another song.
        song.path = item.m_strFolder + item.m_strFileName;
    }
    return song;
}

void TCStartGuard::Started()
{
    m_last = CurrentSong();
    m_nStartedMs = m_clock();
}

qint64 TCStartGuard::SinceStartOfCurrentSong() const
{
    if (m_nStartedMs < 0 || !(CurrentSong() == m_last))
        return -1;
    return m_clock() - m_nStartedMs;
}

bool TCStartGuard::Guards(int guardMs) const
{
    if (guardMs <= 0)
        return false;
    const qint64 since = SinceStartOfCurrentSong();
    // With a guard of 500, a play after 499 ms is guarded and one after 500 ms is not.
    return since >= 0 && since < guardMs;
}
