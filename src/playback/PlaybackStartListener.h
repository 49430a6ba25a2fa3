#pragma once

// Told by TCPlayback about song starts, so that what guards a start (the double-start
// guard, a running fade) needs no more than this from it. Not owned by TCPlayback; must
// outlive it or be unset first. UI thread only.
class PlaybackStartListener
{
public:
    virtual ~PlaybackStartListener() = default;

    // Asked when a play command (from a key, a menu, a pedal or the tree) is about to start
    // the current song; false drops the command.
    virtual bool AllowPlayCommand() = 0;
    // The player is about to start the current song, whoever asked: a command or the engine
    // moving on.
    virtual void SongStarting() = 0;
};
