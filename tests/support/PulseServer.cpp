/*
 * Gives the tests a PulseAudio daemon of their own with a null sink, and measures when sound
 * reaches a sink by recording its monitor. PulseServer::instance() starts the daemon once and
 * points this process's environment at it, so it has to be called before anything here connects to
 * PulseAudio. Sinks are then added, listed and removed by running pactl. MonitorRecorder runs a
 * GStreamer capture whose callback, on a streaming thread, turns buffers into steady-clock times
 * and stretches of sound. The test thread reads those through atomics and a mutex.
 */
#include "PulseServer.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/types.h>

namespace testsupport {

namespace {

// Applies twice during a start: once to launching the daemon and once more to waiting until it
// answers.
constexpr int kStartTimeoutMs = 10000;
constexpr int kToolTimeoutMs = 5000;
// Samples (16-bit) above this count as sound; the test tones are far louder, dither is not.
constexpr int kSoundThreshold = 300;
// The capture pipeline is forced to this rate and channel count, and the time arithmetic in
// onSample relies on both.
constexpr int kMonitorRate = 44100;
constexpr int kMonitorChannels = 2;
// Integer arithmetic: 132300 / 2000 gives 66 frames.
constexpr qint64 kSpanGapFrames = kMonitorRate * 3 / 2000; // 1.5 ms

// Owns the folder with the daemon's socket, pid file and state. Resetting it deletes the folder
// from disk.
std::unique_ptr<QTemporaryDir> &RuntimeDir()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

std::unique_ptr<PulseServer> &Server()
{
    static std::unique_ptr<PulseServer> server;
    return server;
}

// The server goes first: its destructor waits for the daemon to end, and only then may the folder
// it works in be deleted.
void StopAtExit()
{
    Server().reset();
    RuntimeDir().reset();
}

// Used for the daemon and for pactl alike, so both agree on the socket, "native" inside the
// runtime folder. PULSE_SINK is removed so that a default sink set outside cannot redirect the
// tests.
QProcessEnvironment ServerEnvironment(const QString &runtime)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime);
    env.insert(QStringLiteral("PULSE_STATE_PATH"), runtime + QStringLiteral("/state"));
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + runtime + "/native");
    env.remove(QStringLiteral("PULSE_SINK"));
    return env;
}

} // namespace

// Tries to start once per process. A failure is remembered, and later calls report the same text
// at once instead of waiting through the timeouts again. The returned pointer stays owned here and
// is null on failure.
PulseServer *PulseServer::instance(QString *error)
{
    static QString failure;
    if (!Server() && failure.isEmpty()) {
        std::unique_ptr<PulseServer> server(new PulseServer);
        if (server->start(&failure)) {
            Server() = std::move(server);
            // Registered after both statics exist, so it runs before their destructors. Left to
            // themselves they would go in reverse order of construction, the folder before the
            // server.
            std::atexit(StopAtExit);
        } else if (failure.isEmpty()) {
            // The text doubles as the mark that a start was tried, so it must not stay empty.
            failure = QStringLiteral("PulseAudio did not start");
        }
    }
    if (!Server() && error)
        *error = failure;
    return Server().get();
}

