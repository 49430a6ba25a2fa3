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
    // The show's line naming this group's list file, kept while that file did not load so
    // that a save writes it back as it was.
    QString m_strListLine;

    TCPlayGroups();

    int FindPlayListByName(const QString &name) const; // case ignored; -1 when none

    // Group list file reading (.gdkgl).
    bool LoadGroupListFile(const QString &path);
};
