#pragma once

#include "lyrics/TCLyricSet.h"
#include "model/TreeItemHandle.h"

#include <QString>

// One song of a playlist: a media file with its time, status and lyrics.
struct TCPlayListItem {
    QString m_strFileName;   // name with extension, no folder
    QString m_strFolder;     // ends in a separator; may be empty
    QString m_strExtension;  // without the dot, as written
    TCLyricSet m_Lyrics;
    int m_nPlayState = 0;    // 0 none, 1 next, 2 current, 3 previous
    TreeItemHandle m_hTreeItem = nullptr;
    QString m_strSongTime;   // "00:00" by default
    QString m_strStatus;     // "Pending", "Found" or "Not found"

    TCPlayListItem();

    QString FullPath() const { return m_strFolder + m_strFileName; }
};

// The path to open: a relative song path counts from the show file's folder.
QString SongFilePath(const TCPlayListItem &song);

// Sets the song's status to "Found" when `path` opens for reading, else "Not found".
void CheckSongFile(TCPlayListItem &song, const QString &path);