// The error pointer must not be null here, unlike in the public calls that take one. Success means
// that the daemon has answered a request, not just that it was launched.
bool PulseServer::start(QString *error)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) {
        *error = QStringLiteral("pulseaudio is not installed (scripts/setup.sh installs it)");
        return false;
    }
    // A short path: unix socket paths are limited to about 100 bytes.
    RuntimeDir() = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/gigdeck-pulse-XXXXXX"));
    if (!RuntimeDir()->isValid()) {
        *error = QStringLiteral("no runtime folder for PulseAudio");
        return false;
    }
    m_runtime = RuntimeDir()->path();
    QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess daemon;
    daemon.setProcessEnvironment(ServerEnvironment(m_runtime));
    daemon.setProcessChannelMode(QProcess::MergedChannels);
    // -n: no default script, so no device, network or session modules; running as root gives
    // a warning and works.
    daemon.start(QStringLiteral("pulseaudio"),
                 {QStringLiteral("-n"), QStringLiteral("--daemonize=yes"),
                  QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=yes"),
                  QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                  QStringLiteral("module-null-sink sink_name=") + defaultSink(),
                  QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix")});
    // With --daemonize=yes the launched process ends once the daemon is up or has failed, so its
    // exit code tells which. The daemon itself is a different process, and its number has to come
    // from the pid file.
    if (!daemon.waitForFinished(kStartTimeoutMs) || daemon.exitCode() != 0) {
        *error = QStringLiteral("pulseaudio failed to start: ") +
                 QString::fromLocal8Bit(daemon.readAll()).trimmed();
        daemon.kill();
        return false;
    }
    QFile pidFile(m_runtime + QStringLiteral("/pid"));
    if (pidFile.open(QIODevice::ReadOnly))
        m_pid = pidFile.readAll().trimmed().toLongLong();

    // Everything this process opens on PulseAudio from now on reaches this server only.
    qputenv("PULSE_SERVER", ("unix:" + socketPath()).toLocal8Bit());
    qputenv("PULSE_RUNTIME_PATH", m_runtime.toLocal8Bit());
    qunsetenv("PULSE_SINK");

    // The daemon may not accept connections yet, so it is asked until it answers. Each failed try
    // overwrites the error, leaving the latest reason if time runs out. The deadline is checked
    // between tries only, and one try can take up to 5 seconds.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    QString output;
    while (!pactl({QStringLiteral("info")}, &output, error)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

PulseServer::~PulseServer()
{
    // Also keeps kill from getting 0 or a negative number, which would signal a whole group of
    // processes.
    if (m_pid <= 0)
        return;
    ::kill(pid_t(m_pid), SIGTERM);
    // Gone before its runtime folder is removed; it is not our child, so poll.
    const QDeadlineTimer deadline(2000);
    // Signal 0 delivers nothing and only asks whether the process exists.
    while (::kill(pid_t(m_pid), 0) == 0 && !deadline.hasExpired())
        QThread::msleep(10);
}

// Runs one pactl command and waits for it. A timeout, a crash, a nonzero exit code and a missing
// program all count as failure. Both pointers may be null.
bool PulseServer::pactl(const QStringList &arguments, QString *output, QString *error) const
{
    QProcess tool;
    tool.setProcessEnvironment(ServerEnvironment(m_runtime));
    tool.start(QStringLiteral("pactl"), arguments);
    const bool ran = tool.waitForFinished(kToolTimeoutMs);
    // Filled on failure too, with whatever the tool had printed.
    if (output)
        *output = QString::fromLocal8Bit(tool.readAllStandardOutput());
    if (ran && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0)
        return true;
    if (error)
        *error = QStringLiteral("pactl %1 failed: %2")
                     .arg(arguments.join(u' '),
                          QString::fromLocal8Bit(tool.readAllStandardError()).trimmed());
    return false;
}

// A sink that already exists counts as success. If the listing itself fails, sinks() is empty and
// the load is tried anyway, so the caller still gets a pactl error if that fails too.
bool PulseServer::addNullSink(const QString &name, QString *error)
{
    if (sinks().contains(name))
        return true;
    return pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                  QStringLiteral("sink_name=") + name},
                 nullptr, error);
}

// PulseAudio unloads modules by index, so the index is looked up first. A line such as "3",
// "module-null-sink", "sink_name=a", separated by tabs, leads to unloading module 3.
bool PulseServer::removeNullSink(const QString &name, QString *error)
{
    QString output;
    if (!pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")},
               &output, error))
        return false;
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        // The argument is compared as a whole word, so removing "a" does not hit a sink named
        // "ab".
        if (fields.size() > 2 && fields.at(1) == QStringLiteral("module-null-sink") &&
            fields.at(2).split(u' ').contains(QStringLiteral("sink_name=") + name))
            return pactl({QStringLiteral("unload-module"), fields.at(0)}, nullptr, error);
    }
    if (error)
        *error = QStringLiteral("no null sink named %1").arg(name);
    return false;
}

