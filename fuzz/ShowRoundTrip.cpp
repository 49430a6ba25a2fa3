#include "ShowRoundTrip.h"

#include "FuzzSupport.h"
#include "model/TCOptions.h"

#include <QFile>
#include <QSet>
#include <memory>

namespace {

// The show as the single-file layout holds it, one text per group, playlist and song.
QStringList Saveable(const TCOptions &show)
{
    QStringList items;
    for (const TCPlayGroups &group : show.m_Groups) {
        bool groupNamed = false;
        for (const TCPlayList &playList : group.m_PlayLists) {
            if (playList.m_Songs.isEmpty())
                continue;
            if (!groupNamed)
                items.append(QStringLiteral("group [%1]").arg(group.m_strName));
            groupNamed = true;
            items.append(QStringLiteral("  playlist [%1]").arg(playList.m_strName));
            for (const TCPlayListItem &song : playList.m_Songs) {
                items.append(QStringLiteral("    song [%1] time [%2] %3")
                                 .arg(song.FullPath(), song.m_strSongTime, song.m_strStatus));
            }
        }
    }
    return items;
}

// Control characters (NUL included) as escapes, so the report shows them.
QString Visible(const QString &text)
{
    QString visible;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            visible += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            visible += c;
    }
    return visible;
}

QString Difference(const QStringList &before, const QStringList &after)
{
    QString report;
    for (qsizetype i = 0; i < qMax(before.size(), after.size()); ++i) {
        const QString was = i < before.size() ? before[i] : QStringLiteral("(nothing)");
        const QString is = i < after.size() ? after[i] : QStringLiteral("(nothing)");
        if (was != is) {
            report += QStringLiteral("item %1\n  saved:    %2\n  read back: %3\n")
                          .arg(i)
                          .arg(Visible(was), Visible(is));
            break;
        }
    }
    return report;
}

// The single-file layout names each song's group and playlist, and its reader puts songs of
// one name together, ignoring case: two groups, or two playlists of one group, that share a
// name (a group list naming one file twice) are one after a save, by the format's own rule.
bool NamesAreDistinct(const TCOptions &show)
{
    QSet<QString> groups;
    for (const TCPlayGroups &group : show.m_Groups) {
        QSet<QString> playLists;
        for (const TCPlayList &playList : group.m_PlayLists) {
            if (playList.m_Songs.isEmpty())
                continue;
            const QString name = playList.m_strName.toCaseFolded();
            if (playLists.contains(name))
                return false;
            playLists.insert(name);
        }
        if (playLists.isEmpty())
            continue; // nothing of it is written as songs
        const QString name = group.m_strName.toCaseFolded();
        if (groups.contains(name))
            return false;
        groups.insert(name);
    }
    return true;
}

} // namespace

void CheckShowRoundTrip(TCOptions &show)
{
    if (!NamesAreDistinct(show))
        return;
    const QString saved = fuzzsupport::PathOf(QStringLiteral("saved.gdk"));
    QFile::remove(saved);
    QStringList lostNames;
    if (!show.SaveShowFile(saved, &lostNames) || !lostNames.isEmpty())
        return;
    auto reread = std::make_unique<TCOptions>();
    if (!reread->LoadShowFile(saved))
        fuzzsupport::Fail("a saved show reads back");
    const QStringList before = Saveable(show);
    const QStringList after = Saveable(*reread);
    if (before != after)
        fuzzsupport::Fail("a saved show reads back as it was", Difference(before, after));
}
