/*
 * Paths are handled purely as text, without touching the disk; ResolvePath keeps separators as
 * spelled, and only NativePath converts them.
 */
#include "platform/Paths.h"

bool IsPathSeparator(QChar c)
{
    return c == u'/' || c == u'\\' || c == u'>';
}

QString NativePath(const QString &path)
{
    QString native = path;
    native.replace(u'\\', u'/');
    return native;
}

bool IsAbsolutePath(const QString &path)
{
    // front() below requires a non-empty string.
    if (path.isEmpty())
        return false;
    if (path.front() == u'/' || path.front() == u'\\')
        return true;
    return path.size() >= 2 && path[1] == u':' && path[0].isLetter();
}

QString ResolvePath(const QString &path, const QString &baseFolder)
{
    if (path.startsWith(QLatin1String("./")) || path.startsWith(QLatin1String(".\\")))
        return baseFolder + path.mid(2);
    if (IsAbsolutePath(path))
        return path;
    // With base "/set/", "a.mp3" becomes "/set/a.mp3", and an empty path yields the folder itself.
    return baseFolder + path;
}
