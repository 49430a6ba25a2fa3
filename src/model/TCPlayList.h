#pragma once

#include "model/TCPlayListItem.h"

#include <QList>
#include <QString>

// One playlist (set list): songs in playing order.
struct TCPlayList {
    QString m_strName;
    QString m_strFolder;
    QString m_strExtension; // "gdkpl" by default
    QString m_strTotalTime;
    int m_nCurrentSong = 0;
    TreeItemHandle m_hTreeItem = nullptr;
    int m_bUseFolderForAll = 0;
    int m_bUseExtensionForAll = 0;
    QList<TCPlayListItem> m_Songs;
    bool m_bLoadFailed = false; // its playlist file was named but could not be read

    TCPlayList();

    // Sum of song times plus `latencySeconds` between songs; unchanged when empty.
    void ComputeTotalTime(int latencySeconds);
    void SetSongsFolder(const QString &folder);
    void SetSongsExtension(const QString &fileNameOrPath);

    // Playlist file reading (.gdkpl).
    bool LoadPlayListFile(const QString &path);
    QString ParsePlayListLine(int songIndex, const QString &line);
};
