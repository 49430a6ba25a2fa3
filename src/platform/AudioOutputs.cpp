/*
 * Each lookup builds its own short-lived device monitor, walks the sinks it finds and releases
 * both, so nothing is cached between calls. Ids are computed the same way for listing, finding and
 * watching, which is what lets an id from the list be matched later. The test tone builds a
 * separate pipeline that a timer takes down. A watch instead keeps one started monitor and
 * compares its device list with the id on a timer until the id is missing.
 */
#include "platform/AudioOutputs.h"

#include <gst/gst.h>

#include <QCoreApplication>
#include <QTimer>
#include <QtDebug>

namespace {

constexpr int kWatchIntervalMs = 200;
// The test tone: 0.7 s of a quiet 880 Hz beep, then the pipeline is taken down.
constexpr int kToneBuffers = 30;
// 30 buffers of 1024 samples are 30720 samples, about 0.7 s at 44100 Hz; a higher negotiated rate
// shortens the tone.
constexpr int kToneSamplesPerBuffer = 1024;
// Counted from the start request, so it has to cover opening the device as well as the tone
// itself.
constexpr int kToneTeardownMs = 2000;

bool gstreamerReady()
{
    return gst_is_initialized() || gst_init_check(nullptr, nullptr, nullptr);
}

// Takes ownership of `text` and frees it; null gives an empty string.
QString takeString(gchar *text)
{
    const QString result = QString::fromUtf8(text ? text : "");
    g_free(text);
    return result;
}

// The sound server's own name of the sink where the device has one (PulseAudio and
// PipeWire's pulse layer call it the internal name); its display name otherwise.
QString deviceId(GstDevice *device)
{
    // Not every device class has this property, and g_object_get warns about an unknown one, so
    // the class is asked first.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(device), "internal-name")) {
        gchar *name = nullptr;
        g_object_get(device, "internal-name", &name, nullptr);
        const QString id = takeString(name);
        if (!id.isEmpty())
            return id;
    }
    return takeString(gst_device_get_display_name(device));
}

GstDeviceMonitor *newSinkMonitor()
{
    if (!gstreamerReady())
        return nullptr;
    GstDeviceMonitor *monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
    return monitor;
}

// Calls `visit` on every output present until it returns true.
void forEachDevice(const std::function<bool(GstDevice *)> &visit)
{
    GstDeviceMonitor *monitor = newSinkMonitor();
    if (!monitor)
        return;
    GList *devices = gst_device_monitor_get_devices(monitor);
    for (GList *item = devices; item; item = item->next)
        if (visit(GST_DEVICE(item->data)))
            break;
    // The list and its device references belong to the caller, also after an early stop; a visitor
    // that keeps a device must take its own reference.
    g_list_free_full(devices, gst_object_unref);
    gst_object_unref(monitor);
}

} // namespace

QList<AudioOutputs::Output> AudioOutputs::list()
{
    QList<Output> outputs;
    forEachDevice([&](GstDevice *device) {
        outputs.append({deviceId(device), takeString(gst_device_get_display_name(device))});
        return false;
    });
    return outputs;
}

GstDevice *AudioOutputs::findDevice(const QString &id)
{
    GstDevice *found = nullptr;
    forEachDevice([&](GstDevice *device) {
        if (deviceId(device) != id)
            return false;
        found = GST_DEVICE(gst_object_ref(device));
        return true;
    });
    return found;
}

GstElement *AudioOutputs::createSink(GstDevice *device)
{
    // A new element has a floating reference; sinking it gives the caller a real one, which a bin
    // will not take over when the element is added.
    GstElement *sink = device ? gst_device_create_element(device, nullptr) : nullptr;
    if (sink)
        gst_object_ref_sink(sink);
    return sink;
}

GstElement *AudioOutputs::createSink(const QString &id)
{
    GstDevice *device = findDevice(id);
    GstElement *sink = createSink(device);
    if (device)
        gst_object_unref(device);
    return sink;
}

