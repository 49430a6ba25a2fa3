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
