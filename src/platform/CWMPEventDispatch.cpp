#include "platform/CWMPEventDispatch.h"

#include <gst/gst.h>

#include <QAbstractEventDispatcher>
#include <QTimer>
#include <QtDebug>

namespace {

constexpr const char *kSeekDoneName = "gigdeck-seek-done";
constexpr const char *kStateFailedName = "gigdeck-state-failed";
constexpr int kPollIntervalMs = 10;

// Qt on Linux normally runs the default GLib main context, which is where gst_bus_add_watch
// attaches; with QT_NO_GLIB (or another dispatcher) the watch would never fire.
bool qtRunsGLib()
{
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
}

// Runs on whichever thread posts. Keeps only what handle() reads, so that the dozens of
// state changes, tags and stream notices of a preroll never wake the UI thread.
GstBusSyncReply keepWhatMatters(GstBus *, GstMessage *message, gpointer pipeline)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_CLOCK_LOST:
        // Reopening the sink on purpose loses its clock while the pipeline is paused; the
        // start that follows picks a clock anyway.
        return g_object_get_data(G_OBJECT(pipeline), CWMPEventDispatch::kReopeningSink)
                   ? GST_BUS_DROP
                   : GST_BUS_PASS;
    case GST_MESSAGE_ASYNC_DONE:
    case GST_MESSAGE_DURATION_CHANGED:
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_APPLICATION:
        return GST_BUS_PASS;
    default:
        return GST_BUS_DROP;
    }
}

bool isApplicationMessage(GstMessage *message, const char *name)
{
    const GstStructure *s = gst_message_get_structure(message);
    return s && gst_structure_has_name(s, name);
}

} // namespace

CWMPEventDispatch::CWMPEventDispatch(GstElement *pipeline, quint64 pipelineId, Listener *listener)
    : m_bus(gst_element_get_bus(pipeline)), m_pipelineId(pipelineId), m_listener(listener)
{
    if (!m_bus)
        return;
    gst_bus_set_sync_handler(m_bus, keepWhatMatters, pipeline, nullptr); // the bus is its own
    if (qtRunsGLib())
        m_watching = gst_bus_add_watch(m_bus, &CWMPEventDispatch::onBusMessage, this) != 0;
    if (!m_watching) {
        m_poll = std::make_unique<QTimer>();
        m_poll->setInterval(kPollIntervalMs);
        m_poll->callOnTimeout([this] { pollBus(); });
        m_poll->start();
    }
}

CWMPEventDispatch::~CWMPEventDispatch()
{
    *m_alive = false;
    if (!m_bus)
        return;
    if (m_watching)
        gst_bus_remove_watch(m_bus);
    gst_object_unref(m_bus);
}

MediaPlayer::Error CWMPEventDispatch::classify(const GError *error)
{
    using Error = MediaPlayer::Error;
    if (!error)
        return Error::PlayerBroken;
    if (error->domain == GST_STREAM_ERROR)
        return Error::FileCannotPlay; // type not found, no codec, decode or demux errors
    if (error->domain == GST_RESOURCE_ERROR) {
        // Reading the file failed; writing (the audio device) or settings are the player's.
        switch (error->code) {
        case GST_RESOURCE_ERROR_NOT_FOUND:
        case GST_RESOURCE_ERROR_OPEN_READ:
        case GST_RESOURCE_ERROR_READ:
        case GST_RESOURCE_ERROR_SEEK:
        case GST_RESOURCE_ERROR_NOT_AUTHORIZED:
            return Error::FileCannotPlay;
        default:
            return Error::PlayerBroken;
        }
    }
    if (error->domain == GST_CORE_ERROR) {
        // A missing plugin or a format nothing converts concerns this file; the rest is
        // the pipeline's own trouble.
        if (error->code == GST_CORE_ERROR_MISSING_PLUGIN ||
            error->code == GST_CORE_ERROR_NEGOTIATION)
            return Error::FileCannotPlay;
        return Error::PlayerBroken;
    }
    if (error->domain == GST_LIBRARY_ERROR)
        return Error::PlayerBroken;
    // A plugin's private domain: assume the file, so that the show moves on.
    return Error::FileCannotPlay;
}

void CWMPEventDispatch::postSeekDone(GstElement *pipeline)
{
    gst_element_post_message(
        pipeline,
        gst_message_new_application(GST_OBJECT(pipeline), gst_structure_new_empty(kSeekDoneName)));
}

void CWMPEventDispatch::postStateFailed(GstElement *pipeline)
{
    gst_element_post_message(
        pipeline, gst_message_new_application(GST_OBJECT(pipeline),
                                              gst_structure_new_empty(kStateFailedName)));
}

int CWMPEventDispatch::onBusMessage(GstBus *, GstMessage *message, void *data)
{
    // The listener may destroy the dispatch; that also removes this watch, and returning
    // G_SOURCE_CONTINUE from a destroyed source is harmless.
    auto *self = static_cast<CWMPEventDispatch *>(data);
    const std::shared_ptr<bool> alive = self->m_alive;
    self->handle(message);
    if (*alive)
        self->pollBus(); // the rest now: one GLib iteration hands over a single message
    return G_SOURCE_CONTINUE;
}

void CWMPEventDispatch::pollBus()
{
    const std::shared_ptr<bool> alive = m_alive;
    while (*alive) {
        GstMessage *message = gst_bus_pop(m_bus);
        if (!message)
            return;
        handle(message);
        gst_message_unref(message);
    }
}

void CWMPEventDispatch::handle(GstMessage *message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
        // Only the top-level pipeline's counts: it means all of the pipeline is done.
        if (GST_MESSAGE_SRC(message) && !GST_OBJECT_PARENT(GST_MESSAGE_SRC(message)))
            report(Event::AsyncDone);
        break;
    case GST_MESSAGE_DURATION_CHANGED:
        report(Event::DurationChanged);
        break;
    case GST_MESSAGE_EOS:
        report(Event::EndOfMedia);
        break;
    case GST_MESSAGE_CLOCK_LOST:
        report(Event::ClockLost);
        break;
    case GST_MESSAGE_ERROR: {
        GError *error = nullptr;
        gchar *debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        const MediaPlayer::Error failure = classify(error);
        if (failure == MediaPlayer::Error::PlayerBroken)
            qWarning("GStreamer player failed: %s (%s)", error ? error->message : "?",
                     debug ? debug : "");
        const QString reason = error ? QString::fromUtf8(error->message) : QString();
        g_clear_error(&error);
        g_free(debug);
        report(Event::Failed, failure, reason);
        break;
    }
    case GST_MESSAGE_APPLICATION:
        if (isApplicationMessage(message, kSeekDoneName))
            report(Event::SeekDone);
        else if (isApplicationMessage(message, kStateFailedName))
            report(Event::Failed, MediaPlayer::Error::PlayerBroken);
        break;
    default:
        break; // state changes, tags, warnings, clock: nothing the contract depends on
    }
}

void CWMPEventDispatch::report(Event event, MediaPlayer::Error failure, const QString &reason)
{
    // Last statement touching `this`: the listener may delete us.
    m_listener->busEvent(m_pipelineId, event, failure, reason);
}
