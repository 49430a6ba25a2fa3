#pragma once

// A playback host with no window behind it: every call does nothing and the player is the one
// the test sets. Tests override what they watch.

#include "playback/PlaybackHost.h"

#include <QString>

class QuietPlaybackHost : public PlaybackHost
{
public:
    MediaPlayer *Player() override { return player; }
    void SetRowTexts(int, const TCPlayListItem &) override {}
    void SetSongTimeCell(int, const QString &) override {}
    void RefreshPlayMarks() override {}
    void ShowPlaylist(int, int) override {}
    void FocusPlaylistView() override {}
    int GetRepeatStartTime() override { return 0; }
    int GetRepeatEndTime() override { return 0; }
    void SetRepeatStartTime(int) override {}
    void SetRepeatEndTime(int) override {}
    bool PromptText(int, const QString &, const QString &, QString &) override { return false; }
    void SetLatencyPropertyText(const QString &) override {}
    void MarkModified() override {}

    MediaPlayer *player = nullptr;
};
