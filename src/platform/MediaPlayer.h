#pragma once

#include <QString>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

// The player as the program sees it: one file at a time, driven by commands and polled by
// the playback engine's timer. The player host owns the one instance; GstMediaPlayer plays
// through GStreamer, FakeMediaPlayer stands in for it in engine tests.
//
// Every call comes from the UI thread and returns at once: loading, prerolling and errors
// complete asynchronously, and callers poll duration(), position() and error().
class MediaPlayer
{
public:
    enum class Error {
        None,
        FileCannotPlay, // the file is missing, unreadable, corrupt or has no usable codec
        PlayerBroken,   // the player itself failed (audio device, pipeline); the file may be fine
    };

    virtual ~MediaPlayer() = default;

    // Makes `path` the current media, stopped at 0.0; never leaves the player playing.
    // Clears error(). Returns 0, or -1 when the player could not even start opening it.
    virtual int load(const QString &path) = 0;
    // The path last given to load(), exactly as given, also when it failed.
    virtual QString url() const = 0;
    // -1 with no current media (nothing loaded, or it failed), 0 while the length is not
    // known yet, else whole seconds truncated. A known length below one second reads 1, so
    // that a very short file never looks as if its length were still unknown.
    virtual int duration() const = 0;

    // 0 when playback was started (or already runs), -1 with no current media.
    virtual int play() = 0;
    virtual void pause() = 0;
    // What the player is doing now: playing (also while a start is under way) or paused.
    // Both false while stopped, after the end of the media and with no current media.
    virtual bool isPlaying() const = 0;
    virtual bool isPaused() const = 0;
    // The current media has played to its end since the last load() or play(); a stop()
    // is not an end. Even a file too short for any poll to see it move ends this way.
    virtual bool hasEnded() const = 0;
    // Called each time the current media plays to its end, from the event loop and never
    // from inside a call on the player, so the listener may load and play the next file.
    void setEndListener(std::function<void()> listener) { m_endListener = std::move(listener); }

    // The audio output to play on: an id from AudioOutputs, or empty for the system default.
    // False, with the default in use, when that output is not present. Songs that wait for
    // play move to it at once; the one that plays or pauses keeps its output.
    virtual bool setAudioOutput(const QString &id) { return id.isEmpty(); }
    // The output in use: the chosen one's id, empty on the system default.
    virtual QString audioOutput() const { return {}; }
    // Called when the chosen output went away (unplugged, its server gone): the player has
    // moved to the system default, and what played goes on there from where it was. The
    // argument names the lost output. From the event loop, like the end listener.
    void setOutputLostListener(std::function<void(const QString &)> listener)
    {
        m_outputLostListener = std::move(listener);
    }
    // Back to the start; position() reads 0.0 again.
    virtual void stop() = 0;

    // Seconds from the start: exactly 0.0 until playback has moved, and again once stopped,
    // at the end of the media or after an error.
    virtual double position() const = 0;
    // Seeks while playing or paused (negative means 0; beyond the end ends the media).
    // Ignored while stopped, so a stopped player keeps reading 0.0.
    virtual void setPosition(double seconds) = 0;

    // 0..100. setVolume() takes any value and clamps it; volume() reads the clamped value,
    // so a step beyond 100 followed by a step down is heard at once.
    virtual int volume() const = 0;
    virtual void setVolume(int volume) = 0;
    // A gain of 0..1 on top of the volume, for fades: volume() and the volume setting stay
    // as they are, and the steps are as fine as the gain. 1 until changed.
    virtual void setFadeGain(double gain) = 0;

    // A hint that `path` is likely the next load: the player may preroll it out of sight, so
    // that load(path) followed by play() starts at once. Changes nothing visible: url(),
    // duration() and position() still describe the current media, which may go on playing.
    virtual void prepare(const QString &path) = 0;

    // Why the current media went away; None after a load until a failure shows.
    virtual Error error() const = 0;
    // The failure in the words of the component that failed (the audio output's own reason,
    // say); empty when there is none or nothing was said.
    virtual QString errorText() const { return {}; }

protected:
    static int wholeSeconds(double duration_s)
    {
        if (duration_s <= 0.0)
            return 0;
        return std::max(1, int(std::trunc(std::min(duration_s, double(INT_MAX)))));
    }
    static int clampVolume(int volume) { return std::clamp(volume, 0, 100); }
    void notifyEnded() const
    {
        if (m_endListener)
            m_endListener();
    }
    void notifyOutputLost(const QString &name) const
    {
        if (m_outputLostListener)
            m_outputLostListener(name);
    }

private:
    std::function<void()> m_endListener;
    std::function<void(const QString &)> m_outputLostListener;
};