// The name is the second tab-separated field. A failed pactl call gives an empty list, the same as
// having no sinks.
QStringList PulseServer::sinks() const
{
    QString output;
    QStringList names;
    if (!pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}, &output,
               nullptr))
        return names;
    for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() > 1)
            names.append(fields.at(1));
    }
    return names;
}

// The text is in GStreamer's launch syntax and names an output element, ready to end a pipeline
// description.
QString PulseServer::sinkDescription(const QString &sink)
{
    return QStringLiteral("pulsesink device=") + sink;
}

// MonitorRecorder ----------------------------------------------------------------------------

MonitorRecorder::MonitorRecorder(const QString &sink) : m_sink(sink)
{
}

MonitorRecorder::~MonitorRecorder()
{
    if (m_pipeline) {
        // Going to the null state stops the streaming thread, so onSample cannot run on a recorder
        // that is already gone.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
    }
}

// A monotonic clock, so differences between two readings hold even if the system time is changed.
// Times to be compared with spans must come from here.
qint64 MonitorRecorder::nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// sync=false hands buffers over as they arrive instead of holding them for their play time, and
// emit-signals is what makes new-sample fire.
bool MonitorRecorder::start(QString *error)
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    // Small capture fragments: a sample reaches us within a few milliseconds of the sink
    // playing it.
    const QString description =
        QStringLiteral("pulsesrc device=%1.monitor latency-time=5000 buffer-time=50000 ! "
                       "audio/x-raw,format=S16LE,rate=%2,channels=%3 ! "
                       "appsink name=capture sync=false emit-signals=true")
            .arg(m_sink)
            .arg(kMonitorRate)
            .arg(kMonitorChannels);
    GError *parseError = nullptr;
    m_pipeline = gst_parse_launch(description.toUtf8().constData(), &parseError);
    // The parser can return a pipeline and an error together; that counts as failure too, and the
    // destructor releases the pipeline.
    if (!m_pipeline || parseError) {
        if (error)
            *error = QStringLiteral("monitor capture: ") +
                     (parseError ? QString::fromUtf8(parseError->message) : QString());
        g_clear_error(&parseError);
        return false;
    }
    // The lookup returns a reference of its own, dropped after connecting; the pipeline keeps the
    // element alive. Connecting before playback starts means no early buffer is missed.
    GstElement *capture = gst_bin_get_by_name(GST_BIN(m_pipeline), "capture");
    g_signal_connect(capture, "new-sample", G_CALLBACK(&MonitorRecorder::onSample), this);
    gst_object_unref(capture);
    // The state change may finish later, so the second call waits up to 5 seconds for it.
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE ||
        gst_element_get_state(m_pipeline, nullptr, nullptr, 5 * GST_SECOND) !=
            GST_STATE_CHANGE_SUCCESS) {
        if (error)
            *error = QStringLiteral("the monitor of sink %1 cannot be read").arg(m_sink);
        return false;
    }
    return true;
}

void MonitorRecorder::arm()
{
    // Zero means nothing heard yet; the next loud buffer fills it in. Call this before triggering
    // the sound to be timed.
    m_firstSound_ns = 0;
}

bool MonitorRecorder::waitForSound(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (m_firstSound_ns.load() == 0) {
        if (deadline.hasExpired())
            return false;
        // Keeps the calling thread's Qt events running, since the sound awaited may depend on
        // them.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(500);
    }
    return true;
}

std::vector<MonitorRecorder::Span> MonitorRecorder::spans() const
{
    // The capture thread appends to the list, so the caller gets a copy made under the lock.
    std::lock_guard lock(m_spansMutex);
    return m_spans;
}

