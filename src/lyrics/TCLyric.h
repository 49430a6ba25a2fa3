#pragma once

#include <QString>

// One timed lyric line, copied by value.
struct TCLyric
{
    static constexpr int kOpenEnd = 268435455; // 2^28 - 1: the line has no end

    QString text;       // as in the file after the time stamp, voice marker included
    int start = 0;      // milliseconds of play time
    int end = kOpenEnd; // milliseconds, exclusive
    int kind = 0;       // 0 plain, 1 "M:", 2 "F:", 3 "D:"

    bool operator==(const TCLyric &) const = default;
};
