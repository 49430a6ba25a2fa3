#pragma once

// What the playback logic needs from the rest of the window. The document implements
// it over the real view, frame and player pane; tests implement it over fakes.

#include <QString>

class MediaPlayer;
struct TCPlayListItem;

class PlaybackHost
{
public:
    virtual ~PlaybackHost() = default;

    // The player, or null while the player pane does not exist or has no player.
    virtual MediaPlayer *Player() = 0;
    // The player if it has been made already; never makes one (a player not yet made plays
    // nothing, and making it waits for GStreamer to start).
    virtual MediaPlayer *PlayerIfMade() { return Player(); }

    // Playlist view and document operations.
    virtual void SetRowTexts(int row, const TCPlayListItem &song) = 0;
    virtual void SetSongTimeCell(int row, const QString &text) = 0;
    virtual void RefreshPlayMarks() = 0;
    virtual void ShowPlaylist(int group, int playList) = 0;
    virtual void FocusPlaylistView() = 0;

    // The repeat marks live in the frame's two time controls.
    virtual int GetRepeatStartTime() = 0;
    virtual int GetRepeatEndTime() = 0;
    virtual void SetRepeatStartTime(int seconds) = 0;
    virtual void SetRepeatEndTime(int seconds) = 0;

    // The enter-text prompt: true on OK, with `text` holding the answer.
    virtual bool PromptText(int mode, const QString &line1, const QString &line2,
                            QString &text) = 0;

    // The properties pane's latency item shows what was typed.
    virtual void SetLatencyPropertyText(const QString &text) = 0;

    // Stored data of the show changed (a song time): the document asks to save it.
    virtual void MarkModified() = 0;
};
