#pragma once

#include <QString>
#include <QStringList>

// Flat snapshot of one group's name and its playlists' names.
struct TCGroupNamesLists {
    QString m_strGroupName;
    QStringList m_PlayListNames;
};
