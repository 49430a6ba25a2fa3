#pragma once

#include "model/TCPlayList.h"

#include <QList>
#include <QString>

// One group of playlists.
struct TCPlayGroups {
    QString m_strName;
    QString m_strFolder;
    QString m_strExtension; // "gdkgl" by default
    TreeItemHandle m_hTreeItem = nullptr;
    QList<TCPlayList> m_PlayLists;

    TCPlayGroups();

    int FindPlayListByName(const QString &name) const; // case ignored; -1 when none

    // Group list file reading (.gdkgl).
    bool LoadGroupListFile(const QString &path);
};
