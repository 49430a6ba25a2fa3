#include "playback/TCFadeController.h"

#include "model/TextHelpers.h"
#include "platform/MediaPlayer.h"
#include "playback/PlaybackHost.h"
#include "playback/TCPlayback.h"

TCFadeController::TCFadeController(TCPlayback &playback, PlaybackHost &host, Clock clock)
    : m_playback(playback), m_host(host), m_clock(clock ? std::move(clock) : Clock(MonotonicMs))
{
    m_timer.setInterval(kStepMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TCFadeController::Step);
}

TCFadeController::~TCFadeController() = default;

MediaPlayer *TCFadeController::Player() const
{
    return m_host.Player();
}

void TCFadeController::SetGain(double gain)
{
    m_dGain = gain;
    if (MediaPlayer *player = Player())
        player->setFadeGain(gain);
}

void TCFadeController::FadeOutAndStop(int fadeMs)
{
    MediaPlayer *player = Player();
    if (m_bFading || !player || !m_playback.m_bPlaying || fadeMs <= 0) {
        StopNow();
        return;
    }
    m_bFading = true;
    m_nFadeMs = fadeMs;
    m_nPlayedMs = 0;
    m_nLastStepMs = m_clock();
    m_dLastPosition = player->position();
    m_timer.start();
}

void TCFadeController::StopNow()
{
    m_bFading = false;
    m_timer.stop();
    // Silent first, then the gain comes back: the player is stopped by then.
    m_playback.Stop();
    SetGain(1.0);
}

void TCFadeController::Cancel()
{
    if (!m_bFading)
        return;
    m_bFading = false;
    m_timer.stop();
    SetGain(1.0);
}

void TCFadeController::Step()
{
    if (!m_bFading)
        return;
    MediaPlayer *player = Player();
    // The song ended, or was stopped, while it faded; or measuring took the player over,
    // and a stop at the end of the fade would cut that short.
    if (!player || !m_playback.m_bPlaying || m_playback.m_bMeasuringSongTimes) {
        Cancel();
        return;
    }
    const qint64 now = m_clock();
    const double position = player->position();
    // A paused song does not move, and its fade holds with it.
    if (position != m_dLastPosition)
        m_nPlayedMs += now - m_nLastStepMs;
    m_nLastStepMs = now;
    m_dLastPosition = position;
    if (m_nPlayedMs >= m_nFadeMs) {
        StopNow();
        return;
    }
    SetGain(1.0 - double(m_nPlayedMs) / m_nFadeMs);
}
