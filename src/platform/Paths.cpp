#include "platform/Paths.h"

namespace {

// The path without a leading "./" or ".\", else the whole path.
QStringView WithoutDotMarker(QStringView path)
{
    if (path.startsWith(u"./") || path.startsWith(u".\\"))
        return path.sliced(2);
    return path;
}

QString Joined(const QString &folder, QStringView path)
{
    QString joined;
    joined.reserve(folder.size() + path.size());
    joined.append(folder);
    joined.append(path);
    return joined;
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

QString ResolvePath(const QString &path, const QString &baseFolder)
{
    if (path.startsWith(QLatin1String("./")) || path.startsWith(QLatin1String(".\\")))
        return baseFolder + path.mid(2);
    if (IsAbsolutePath(path))
        return path;
    return baseFolder + path;
}

// A path with a leading "./" or ".\" is never absolute, so the order of the tests is free.
QString ResolvePath(QStringView path, const QString &baseFolder)
{
    if (IsAbsolutePath(path))
        return path.toString();
    return Joined(baseFolder, WithoutDotMarker(path));
}

void ResolvePathInto(QString &result, QStringView path, const QString &baseFolder)
{
    const bool absolute = IsAbsolutePath(path);
    result.resize(0); // keeps the room
    if (!absolute)
        result.append(QStringView(baseFolder));
    result.append(absolute ? path : WithoutDotMarker(path));
}
