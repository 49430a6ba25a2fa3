#pragma once

#include "platform/MediaPlayer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A MediaPlayer with a virtual clock, for tests of the code that drives the player. Files
// are registered with their lengths (or as missing or corrupt); nothing touches the disk and
// time moves only through advance(). It keeps the same contract as the GStreamer backend:
// the length is known (or the failure shows) only once the load delay has passed, the
// position reads exactly 0.0 until playback moves and again once the media ended or stopped.
// Every call is recorded for assertions. UI thread only, like any player.
class FakeMediaPlayer final : public MediaPlayer
{
public:
    // A playable file of that length; 0 means one whose length never becomes known (it
    // plays on until stopped).
    void addFile(const QString &path, double duration_s);
    // Files that fail once loaded: missing (also any path never registered) or corrupt.
    void addMissing(const QString &path);
    void addCorrupt(const QString &path);
    // Virtual time between load() (or prepare()) and the length or failure showing; 0 (the
    // default) makes both known at once.
    void setLoadDelay(int ms) { m_loadDelay_ms = ms; }
    // Every following load fails as PlayerBroken (the player's own trouble, not the file's).
    void setPlayerBroken(bool broken) { m_playerBroken = broken; }

    // Moves the virtual clock: a pending load completes, then a playing file moves on and,
    // at its end, stops at 0.0 and tells the end listener (at once: the test is the event
    // loop here).
    void advance(int ms);

    // Each call in order: "load <path>", "play", "pause", "stop", "setPosition <s>",
    // "setVolume <v>", "prepare <path>".
    QStringList calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    QStringList loads() const;
    QList<int> volumes() const; // the values passed to setVolume, unclamped
    int playCount() const;
    // The last load took a file that prepare() had made ready.
    bool lastLoadWasPrepared() const { return m_lastLoadPrepared; }

    int load(const QString &path) override;
    QString url() const override { return m_url; }
    int duration() const override;
    int play() override;
    void pause() override;
    void stop() override;
    double position() const override { return m_position_ms / 1000.0; }
    void setPosition(double seconds) override;
    int volume() const override { return m_volume; }
    void setVolume(int volume) override;
    void setFadeGain(double gain) override { m_fadeGains.append(m_fadeGain = gain); }
    double fadeGain() const { return m_fadeGain; }
    QList<double> fadeGains() const { return m_fadeGains; } // every value set, in order
    void prepare(const QString &path) override;
    bool isPlaying() const override { return m_state == State::Playing; }
    bool isPaused() const override { return m_state == State::Paused; }
    bool hasEnded() const override { return m_ended; }
    Error error() const override { return m_error; }
    QString errorText() const override
    {
        return m_error == Error::PlayerBroken ? QStringLiteral("Audio device unavailable")
                                              : QString();
    }

private:
    enum class Kind { Playable, Missing, Corrupt };
    enum class Media { None, Loading, Ready, Failed };
    enum class State { Stopped, Playing, Paused };
    struct File
    {
        Kind kind = Kind::Missing;
        qint64 duration_ms = 0;
    };

    File fileAt(const QString &path) const { return m_files.value(path); }
    void advanceClock(int ms);
    void finishLoading();
    void seekTo(qint64 position_ms);
    void endOfMedia();

    QHash<QString, File> m_files;
    int m_loadDelay_ms = 0;
    bool m_playerBroken = false;

    QString m_url;
    File m_file;
    Media m_media = Media::None;
    State m_state = State::Stopped;
    Error m_error = Error::None;
    qint64 m_loadLeft_ms = 0;
    qint64 m_position_ms = 0;
    qint64 m_pendingSeek_ms = -1;
    int m_volume = 100;
    bool m_ended = false;
    bool m_endToReport = false;

    QString m_preparedPath;
    qint64 m_prepareLeft_ms = 0;
    bool m_lastLoadPrepared = false;

    QStringList m_calls;
    QList<int> m_volumes;
    double m_fadeGain = 1.0;
    QList<double> m_fadeGains;
};
