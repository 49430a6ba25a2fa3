#pragma once

// Which names the show can store. A double quote ends a name in the show files, and a group's
// name becomes a folder of the show, so names that break either are refused where they are
// typed.

#include <QString>

enum class NameKind { Group, PlayList, Song };

// Empty when the name can be stored; otherwise the reason, for the person who typed it.
QString NameRefusal(NameKind kind, const QString &name);