void MonitorRecorder::clearSpans()
{
    std::lock_guard lock(m_spansMutex);
    m_spans.clear();
    // The silence reported with the next span then counts from this call.
    m_quietFrames = 0;
}

// Drops what was kept before, so index 0 is the first frame handled after this call.
void MonitorRecorder::startKeeping()
{
    std::lock_guard lock(m_spansMutex);
    m_kept.clear();
    m_keeping = true;
}

// One value per frame, from the first channel only, so 44100 values make one second.
std::vector<qint16> MonitorRecorder::kept() const
{
    std::lock_guard lock(m_spansMutex);
    return m_kept;
}

int MonitorRecorder::sampleRate()
{
    return kMonitorRate;
}

// Runs on GStreamer's streaming thread for each captured buffer. It dates the first and last loud
// samples, then updates the kept samples and the spans under the lock.
int MonitorRecorder::onSample(GstElement *appsink, void *data)
{
    auto *self = static_cast<MonitorRecorder *>(data);
    GstSample *sample = gst_app_sink_pull_sample(GST_APP_SINK(appsink));
    // Read before the scan below, so the time spent on it does not shift the result.
    const qint64 arrived = nowNs();
    if (!sample)
        return GST_FLOW_OK;
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const auto *samples = reinterpret_cast<const qint16 *>(map.data);
        // Counts single values over both channels; a frame is two of them.
        const qsizetype count = qsizetype(map.size / sizeof(qint16));
        qsizetype first = -1;
        qsizetype last = -1;
        for (qsizetype i = 0; i < count; ++i) {
            // Widened to int first, because the absolute value of -32768 does not fit in 16 bits.
            if (std::abs(int(samples[i])) > kSoundThreshold) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        // The buffer's last frame arrived now; earlier frames sounded earlier.
        auto at = [&](qsizetype i) {
            // With 882 values in the buffer, index 0 has 441 frames from it to the end, which
            // dates it 10 ms before arrival.
            const qint64 framesAfter = (count - i) / kMonitorChannels;
            return arrived - framesAfter * 1000000000LL / kMonitorRate;
        };
        if (first >= 0) {
            qint64 expected = 0;
            // Stores the time only while the field is still zero, so later buffers leave the first
            // sound since arm() in place.
            self->m_firstSound_ns.compare_exchange_strong(expected, at(first));
            self->m_lastSound_ns = at(last);
        }
        // Stretches are split by counting quiet frames in the stream itself: arrival times
        // jitter by milliseconds, the samples do not.
        {
            std::lock_guard lock(self->m_spansMutex);
            if (self->m_keeping)
                for (qsizetype frame = 0; frame < count / kMonitorChannels; ++frame)
                    self->m_kept.push_back(samples[frame * kMonitorChannels]);
            for (qsizetype frame = 0; frame < count / kMonitorChannels; ++frame) {
                bool loud = false;
                for (int c = 0; c < kMonitorChannels; ++c)
                    loud = loud ||
                           std::abs(int(samples[frame * kMonitorChannels + c])) > kSoundThreshold;
                if (!loud) {
                    // Carries over from one buffer to the next, so a silence that spans several
                    // buffers is counted in full.
                    ++self->m_quietFrames;
                    continue;
                }
                const qint64 t = at(frame * kMonitorChannels);
                // A dip shorter than 66 frames, such as a tone crossing zero, extends the current
                // span. After 441 quiet frames a new one begins, with 10 ms recorded as the
                // silence before it.
                if (self->m_spans.empty() || self->m_quietFrames >= kSpanGapFrames)
                    self->m_spans.push_back(
                        {t, t, self->m_quietFrames * 1'000'000'000LL / kMonitorRate});
                else
                    self->m_spans.back().end_ns = t;
                self->m_quietFrames = 0;
            }
        }
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

} // namespace testsupport
