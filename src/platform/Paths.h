#pragma once

// The path rules that let shows move between machines.

#include <QString>
#include <QStringView>

// True for the characters that split a path: "/", "\" and ">". Inline: path readers test
// every character of thousands of names.
inline bool IsPathSeparator(QChar c)
{
    return c == u'/' || c == u'\\' || c == u'>';
}

// The path as the file system takes it: every "\" becomes "/". Nothing else is
// expanded or resolved (no shell, no globbing, no "~").
QString NativePath(const QString &path);

// Rooted ("/x", "\x") or naming a drive ("C:\x", "C:x").
bool IsAbsolutePath(QStringView path);

// A path read from a file counts from that file's folder: a relative path (with or
// without a leading "./" or ".\") is joined to `baseFolder`, which ends in a separator or
// is empty; an absolute one stands. Only a leading marker is taken off: ".." and "./"
// further on are left for the file system.
QString ResolvePath(const QString &path, const QString &baseFolder);
// The same for a path that is not a string yet: one string is made, the resolved one.
QString ResolvePath(QStringView path, const QString &baseFolder);
// The same into `result`, whose room is kept: for readers that resolve a path for every song.
void ResolvePathInto(QString &result, QStringView path, const QString &baseFolder);
