#pragma once

// The guard against double starts: remembers which song started last and when, so that a
// second play command for the same song within the guard time (a bouncing pedal, a double
// tap) can be told apart from a real restart. The song is the current one of g_Options: its
// group, playlist, index and path. UI thread only.

#include <QString>
#include <functional>

class TCStartGuard
{
public:
    // Monotonic milliseconds; tests pass a clock of their own.
    using Clock = std::function<qint64()>;

    explicit TCStartGuard(Clock clock = {});

    // The current song starts now.
    void Started();
    // Milliseconds since the current song last started, or -1 when it is not the song that
    // started last.
    qint64 SinceStartOfCurrentSong() const;
    // Whether a play of the current song now lies within `guardMs` of its start; never
    // with a guard of 0 or less.
    bool Guards(int guardMs) const;

private:
    struct Song
    {
        int group = -1;
        int playList = -1;
        int song = -1;
        QString path;
        bool operator==(const Song &) const = default;
    };
    static Song CurrentSong();

    Clock m_clock;
    Song m_last;
    qint64 m_nStartedMs = -1;
};
