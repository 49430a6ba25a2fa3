/*
 * Wraps the pane's player in free functions that fetch it through PanePlayer() on each call and
 * keep no pointer, so a pane that comes or goes between calls is noticed.
 */
#include "playback/PlayerOperations.h"

#include "platform/MediaPlayer.h"
#include "platform/Paths.h"
#include "playback/TCWMPPaneContainer.h"

MediaPlayer *PanePlayer()
{
    return g_pPlayerPane ? g_pPlayerPane->Player() : nullptr;
}

int LoadMediaFile(MediaPlayer &player, const QString &path)
{
    const int status = player.load(NativePath(path));
    // The load status is taken before this and returned unchanged; callers that want sound call
    // play() afterwards.
    player.stop();
    return status;
}

int LoadMediaFile(const QString &path)
{
    MediaPlayer *player = PanePlayer();
    return player ? LoadMediaFile(*player, path) : 0;
}

QString GetMediaUrl()
{
    const MediaPlayer *player = PanePlayer();
    return player ? player->url() : QString();
}

int GetMediaDuration()
{
    const MediaPlayer *player = PanePlayer();
    // -1 and not 0, which would mean a length still to come and keep a caller waiting.
    return player ? player->duration() : -1;
}

int PlayMedia()
{
    MediaPlayer *player = PanePlayer();
    return player ? player->play() : -1;
}

void StopMedia()
{
    if (MediaPlayer *player = PanePlayer())
        player->stop();
}

void PauseMedia()
{
    if (MediaPlayer *player = PanePlayer())
        player->pause();
}

double GetMediaPosition()
{
    const MediaPlayer *player = PanePlayer();
    return player ? player->position() : 0.0;
}

void SetMediaPosition(double seconds)
{
    if (MediaPlayer *player = PanePlayer())
        player->setPosition(seconds);
}

int GetMediaVolume()
{
    const MediaPlayer *player = PanePlayer();
    // -1 lies outside the volume range, so it cannot be taken for silence.
    return player ? player->volume() : -1;
}

void SetMediaVolume(int volume)
{
    if (MediaPlayer *player = PanePlayer())
        player->setVolume(volume);
}
