#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QTimer;
struct _GstDevice;
struct _GstDeviceMonitor;
struct _GstElement;
typedef struct _GstDevice GstDevice;
typedef struct _GstDeviceMonitor GstDeviceMonitor;
typedef struct _GstElement GstElement;

// The audio outputs GStreamer's device monitor finds (devices of class "Audio/Sink"): what
// the output page lists, what the player makes its sink from, and a watch that tells when a
// chosen output goes away. An output is known by an id that stays the same while it is
// plugged in and across restarts (the sound server's own sink name where there is one).
// UI thread only.
class AudioOutputs
{
public:
    struct Output
    {
        QString id;
        QString name; // as the system names it, for people
    };

    // The outputs present now; probes the devices, which can take a moment on first use.
    static QList<Output> list();
    // A new sink element (a reference the caller owns) for the output `id`, or nullptr when
    // that output is not present.
    static GstElement *createSink(const QString &id);
    // The output `id` (a reference the caller owns), or nullptr when it is not present. Making
    // sinks from it costs no probe of the devices.
    static GstDevice *findDevice(const QString &id);
    static GstElement *createSink(GstDevice *device);
    // The output's name when it is present, else empty.
    static QString nameOf(const QString &id);

    // Plays a short tone on the output `id`, or on the sink `defaultSink` (a gst-launch
    // description; empty means autoaudiosink) when `id` is empty. Returns at once; false when
    // the tone could not be started.
    static bool playTestTone(const QString &id, const QString &defaultSink);

    // Watches for the output `id` to go away; `lost` runs on the UI thread, once.
    AudioOutputs(const QString &id, std::function<void()> lost);
    ~AudioOutputs();
    AudioOutputs(const AudioOutputs &) = delete;
    AudioOutputs &operator=(const AudioOutputs &) = delete;

private:
    void poll();

    QString m_id;
    std::function<void()> m_lost;
    GstDeviceMonitor *m_monitor = nullptr;
    std::unique_ptr<QTimer> m_poll;
};
