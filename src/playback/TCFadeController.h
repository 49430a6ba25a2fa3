#pragma once

// "Fade Out and Stop": the playing song fades to silence over the fade time, then stops
// exactly as the Stop command stops it. The fade is the player's fade gain (a factor on top
// of the volume), set every 10 ms from the time the song has played since the fade began, so
// the steps are far below hearing, the volume setting is never touched, and a paused song
// holds its level until it continues. A fade ends when the song ends or another start comes
// (Cancel), and the gain is back at 1 whenever no fade runs.
//
// Not owning: the playback and the host must outlive it. UI thread only.

#include <QObject>
#include <QTimer>
#include <functional>

class MediaPlayer;
class PlaybackHost;
class TCPlayback;

class TCFadeController : public QObject
{
    Q_OBJECT

public:
    // Monotonic milliseconds; tests pass a clock of their own.
    using Clock = std::function<qint64()>;
    static constexpr int kStepMs = 10;

    TCFadeController(TCPlayback &playback, PlaybackHost &host, Clock clock = {});
    ~TCFadeController() override;

    bool IsFading() const { return m_bFading; }
    // The gain of the fade so far: 1 without a fade.
    double Gain() const { return m_dGain; }

    // The command: fades the playing song over `fadeMs`. During a fade, with nothing
    // playing, or with a fade time of 0 or less it stops at once.
    void FadeOutAndStop(int fadeMs);
    // Stops as the Stop command does and ends any fade.
    void StopNow();
    // Ends a fade without stopping; the gain goes back to 1.
    void Cancel();
    // One step of the fade; the timer calls it every kStepMs.
    void Step();

private:
    MediaPlayer *Player() const;
    void SetGain(double gain);

    TCPlayback &m_playback;
    PlaybackHost &m_host;
    Clock m_clock;
    QTimer m_timer;
    bool m_bFading = false;
    double m_dGain = 1.0;
    int m_nFadeMs = 0;
    // Time the song has played since the fade began; it grows only while the position moves.
    qint64 m_nPlayedMs = 0;
    qint64 m_nLastStepMs = 0;
    double m_dLastPosition = 0.0;
};
