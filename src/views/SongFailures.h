#pragma once

// The media files that would not play in this run (they exist, but the player gave up on
// them), so that the playlist can mark them like missing files. Paths as the player was
// given them. Kept until the program ends; UI thread only.

#include <QString>

class SongFailures
{
public:
    // True when the path was not marked before.
    static bool Mark(const QString &path);
    static void Forget(const QString &path);
    static bool Contains(const QString &path);
    static void Clear();
};
