#pragma once

// The player operations of the program: each goes through g_pPlayerPane and its player and,
// while there is no pane or no player, does nothing and returns the failure value given.
// UI thread only.

#include <QString>

class MediaPlayer;

// The player pane's player, or nullptr.
MediaPlayer *PanePlayer();

// Makes `path` the player's media and stops at once, so that loading never leaves the player
// playing. "\" separators become "/" on the way (the URL then reads back in that form).
// Returns the load status; 0 with no player.
int LoadMediaFile(const QString &path);
int LoadMediaFile(MediaPlayer &player, const QString &path);

QString GetMediaUrl();  // empty with no player
int GetMediaDuration(); // whole seconds, 0 while unknown; -1 with no media or no player
int PlayMedia();        // 0 when playback started; -1 with no player
void StopMedia();
void PauseMedia();
double GetMediaPosition(); // 0.0 with no player
void SetMediaPosition(double seconds);
int GetMediaVolume(); // 0..100; -1 with no player
void SetMediaVolume(int volume);
