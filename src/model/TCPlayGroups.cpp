/*
 * Gives a new group its default list extension and finds its playlists by name; of equal names,
 * the first wins.
 */
#include "model/TCPlayGroups.h"

#include "res/StringIds.h"
#include "res/StringTable.h"

TCPlayGroups::TCPlayGroups() : m_strExtension(LoadString(Ids::GroupListExtension))
{
}

int TCPlayGroups::FindPlayListByName(const QString &name) const
{
    for (qsizetype i = 0; i < m_PlayLists.size(); ++i) {
        if (m_PlayLists.at(i).m_strName.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}
