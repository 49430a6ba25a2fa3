#pragma once

// The document's playback state and everything that drives the player: the playback
// commands, the engine tick, song times and the lyric display. Owned by the document; the
// host is not owned and must outlive it. The show and the options are read and written in
// g_Options, messages and lyrics go to the information pane (which ignores them while it does
// not exist). UI thread only.

#include <QString>
#include <QStringList>
#include <memory>

class MediaPlayer;
class PlaybackHost;
class PlaybackStartListener;
struct TCPlayListItem;

class TCPlayback
{
public:
    explicit TCPlayback(PlaybackHost &host);
    void SetStartListener(PlaybackStartListener *listener) { m_pStartListener = listener; }

    // Playback state, in the document's declaration order.
    bool m_bMeasuringSongTimes = false;
    bool m_bPaused = false;
    bool m_bCaptureSongTime = false;
    bool m_bMeasureAllSongs = true;
    bool m_bPlaying = false;
    bool m_bSongStarted = false;
    unsigned m_nMeasureCount = 0;
    unsigned m_nMeasureIndex = 0;
    int m_bMeasureLoadNext = 0;
    int m_nLastLyricIndex = -1;
    QStringList m_MeasureList;

    // Commands.
    void PlayCurrentSong();
    void Stop();
    void PauseContinue();
    void FastForward();
    void FastReverse();
    void NextSong();
    void PriorSong();
    void PriorPlaylist();
    bool NextPlaylist();
    void VolumeUp();
    void VolumeDown();
    void SetRepeatStart();
    void SetRepeatStop();
    void ClearRepeatMarks();
    void PromptSongLatency();
    void PromptFFFRTimeStep();
    void PromptVolumeStep();
    void ClearInformation();
    void Cancel(); // stops measuring and duration capture
    // Before another show replaces this one: whatever plays stops, and nothing of the old
    // show's playback (flags, marks, measuring) carries over into the new one.
    void StopForNewShow();

    // Engine.
    void OnPlaybackTick();
    // The player has played the current media to its end (its end listener).
    void OnMediaEnded();
    bool AdvanceAfterSongEnd();

    // Song times.
    void RefreshCurrentSongTime();
    void StartMeasuringSongTimes(bool all);
    void MeasureStep();
    void CaptureSongTimeStep();
    QString SetCurrentSongTime(int seconds);

    // Lyric display.
    void UpdateLyricDisplay(int seconds);

    // Hint the player to make the current song ready (also while another one plays), so that
    // the next Play starts at once. Call it wherever the current song changes.
    void PrepareCurrentSong();

private:
    MediaPlayer *Player() const;
    void PlaySong();
    void PrepareNextSong();
    bool AudioOutputFailed();
    void EndOfSong(bool failed);
    void ReportUnplayable();
    void StepSong(int delta);
    void StepVolume(int step);
    bool PromptNumber(int mode, int line1Id, int line2Id, int &option, int minimum, int maximum,
                      QString &entered);
    void StoreSongTime(TCPlayListItem &song, const QString &text);
    void FinishMeasuring();
    void MuteForMeasuring();
    void RestoreVolume();
    const TCPlayListItem *FindPlayingSong(const QString &url);

    PlaybackHost &m_host;
    PlaybackStartListener *m_pStartListener = nullptr;
    // Lets the player's end listener know that this object is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // The file the last song start played: the repeat marks belong to it.
    QString m_strMarkedSong;
    // The audio output's failure is written (once per failure, not on every tick).
    bool m_bOutputFailureReported = false;
    // Measuring plays every file it times; the output stays muted meanwhile and gets this
    // volume back when it ends.
    bool m_bMuted = false;
    int m_nMutedVolume = 100;
    // The playing song's file turned out unplayable and its message is written.
    bool m_bUnplayableReported = false;
    // While the engine moves on from an unplayable file: its name, so that the next song's
    // start (which clears the pane) writes the notice again.
    QString m_strSkippedFile;
    int m_nSkippedMessageId = 0;
    // Songs in a row that could not be played: auto play gives up after a whole show of them.
    int m_nUnplayableRun = 0;
    // Where the lyric display last found the player's url in the show (indices into
    // m_Groups); a hint only, checked on every use.
    struct SongPlace
    {
        int group = -1;
        int playList = -1;
        int song = -1;
    };
    QString m_strLastPlayingUrl;
    SongPlace m_LastPlayingPlace;
};
