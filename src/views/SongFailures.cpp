/*
 * Keeps one process-wide set of paths, each reduced to a common form by Key on entry and on
 * lookup, so both spellings of a path meet.
 */
#include "views/SongFailures.h"

#include <QSet>

namespace {

// Separators are compared as "/", since the player is handed paths with "\" turned.
QString Key(const QString &path)
{
    QString key = path;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key;
}

// Built on first use, so it does not depend on static initialisation order.
QSet<QString> &Failed()
{
    static QSet<QString> failed;
    return failed;
}

} // namespace

bool SongFailures::Mark(const QString &path)
{
    if (path.isEmpty() || Failed().contains(Key(path)))
        return false;
    Failed().insert(Key(path));
    return true;
}

void SongFailures::Forget(const QString &path)
{
    Failed().remove(Key(path));
}

bool SongFailures::Contains(const QString &path)
{
    return !Failed().isEmpty() && Failed().contains(Key(path));
}

void SongFailures::Clear()
{
    Failed().clear();
}
