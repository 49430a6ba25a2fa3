/*
 * Simulates a player in memory: load() looks up the registered file, then the load delay, seeks
 * and playback run on millisecond counters. advance() spends the time, on a preparation and a load
 * first, then on the position. finishLoading() decides between Ready and Failed, and endOfMedia()
 * handles an end reached by the clock or by a seek. It only flags that end, and advance() passes
 * it to the listener.
 */
#include "playback/FakeMediaPlayer.h"

#include <cmath>

void FakeMediaPlayer::addFile(const QString &path, double duration_s)
{
    // Negative lengths become 0, an unknown length; 2.5 s is kept as 2500 ms. Registering a path
    // again replaces its entry.
    m_files.insert(path, {Kind::Playable, qint64(std::llround(std::max(0.0, duration_s) * 1000))});
}

void FakeMediaPlayer::addMissing(const QString &path)
{
    m_files.insert(path, {Kind::Missing, 0});
}

void FakeMediaPlayer::addCorrupt(const QString &path)
{
    m_files.insert(path, {Kind::Corrupt, 0});
}

QStringList FakeMediaPlayer::loads() const
{
    QStringList paths;
    for (const QString &call : m_calls)
        if (call.startsWith(QLatin1String("load ")))
            paths.append(call.mid(5));
    return paths;
}

// clearCalls() does not empty this list, so it covers the player's whole life.
QList<int> FakeMediaPlayer::volumes() const
{
    return m_volumes;
}

int FakeMediaPlayer::playCount() const
{
    return int(m_calls.count(QStringLiteral("play")));
}

void FakeMediaPlayer::advance(int ms)
{
    advanceClock(ms);
    // The end reaches the listener from the "event loop", never inside a call.
    if (m_endToReport) {
        // Cleared before the listener runs, since the listener may load or seek and so cause
        // another end to report.
        m_endToReport = false;
        notifyEnded();
    }
}

void FakeMediaPlayer::advanceClock(int ms)
{
    qint64 left_ms = std::max(0, ms);
    if (!m_preparedPath.isEmpty())
        m_prepareLeft_ms = std::max<qint64>(0, m_prepareLeft_ms - left_ms);
    if (m_media == Media::Loading) {
        // Loading uses up the time first and playback gets the rest: with 300 ms left to load,
        // advance(500) moves a playing file by 200 ms. The preparation above runs alongside and
        // takes nothing from either.
        const qint64 spent_ms = std::min(left_ms, m_loadLeft_ms);
        m_loadLeft_ms -= spent_ms;
        left_ms -= spent_ms;
        if (m_loadLeft_ms == 0)
            finishLoading();
    }
    // Checked after finishLoading(), which may have failed the load or ended the file through a
    // pending seek.
    if (m_media != Media::Ready || m_state != State::Playing)
        return;
    m_position_ms += left_ms;
    if (m_file.duration_ms > 0 && m_position_ms >= m_file.duration_ms)
        endOfMedia();
}

int FakeMediaPlayer::load(const QString &path)
{
    m_calls.append(QStringLiteral("load ") + path);
    m_url = path;
    m_state = State::Stopped;
    m_position_ms = 0;
    m_pendingSeek_ms = -1;
    m_ended = false;
    m_error = Error::None;
    // Worked out before the prepared path is cleared, because each load uses up the preparation,
    // whichever path it takes. A preparation still running counts for nothing: the load then waits
    // the full delay.
    m_lastLoadPrepared = !path.isEmpty() && path == m_preparedPath && m_prepareLeft_ms == 0 &&
                         fileAt(path).kind == Kind::Playable && !m_playerBroken;
    m_preparedPath.clear();
    if (path.isEmpty()) {
        m_media = Media::None;
        return 0;
    }
    m_file = fileAt(path);
    m_media = Media::Loading;
    m_loadLeft_ms = m_lastLoadPrepared ? 0 : m_loadDelay_ms;
    if (m_loadLeft_ms == 0)
        finishLoading();
    return 0;
}

int FakeMediaPlayer::duration() const
{
    switch (m_media) {
    case Media::None:
    case Media::Failed:
        return -1;
    case Media::Loading:
        return 0;
    case Media::Ready:
        break;
    }
    return wholeSeconds(m_file.duration_ms / 1000.0);
}

int FakeMediaPlayer::play()
{
    m_calls.append(QStringLiteral("play"));
    if (m_media == Media::None || m_media == Media::Failed)
        return -1;
    m_state = State::Playing;
    m_ended = false;
    return 0;
}

void FakeMediaPlayer::pause()
{
    m_calls.append(QStringLiteral("pause"));
    if (m_state == State::Playing)
        m_state = State::Paused;
}

void FakeMediaPlayer::stop()
{
    m_calls.append(QStringLiteral("stop"));
    m_state = State::Stopped;
    m_pendingSeek_ms = -1;
    m_position_ms = 0;
}

void FakeMediaPlayer::setPosition(double seconds)
{
    m_calls.append(QStringLiteral("setPosition %1").arg(seconds));
    if (m_state == State::Stopped)
        return;
    // Capped at 1e7 s, so the product is at most 1e10 ms and fits; negative values and NaN become
    // 0.
    const qint64 target_ms =
        seconds > 0.0 ? qint64(std::llround(std::min(seconds, 1e7) * 1000)) : 0;
    if (m_media == Media::Loading) {
        m_pendingSeek_ms = target_ms; // the real player seeks once the file is open
        return;
    }
    seekTo(target_ms);
}

void FakeMediaPlayer::seekTo(qint64 position_ms)
{
    m_position_ms = position_ms;
    if (m_file.duration_ms > 0 && m_position_ms >= m_file.duration_ms)
        endOfMedia();
}

void FakeMediaPlayer::setVolume(int volume)
{
    m_calls.append(QStringLiteral("setVolume %1").arg(volume));
    m_volumes.append(volume);
    m_volume = clampVolume(volume);
}

void FakeMediaPlayer::prepare(const QString &path)
{
    m_calls.append(QStringLiteral("prepare ") + path);
    if (path.isEmpty() || path == m_preparedPath)
        return;
    m_preparedPath = path;
    m_prepareLeft_ms = m_loadDelay_ms;
}

void FakeMediaPlayer::finishLoading()
{
    if (m_playerBroken) {
        m_media = Media::Failed;
        m_error = Error::PlayerBroken;
    } else if (m_file.kind != Kind::Playable) {
        m_media = Media::Failed;
        m_error = Error::FileCannotPlay;
    } else {
        m_media = Media::Ready;
        // -1 means no seek is waiting, so 0 is a real target.
        if (m_pendingSeek_ms >= 0 && m_state != State::Stopped)
            seekTo(m_pendingSeek_ms);
        m_pendingSeek_ms = -1;
        return;
    }
    m_pendingSeek_ms = -1;
    m_state = State::Stopped;
    m_position_ms = 0;
}

void FakeMediaPlayer::endOfMedia()
{
    m_state = State::Stopped;
    m_position_ms = 0;
    m_ended = true;
    m_endToReport = true;
}
