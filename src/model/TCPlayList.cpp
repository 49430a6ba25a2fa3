/*
 * Works out a playlist's total time and applies one folder or extension to all its songs,
 * refreshing each song's file status.
 */
#include "model/TCPlayList.h"

#include "model/TextHelpers.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <cstdint>

TCPlayList::TCPlayList() : m_strExtension(LoadString(Ids::PlayListExtension))
{
}

void TCPlayList::ComputeTotalTime(int latencySeconds)
{
    if (m_Songs.isEmpty())
        return;
    // The latency lies between songs, not after the last one. The sum wraps in 32
    // bits instead of overflowing.
    std::uint32_t total = 0;
    // Three songs of 03:00 with a latency of 5 add up to 555; taking one latency back leaves 550,
    // shown as 09:10.
    for (const TCPlayListItem &song : m_Songs)
        total += std::uint32_t(ParseTime(song.m_strSongTime)) + std::uint32_t(latencySeconds);
    total -= std::uint32_t(latencySeconds);
    m_strTotalTime = FormatSeconds(static_cast<int>(total));
}

void TCPlayList::SetSongsFolder(const QString &folder)
{
    for (TCPlayListItem &song : m_Songs) {
        song.m_strFolder = folder;
        CheckSongFile(song, SongFilePath(song));
    }
}

void TCPlayList::SetSongsExtension(const QString &fileNameOrPath)
{
    const QString extension = ExtensionOf(fileNameOrPath);
    for (TCPlayListItem &song : m_Songs) {
        song.m_strFileName = ChangeExtension(song.m_strFileName, extension);
        song.m_strExtension = extension;
        // The path is built from the new file name, so the check has to follow the rename.
        CheckSongFile(song, SongFilePath(song));
    }
}