QString AudioOutputs::nameOf(const QString &id)
{
    QString name;
    forEachDevice([&](GstDevice *device) {
        if (deviceId(device) != id)
            return false;
        name = takeString(gst_device_get_display_name(device));
        return true;
    });
    return name;
}

bool AudioOutputs::playTestTone(const QString &id, const QString &defaultSink)
{
    if (!gstreamerReady())
        return false;
    GstElement *sink = nullptr;
    if (!id.isEmpty()) {
        sink = createSink(id);
    } else {
        const QString description =
            defaultSink.isEmpty() ? QStringLiteral("autoaudiosink") : defaultSink;
        // TRUE exposes the unlinked pad of the described bin, which the link to `resample` below
        // needs.
        sink = gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, nullptr);
        if (sink)
            gst_object_ref_sink(sink);
    }
    GstElement *pipeline = gst_pipeline_new("gigdeck-test-tone");
    GstElement *source = gst_element_factory_make("audiotestsrc", nullptr);
    GstElement *convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement *resample = gst_element_factory_make("audioresample", nullptr);
    if (!sink || !source || !convert || !resample) {
        // Nothing is in the pipeline yet, so each element that was made must be released
        // separately.
        for (GstElement *e : {sink, source, convert, resample})
            if (e)
                gst_object_unref(e);
        gst_object_unref(pipeline);
        return false;
    }
    g_object_set(source, "num-buffers", kToneBuffers, "samplesperbuffer", kToneSamplesPerBuffer,
                 "freq", 880.0, "volume", 0.4, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, convert, resample, sink, nullptr);
    gst_object_unref(sink); // the bin holds it now
    if (!gst_element_link_many(source, convert, resample, sink, nullptr) ||
        gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // An element must be back in the NULL state before its last reference goes; the pipeline
        // then releases the elements it holds.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        return false;
    }
    QTimer::singleShot(kToneTeardownMs, QCoreApplication::instance(), [pipeline] {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    });
    return true;
}

AudioOutputs::AudioOutputs(const QString &id, std::function<void()> lost)
    : m_id(id), m_lost(std::move(lost)), m_monitor(newSinkMonitor()),
      m_poll(std::make_unique<QTimer>())
{
    // On failure the timer stays unstarted, so `lost` is never called.
    if (!m_monitor || !gst_device_monitor_start(m_monitor)) {
        qWarning("The audio outputs cannot be watched");
        return;
    }
    QObject::connect(m_poll.get(), &QTimer::timeout, m_poll.get(), [this] { poll(); });
    m_poll->start(kWatchIntervalMs);
}

AudioOutputs::~AudioOutputs()
{
    // The timer goes first because poll() uses the monitor.
    m_poll.reset();
    if (m_monitor) {
        gst_device_monitor_stop(m_monitor);
        gst_object_unref(m_monitor);
    }
}

// An id that is already missing at the first tick counts as lost, about 200 ms after construction.
void AudioOutputs::poll()
{
    // A started monitor answers from the list its providers keep up to date, without probing.
    bool present = false;
    GList *devices = gst_device_monitor_get_devices(m_monitor);
    for (GList *item = devices; item && !present; item = item->next)
        present = deviceId(GST_DEVICE(item->data)) == m_id;
    g_list_free_full(devices, gst_object_unref);
    if (GstBus *bus = gst_device_monitor_get_bus(m_monitor)) {
        // Flushing discards the queued messages, which would otherwise pile up as nobody pops
        // them; switching it off lets the bus accept new ones.
        gst_bus_set_flushing(bus, TRUE); // the news is read from the list, not kept
        gst_bus_set_flushing(bus, FALSE);
        gst_object_unref(bus);
    }
    if (present)
        return;
    // Stopped before the callback, so a nested event loop in it cannot bring another tick.
    m_poll->stop();
    // The callback may delete this watch.
    auto lost = std::move(m_lost);
    m_lost = nullptr;
    if (lost)
        lost();
}
