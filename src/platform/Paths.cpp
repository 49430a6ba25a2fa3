#include "platform/Paths.h"

namespace {

// The path without a leading "./" or ".\", else the whole path.
QStringView WithoutDotMarker(QStringView path)
{
    if (path.startsWith(u"./") || path.startsWith(u".\\"))
        return path.sliced(2);
    return path;
}

} // namespace

QString NativePath(const QString &path)
{
    QString native = path;
    native.replace(u'\\', u'/');
    return native;
}

bool IsAbsolutePath(QStringView path)
{
    if (path.isEmpty())
        return false;
    if (path.front() == u'/' || path.front() == u'\\')
        return true;
    return path.size() >= 2 && path[1] == u':' && path[0].isLetter();
}

// An absolute path stands as it is, shared rather than copied.
QString ResolvePath(const QString &path, const QString &baseFolder)
{
    return IsAbsolutePath(path) ? path : ResolvePath(QStringView(path), baseFolder);
}

QString ResolvePath(QStringView path, const QString &baseFolder)
{
    QString resolved;
    ResolvePathInto(resolved, path, baseFolder);
    return resolved;
}

// A path with a leading "./" or ".\" is never absolute, so the order of the tests is free.
void ResolvePathInto(QString &result, QStringView path, const QString &baseFolder)
{
    const bool absolute = IsAbsolutePath(path);
    result.resize(0); // keeps the room
    if (!absolute)
        result.append(QStringView(baseFolder));
    result.append(absolute ? path : WithoutDotMarker(path));
}
