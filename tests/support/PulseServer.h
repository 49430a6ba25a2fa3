#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

struct _GstElement;
typedef struct _GstElement GstElement;

namespace testsupport {

// A private PulseAudio daemon for this test process: a runtime folder of its own, null sinks
// only, the native protocol on a unix socket and no network module. It starts on first use,
// points this process's PULSE_SERVER at itself (so pulsesink and pulsesrc reach it and no
// other server) and is stopped when the process exits. Each test process has its own, so
// tests running side by side never hear each other.
class PulseServer
{
public:
    // The running server, or nullptr with the reason in `error`. A test that needs real
    // output fails on nullptr; it does not skip.
    static PulseServer *instance(QString *error = nullptr);

    // The null sink made at start; players play into it unless a test picks another.
    static QString defaultSink() { return QStringLiteral("gigdeck_test"); }
    // Adds another null sink (for tests that choose between outputs); true when it exists.
    bool addNullSink(const QString &name, QString *error = nullptr);
    // Unloads the null sink `name` (as when an interface is unplugged); true when it is gone.
    bool removeNullSink(const QString &name, QString *error = nullptr);
    QStringList sinks() const;
    // A sink description for the player that plays into `sink`.
    static QString sinkDescription(const QString &sink = defaultSink());

    // The socket path of the server.
    QString socketPath() const { return m_runtime + QStringLiteral("/native"); }

    ~PulseServer();

private:
    PulseServer() = default;
    bool start(QString *error);
    bool pactl(const QStringList &arguments, QString *output, QString *error) const;

    QString m_runtime;
    qint64 m_pid = 0;
};

// Listens to a sink's monitor and tells when sound (a sample above a small threshold) first
// arrives after arm(). Times are steady-clock nanoseconds (nowNs()), adjusted to the sample
// that sounded, not the end of the capture buffer that held it. Capture runs on GStreamer's
// threads; the calls may come from any thread.
class MonitorRecorder
{
public:
    explicit MonitorRecorder(const QString &sink = PulseServer::defaultSink());
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder &) = delete;
    MonitorRecorder &operator=(const MonitorRecorder &) = delete;

    // Starts capturing; false with the reason when the monitor cannot be read.
    bool start(QString *error = nullptr);
    // Forgets sound heard so far.
    void arm();
    // The time of the first sound since arm(), 0 while none arrived.
    qint64 firstSoundNs() const { return m_firstSound_ns.load(); }
    // The time of the last sound heard (any since start), 0 while none.
    qint64 lastSoundNs() const { return m_lastSound_ns.load(); }
    // Pumps the event loop until sound arrived or `timeoutMs` passed.
    bool waitForSound(int timeoutMs);

    // Stretches of sound, split where more than 1.5 ms of silence lie between them (a test tone is
    // never that quiet that long): one per song of a set, so the gaps between songs can be read.
    struct Span
    {
        qint64 first_ns = 0;
        qint64 end_ns = 0;
        // The silence before it, counted in the stream's samples (exact, unlike arrival
        // times, which jitter with the capture's scheduling).
        qint64 quietBefore_ns = 0;
    };
    std::vector<Span> spans() const;
    void clearSpans();

    // Keeps every sample captured from now on (the first channel), for tests that judge the
    // sound itself: its level, a fade's shape.
    void startKeeping();
    std::vector<qint16> kept() const;
    static int sampleRate();

    static qint64 nowNs();

private:
    static int onSample(GstElement *appsink, void *self);

    QString m_sink;
    GstElement *m_pipeline = nullptr;
    std::atomic<qint64> m_firstSound_ns{0};
    std::atomic<qint64> m_lastSound_ns{0};
    mutable std::mutex m_spansMutex;
    std::vector<Span> m_spans;
    bool m_keeping = false;
    std::vector<qint16> m_kept;
    qint64 m_quietFrames = 0; // quiet frames in a row, across capture buffers
};

} // namespace testsupport
