/*
 * Sets a new song's starting time and status and tests its media file.
 */
#include "model/TCPlayListItem.h"

#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "platform/Paths.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

TCPlayListItem::TCPlayListItem()
    : m_strSongTime(QStringLiteral("00:00")), m_strStatus(LoadString(Ids::Pending))
{
}

void CheckSongFile(TCPlayListItem &song, const QString &path)
{
    // FileExists really opens the file, so a folder or an unreadable file is also not found.
    song.m_strStatus = LoadString(FileExists(path) ? Ids::Found : Ids::NotFound);
}

QString SongFilePath(const TCPlayListItem &song)
{
    return ResolvePath(song.FullPath(), g_Options.m_strDocFolder);
}
