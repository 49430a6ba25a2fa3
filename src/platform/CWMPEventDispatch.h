#pragma once

#include "platform/MediaPlayer.h"

#include <QString>
#include <QtGlobal>
#include <memory>

class QTimer;
struct _GstBus;
struct _GstElement;
struct _GstMessage;
struct _GError;
typedef struct _GstBus GstBus;
typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;
typedef struct _GError GError;

// Watches the bus of one GStreamer pipeline and boils its messages down to the few facts the
// backend acts on (prerolled, ended, failed, ...). It reports nothing to the program: only
// GstMediaPlayer listens, and keeps the player contract with what it hears.
//
// Created, called back and destroyed on the UI thread. The bus is read with gst_bus_add_watch
// on the default GLib main context, which Qt's event dispatcher runs on Linux; when Qt runs
// without GLib a short timer pops the bus instead. Every event carries the pipeline id given
// at construction so that the listener can drop events of a pipeline that is no longer its
// own. The listener may destroy this object from inside a callback.
class CWMPEventDispatch
{
public:
    enum class Event {
        AsyncDone,       // a state change or flushing seek completed (the first one: prerolled)
        DurationChanged, // ask the pipeline for its duration again
        EndOfMedia,
        ClockLost, // the clock went away while playing: choose a new one
        SeekDone,  // the worker finished a seek it was asked for (posted by postSeekDone)
        Failed,    // see the Error passed along
    };

    class Listener
    {
    public:
        // `reason` is the failing component's own message, for Failed only.
        virtual void busEvent(quint64 pipelineId, Event event, MediaPlayer::Error failure,
                              const QString &reason) = 0;

    protected:
        ~Listener() = default;
    };

    // Does not take ownership of `pipeline` (only a reference to its bus) or of `listener`.
    CWMPEventDispatch(GstElement *pipeline, quint64 pipelineId, Listener *listener);
    ~CWMPEventDispatch();
    CWMPEventDispatch(const CWMPEventDispatch &) = delete;
    CWMPEventDispatch &operator=(const CWMPEventDispatch &) = delete;

    // Object data set on a pipeline while its worker reopens the audio sink: the clock it
    // loses meanwhile is not news.
    static constexpr const char *kReopeningSink = "gigdeck-reopening-sink";

    // Sorts a pipeline error into "this file cannot play" and "the player is broken".
    static MediaPlayer::Error classify(const GError *error);

    // Posted by the pipeline's worker thread (any thread may call these): a seek has been
    // carried out, or a state change failed without an error message of its own.
    static void postSeekDone(GstElement *pipeline);
    static void postStateFailed(GstElement *pipeline);

private:
    static int onBusMessage(GstBus *bus, GstMessage *message, void *data);
    void pollBus();
    void handle(GstMessage *message);
    void report(Event event, MediaPlayer::Error failure = MediaPlayer::Error::None,
                const QString &reason = {});

    GstBus *m_bus = nullptr;
    quint64 m_pipelineId = 0;
    Listener *m_listener = nullptr;
    bool m_watching = false;
    std::unique_ptr<QTimer> m_poll;
    // Cleared by the destructor, so that a poll loop notices when a callback destroyed us.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
