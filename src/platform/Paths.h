#pragma once

// The path rules that let shows move between machines.

#include <QString>

// True for the characters that split a path: "/", "\" and ">".
bool IsPathSeparator(QChar c);

// The path as the file system takes it: every "\" becomes "/". Nothing else is
// expanded or resolved (no shell, no globbing, no "~").
QString NativePath(const QString &path);
