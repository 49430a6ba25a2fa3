#include "platform/GstMediaPlayer.h"

#include <gst/audio/streamvolume.h>
#include <gst/gst.h>

#include <QFile>
#include <QObject>
#include <QTimer>
#include <QtDebug>
#include <cmath>
#include <initializer_list>
#include <thread>
#include <utility>

namespace {

enum class PlayState { Stopped, Playing, Paused };

// One step for a pipeline's worker, which owns and deletes it.
struct Task
{
    enum Kind { SetState, Seek, Rewind, Park, Start, Resume, Dispose } kind;
    GstState state = GST_STATE_NULL;
    gint64 position_ns = 0;
};

constexpr auto kSeekFlags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
// playbin's GstPlayFlags: audio with its software volume; no video, subtitles or visuals.
constexpr guint kPlayFlagAudio = 1u << 1;
constexpr guint kPlayFlagSoftVolume = 1u << 4;
// Far beyond any song: a seek there ends the media.
constexpr double kMaxSeek_s = 1e7;
// How long the worker waits for a flushing seek to preroll again; the UI never waits.
constexpr GstClockTime kSettle_ns = 5 * GST_SECOND;

bool isPrerolled(GstElement *pipeline)
{
    GstState current = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    return gst_element_get_state(pipeline, &current, &pending, 0) == GST_STATE_CHANGE_SUCCESS &&
           current == GST_STATE_PAUSED;
}

void setSinkState(GstElement *pipeline, GstState state)
{
    GstElement *sink = nullptr;
    g_object_get(pipeline, "audio-sink", &sink, nullptr);
    if (!sink)
        return;
    if (gst_element_set_state(sink, state) == GST_STATE_CHANGE_FAILURE)
        CWMPEventDispatch::postStateFailed(pipeline);
    gst_object_unref(sink);
}

// A flushing seek completes once the pipeline has prerolled at the new place; only then does
// a position query tell the new place rather than the old one.
void seekAndSettle(GstElement *pipeline, gint64 position_ns)
{
    gst_element_seek_simple(pipeline, GST_FORMAT_TIME, kSeekFlags, position_ns);
    gst_element_get_state(pipeline, nullptr, nullptr, kSettle_ns);
}

// Starts a paused pipeline. An audio sink left prerolled keeps its device's clock running,
// and a sound server then places the first sample as late as the pipeline waited: so the
// sink is reopened and the stream prerolled afresh from where it stood, which costs a few
// milliseconds however long it waited.
void start(GstElement *pipeline, gint64 position_ns)
{
    if (isPrerolled(pipeline)) {
        if (position_ns < 0 && !gst_element_query_position(pipeline, GST_FORMAT_TIME, &position_ns))
            position_ns = 0;
        g_object_set_data(G_OBJECT(pipeline), CWMPEventDispatch::kReopeningSink, pipeline);
        setSinkState(pipeline, GST_STATE_READY);
        setSinkState(pipeline, GST_STATE_PAUSED);
        g_object_set_data(G_OBJECT(pipeline), CWMPEventDispatch::kReopeningSink, nullptr);
        seekAndSettle(pipeline, std::max<gint64>(0, position_ns));
    }
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        CWMPEventDispatch::postStateFailed(pipeline);
}

// Runs on the pipeline's worker thread and touches nothing but the pipeline; whatever the
// UI thread must learn goes through the pipeline's bus.
void runTask(gpointer data, gpointer user)
{
    const std::unique_ptr<Task> task(static_cast<Task *>(data));
    auto *pipeline = static_cast<GstElement *>(user);
    switch (task->kind) {
    case Task::SetState:
        if (gst_element_set_state(pipeline, task->state) == GST_STATE_CHANGE_FAILURE)
            CWMPEventDispatch::postStateFailed(pipeline);
        break;
    case Task::Rewind:
        if (gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
            CWMPEventDispatch::postStateFailed(pipeline);
        [[fallthrough]];
    case Task::Seek:
        seekAndSettle(pipeline, task->position_ns);
        CWMPEventDispatch::postSeekDone(pipeline);
        break;
    case Task::Park:
        // Decoders stay ready with the file open; the device is let go until play.
        if (isPrerolled(pipeline)) {
            g_object_set_data(G_OBJECT(pipeline), CWMPEventDispatch::kReopeningSink, pipeline);
            setSinkState(pipeline, GST_STATE_READY);
            g_object_set_data(G_OBJECT(pipeline), CWMPEventDispatch::kReopeningSink, nullptr);
        }
        break;
    case Task::Start:
        start(pipeline, task->position_ns);
        CWMPEventDispatch::postSeekDone(pipeline);
        break;
    case Task::Resume:
        // A fresh pipeline that takes over a song from elsewhere: preroll, go to where it
        // was, and play on if it played.
        gst_element_get_state(pipeline, nullptr, nullptr, kSettle_ns);
        seekAndSettle(pipeline, task->position_ns);
        if (task->state == GST_STATE_PLAYING &&
            gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            CWMPEventDispatch::postStateFailed(pipeline);
        CWMPEventDispatch::postSeekDone(pipeline);
        break;
    case Task::Dispose:
        // The last task: the worker's reference is the pipeline's last.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        break;
    }
}

// Where GStreamer has a decoder of its own for a format that libav decodes as well, and ranks
// them alike, its own is taken: loading libav maps some 30 MB of libraries and costs about
// 80 ms before the first song of a show can play. A rank the user set is left alone.
void preferNativeDecoders()
{
    static constexpr std::pair<const char *, const char *> kPairs[] = {
        {"mpg123audiodec", "avdec_mp3"},
        {"flacdec", "avdec_flac"},
        {"vorbisdec", "avdec_vorbis"},
        {"opusdec", "avdec_opus"},
    };
    const QByteArray userRanks = qgetenv("GST_PLUGIN_FEATURE_RANK");
    GstRegistry *registry = gst_registry_get();
    for (const auto &[native, libav] : kPairs) {
        if (userRanks.contains(native) || userRanks.contains(libav))
            continue;
        GstPluginFeature *ours = gst_registry_lookup_feature(registry, native);
        GstPluginFeature *theirs = gst_registry_lookup_feature(registry, libav);
        if (ours && theirs && gst_plugin_feature_get_rank(ours) > GST_RANK_NONE &&
            gst_plugin_feature_get_rank(theirs) >= gst_plugin_feature_get_rank(ours))
            gst_plugin_feature_set_rank(ours, gst_plugin_feature_get_rank(theirs) + 1);
        if (ours)
            gst_object_unref(ours);
        if (theirs)
            gst_object_unref(theirs);
    }
}

bool gstreamerStarted()
{
    static const bool started = [] {
        GError *error = nullptr;
        const bool ok = gst_init_check(nullptr, nullptr, &error);
        if (!ok)
            qWarning("GStreamer did not start: %s", error ? error->message : "?");
        g_clear_error(&error);
        if (ok)
            preferNativeDecoders();
        return ok;
    }();
    return started;
}

// Loads the plugin behind each element the player's pipelines are made of: most of what the
// first pipeline costs beside GStreamer's own start.
void loadPlayerPlugins()
{
    for (const char *name : {"playbin", "audioconvert", "audioresample", "fakesink"}) {
        GstElementFactory *factory = gst_element_factory_find(name);
        if (!factory)
            continue;
        if (GstPluginFeature *loaded = gst_plugin_feature_load(GST_PLUGIN_FEATURE(factory)))
            gst_object_unref(loaded);
        gst_object_unref(factory);
    }
}

// The thread of startInBackground, waited for at exit so that GStreamer is never torn down
// under it.
struct BackgroundStart
{
    ~BackgroundStart()
    {
        if (thread.joinable())
            thread.join();
    }
    std::thread thread;
};

BackgroundStart &backgroundStart()
{
    static BackgroundStart start;
    return start;
}

bool hasFactory(const char *name)
{
    GstElementFactory *factory = gst_element_factory_find(name);
    if (!factory)
        return false;
    gst_object_unref(factory);
    return true;
}

bool hasAudioDecoder()
{
    GList *decoders = gst_element_factory_list_get_elements(
        GST_ELEMENT_FACTORY_TYPE_DECODER | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO, GST_RANK_MARGINAL);
    const bool any = decoders != nullptr;
    gst_plugin_feature_list_free(decoders);
    return any;
}

// A new, non-floating sink element from a gst-launch description, or nullptr.
GstElement *makeSink(const QString &description)
{
    GError *error = nullptr;
    GstElement *sink =
        gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &error);
    if (sink)
        gst_object_ref_sink(sink);
    if (error) {
        qWarning("Audio sink \"%s\" unusable: %s", qPrintable(description), error->message);
        g_clear_error(&error);
        if (sink)
            gst_object_unref(sink);
        return nullptr;
    }
    return sink;
}

} // namespace

struct GstMediaPlayer::Pipeline
{
    explicit Pipeline(QString file) : path(std::move(file)) {}
    ~Pipeline() { release(); }
    Pipeline(const Pipeline &) = delete;
    Pipeline &operator=(const Pipeline &) = delete;

    void push(Task task) { g_thread_pool_push(worker, new Task(task), nullptr); }

    // Hands the GStreamer side to its worker for teardown; what the player reports stays.
    void release()
    {
        if (!playbin)
            return;
        watch.reset();
        push({Task::Dispose});
        g_thread_pool_free(worker, FALSE, FALSE); // returns at once; the worker finishes
        worker = nullptr;
        playbin = nullptr;
    }

    void queryDuration()
    {
        gint64 duration_ns = 0;
        if (playbin && gst_element_query_duration(playbin, GST_FORMAT_TIME, &duration_ns) &&
            duration_ns > 0)
            duration_s = double(duration_ns) / GST_SECOND;
    }

    const QString path;
    QString outputId; // the chosen output its sink plays on; empty for the default
    quint64 id = 0;
    GstElement *playbin = nullptr; // the worker holds the reference and drops it in Dispose
    GThreadPool *worker = nullptr; // one thread at most: tasks run one by one, in order
    std::unique_ptr<CWMPEventDispatch> watch;
    PlayState state = PlayState::Stopped;
    bool prerolled = false;
    bool failed = false;
    double duration_s = 0.0;     // 0 while unknown; kept when the pipeline is released
    double pendingSeek_s = -1.0; // asked for before the preroll completed
    double seekTarget_s = -1.0;  // reported as the position while seeks are in flight
    int seeksInFlight = 0;
    double lastPosition_s = 0.0; // answers when a position query fails
    bool ended = false;          // played to its end since the last play()
};

void GstMediaPlayer::startInBackground()
{
    BackgroundStart &start = backgroundStart();
    if (!start.thread.joinable())
        start.thread = std::thread([] {
            if (gstreamerStarted())
                loadPlayerPlugins();
        });
}

std::unique_ptr<GstMediaPlayer> GstMediaPlayer::create(const QString &sinkDescription)
{
    if (!gstreamerStarted())
        return nullptr;
    for (const char *name : {"playbin", "audioconvert", "audioresample"}) {
        if (!hasFactory(name)) {
            qWarning("GStreamer element %s is missing", name);
            return nullptr;
        }
    }
    if (!hasAudioDecoder()) {
        qWarning("No GStreamer audio decoder is installed");
        return nullptr;
    }
    const QString description =
        sinkDescription.isEmpty() ? QStringLiteral("autoaudiosink") : sinkDescription;
    GstElement *sink = makeSink(description);
    if (!sink)
        return nullptr;
    gst_object_unref(sink);
    return std::unique_ptr<GstMediaPlayer>(new GstMediaPlayer(description));
}

GstMediaPlayer::GstMediaPlayer(QString sinkDescription)
    : m_sinkDescription(std::move(sinkDescription)), m_context(std::make_unique<QObject>())
{
}

GstMediaPlayer::~GstMediaPlayer()
{
    m_current.reset();
    m_prepared.reset();
    forgetOutput();
}

int GstMediaPlayer::load(const QString &path)
{
    m_url = path;
    m_error = Error::None;
    m_errorText.clear();
    m_current.reset();
    if (m_prepared && m_prepared->path == path) {
        m_current = std::move(m_prepared); // prerolled (or prerolling) out of sight: take it
        return 0;
    }
    m_prepared.reset();
    if (path.isEmpty())
        return 0; // no media, as when a file is closed
    m_current = std::make_unique<Pipeline>(path);
    if (!open(*m_current)) {
        m_current->failed = true;
        m_error = Error::PlayerBroken;
        return -1;
    }
    return 0;
}

int GstMediaPlayer::duration() const
{
    if (!m_current || m_current->failed)
        return -1;
    if (m_current->duration_s <= 0.0 && m_current->prerolled)
        m_current->queryDuration(); // some demuxers learn it only after the preroll
    return wholeSeconds(m_current->duration_s);
}

int GstMediaPlayer::play()
{
    if (!m_current || m_current->failed)
        return -1;
    if (m_current->state == PlayState::Playing)
        return 0;
    if (!m_current->playbin) {
        // Released for a prepare(): take the prepared pipeline of the same file, or reopen.
        if (m_prepared && m_prepared->path == m_current->path) {
            const double known_s = m_current->duration_s;
            m_current = std::move(m_prepared);
            if (m_current->duration_s <= 0.0)
                m_current->duration_s = known_s;
        } else if (!open(*m_current)) {
            m_current->failed = true;
            m_error = Error::PlayerBroken;
            return -1;
        }
    }
    Pipeline &p = *m_current;
    p.ended = false;
    if (p.prerolled) {
        // Until the start is done the position reads where the start goes: the held place
        // of a pause, or exactly 0.0.
        const double from_s = p.state == PlayState::Paused ? position() : 0.0;
        p.seekTarget_s = from_s;
        ++p.seeksInFlight;
        p.push({Task::Start, GST_STATE_PLAYING,
                p.state == PlayState::Paused ? gint64(-1) : gint64(0)});
    } else {
        p.push({Task::SetState, GST_STATE_PLAYING});
    }
    p.state = PlayState::Playing;
    return 0;
}

void GstMediaPlayer::pause()
{
    if (!m_current || m_current->state != PlayState::Playing)
        return;
    m_current->push({Task::SetState, GST_STATE_PAUSED});
    m_current->state = PlayState::Paused;
}

void GstMediaPlayer::stop()
{
    if (!m_current || m_current->state == PlayState::Stopped)
        return;
    m_current->state = PlayState::Stopped;
    rewind(*m_current);
}

double GstMediaPlayer::position() const
{
    Pipeline *p = m_current.get();
    if (!p || p->state == PlayState::Stopped)
        return 0.0;
    if (p->seekTarget_s >= 0.0)
        return p->seekTarget_s;
    // Before the preroll nothing has moved, and queries could wait on a slow source.
    if (!p->prerolled || !p->playbin)
        return p->lastPosition_s;
    gint64 position_ns = 0;
    if (gst_element_query_position(p->playbin, GST_FORMAT_TIME, &position_ns) && position_ns >= 0)
        p->lastPosition_s = double(position_ns) / GST_SECOND;
    return p->lastPosition_s;
}

void GstMediaPlayer::setPosition(double seconds)
{
    if (!m_current || m_current->state == PlayState::Stopped)
        return;
    seek(*m_current, seconds > 0.0 ? std::min(seconds, kMaxSeek_s) : 0.0); // NaN gives 0
}

void GstMediaPlayer::setVolume(int volume)
{
    m_volume = clampVolume(volume);
    for (Pipeline *p : {m_current.get(), m_prepared.get()})
        if (p)
            applyVolume(*p);
}

void GstMediaPlayer::setFadeGain(double gain)
{
    m_fadeGain = gain > 0.0 ? std::min(gain, 1.0) : 0.0; // NaN gives silence, not noise
    setVolume(m_volume);
}

void GstMediaPlayer::prepare(const QString &path)
{
    if (path.isEmpty())
        return;
    if (m_prepared && m_prepared->path == path)
        return;
    m_prepared.reset();
    auto pipeline = std::make_unique<Pipeline>(path);
    if (!open(*pipeline))
        return;
    m_prepared = std::move(pipeline);
    if (m_current)
        releaseForPrepared(*m_current);
}

bool GstMediaPlayer::isPlaying() const
{
    return m_current && !m_current->failed && m_current->state == PlayState::Playing;
}

bool GstMediaPlayer::isPaused() const
{
    return m_current && !m_current->failed && m_current->state == PlayState::Paused;
}

bool GstMediaPlayer::hasEnded() const
{
    return m_current && m_current->ended;
}

bool GstMediaPlayer::isPrepared(const QString &path) const
{
    return m_prepared && m_prepared->path == path && m_prepared->prerolled;
}

bool GstMediaPlayer::open(Pipeline &pipeline)
{
    QString outputId;
    GstElement *playbin = makePlaybin(pipeline.path, outputId);
    if (!playbin)
        return false;
    GError *error = nullptr;
    GThreadPool *worker = g_thread_pool_new(runTask, playbin, 1, FALSE, &error);
    if (!worker) {
        qWarning("No worker for the player: %s", error ? error->message : "?");
        g_clear_error(&error);
        gst_object_unref(playbin);
        return false;
    }
    pipeline.id = ++m_lastPipelineId;
    pipeline.outputId = outputId;
    pipeline.playbin = playbin;
    pipeline.worker = worker;
    pipeline.prerolled = false;
    pipeline.pendingSeek_s = -1.0;
    pipeline.seekTarget_s = -1.0;
    pipeline.seeksInFlight = 0;
    pipeline.lastPosition_s = 0.0;
    Listener *listener = this; // the base is private: convert here, not in make_unique
    pipeline.watch = std::make_unique<CWMPEventDispatch>(playbin, pipeline.id, listener);
    pipeline.push({Task::SetState, GST_STATE_PAUSED});
    return true;
}

GstElement *GstMediaPlayer::makePlaybin(const QString &path, QString &outputId)
{
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin)
        return nullptr;
    gst_object_ref_sink(playbin);
    GstElement *sink = makeOutputSink(outputId);
    // Resolves a relative path against the working folder and escapes what needs it.
    gchar *uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    if (!sink || !uri) {
        if (sink)
            gst_object_unref(sink);
        g_free(uri);
        gst_object_unref(playbin);
        return nullptr;
    }
    g_object_set(playbin, "uri", uri, "audio-sink", sink, "flags",
                 kPlayFlagAudio | kPlayFlagSoftVolume, nullptr);
    g_free(uri);
    gst_object_unref(sink); // playbin holds it now
    if (GstElement *videoSink = gst_element_factory_make("fakesink", nullptr))
        g_object_set(playbin, "video-sink", videoSink, nullptr); // never a window
    gst_stream_volume_set_volume(GST_STREAM_VOLUME(playbin), GST_STREAM_VOLUME_FORMAT_CUBIC,
                                 m_volume / 100.0 * m_fadeGain);
    return playbin;
}

// The chosen output's sink, or the default's; `outputId` tells which.
GstElement *GstMediaPlayer::makeOutputSink(QString &outputId)
{
    outputId.clear();
    if (!m_outputId.isEmpty()) {
        if (GstElement *sink = AudioOutputs::createSink(m_outputDevice)) {
            outputId = m_outputId;
            return sink;
        }
        // Gone before its watch could tell: the default plays, and the loss is told.
        QTimer::singleShot(0, m_context.get(), [this, lost = m_outputId] {
            if (m_outputId == lost)
                outputLost();
        });
    }
    return makeSink(m_sinkDescription);
}

void GstMediaPlayer::forgetOutput()
{
    m_outputWatch.reset();
    m_outputId.clear();
    m_outputName.clear();
    if (m_outputDevice)
        gst_object_unref(m_outputDevice);
    m_outputDevice = nullptr;
}

bool GstMediaPlayer::setAudioOutput(const QString &id)
{
    if (!id.isEmpty() && id == m_outputId)
        return true;
    GstDevice *device = id.isEmpty() ? nullptr : AudioOutputs::findDevice(id);
    const bool present = id.isEmpty() || device;
    if (!device && m_outputId.isEmpty())
        return present;
    forgetOutput();
    if (device) {
        m_outputDevice = device;
        m_outputId = id;
        gchar *name = gst_device_get_display_name(device);
        m_outputName = QString::fromUtf8(name ? name : "");
        g_free(name);
        m_outputWatch = std::make_unique<AudioOutputs>(m_outputId, [this] { outputLost(); });
    }
    // Songs that wait for play move at once; what plays or pauses keeps its output.
    if (m_current && m_current->state == PlayState::Stopped && m_current->outputId != m_outputId)
        releaseForPrepared(*m_current);
    if (m_prepared && m_prepared->outputId != m_outputId)
        remakePrepared();
    return present;
}

void GstMediaPlayer::outputLost()
{
    const QString lost = m_outputId;
    const QString name = m_outputName.isEmpty() ? lost : m_outputName;
    forgetOutput(); // the watch may be the caller: it touches nothing after this callback
    if (m_current && m_current->outputId == lost && m_current->playbin)
        restartOnDefault(*m_current);
    if (m_prepared && m_prepared->outputId == lost)
        remakePrepared();
    QTimer::singleShot(0, m_context.get(), [this, name] { notifyOutputLost(name); });
}

// The song goes on on the default output from where it was (paused stays paused); a
// stopped one only lets go, and play() opens it afresh.
void GstMediaPlayer::restartOnDefault(Pipeline &pipeline)
{
    const PlayState state = pipeline.state;
    if (state == PlayState::Stopped) {
        pipeline.release();
        return;
    }
    const double from_s = position();
    pipeline.release();
    if (!open(pipeline)) {
        pipeline.failed = true;
        pipeline.state = PlayState::Stopped;
        m_error = Error::PlayerBroken;
        return;
    }
    pipeline.state = state;
    pipeline.seekTarget_s = from_s;
    ++pipeline.seeksInFlight;
    pipeline.push({Task::Resume, state == PlayState::Playing ? GST_STATE_PLAYING : GST_STATE_PAUSED,
                   gint64(from_s * GST_SECOND)});
}

void GstMediaPlayer::remakePrepared()
{
    const QString path = m_prepared->path;
    m_prepared.reset();
    prepare(path);
}

void GstMediaPlayer::applyVolume(Pipeline &pipeline) const
{
    // Cubic like a mixer's slider: 50 sounds about half as loud, not barely quieter.
    if (pipeline.playbin)
        gst_stream_volume_set_volume(GST_STREAM_VOLUME(pipeline.playbin),
                                     GST_STREAM_VOLUME_FORMAT_CUBIC, m_volume / 100.0 * m_fadeGain);
}

GstMediaPlayer::Pipeline *GstMediaPlayer::pipelineById(quint64 id) const
{
    for (Pipeline *p : {m_current.get(), m_prepared.get()})
        if (p && p->playbin && p->id == id)
            return p;
    return nullptr;
}

void GstMediaPlayer::busEvent(quint64 pipelineId, CWMPEventDispatch::Event event, Error failure,
                              const QString &reason)
{
    using Event = CWMPEventDispatch::Event;
    Pipeline *pipeline = pipelineById(pipelineId);
    if (!pipeline)
        return; // news from a pipeline that has been replaced since
    switch (event) {
    case Event::AsyncDone:
        prerolled(*pipeline);
        break;
    case Event::DurationChanged:
        if (pipeline->prerolled)
            pipeline->queryDuration();
        break;
    case Event::EndOfMedia:
        ended(*pipeline);
        break;
    case Event::ClockLost:
        // The usual remedy: pausing and playing again makes the pipeline choose a clock.
        if (pipeline->state == PlayState::Playing) {
            pipeline->push({Task::SetState, GST_STATE_PAUSED});
            pipeline->push({Task::SetState, GST_STATE_PLAYING});
        }
        break;
    case Event::SeekDone:
        if (pipeline->seeksInFlight > 0 && --pipeline->seeksInFlight == 0) {
            // Should a query fail now, the answer is the new place, never the old one.
            pipeline->lastPosition_s = pipeline->seekTarget_s;
            pipeline->seekTarget_s = -1.0;
            park(*pipeline); // a rewind after a stop or the end leaves it waiting
        }
        break;
    case Event::Failed:
        failed(*pipeline, failure, reason);
        break;
    }
}

void GstMediaPlayer::prerolled(Pipeline &pipeline)
{
    pipeline.queryDuration(); // also after seeks: an estimated length may have been refined
    if (pipeline.prerolled)
        return;
    pipeline.prerolled = true;
    if (&pipeline == m_current.get() && m_prepared && pipeline.state == PlayState::Stopped) {
        pipeline.release(); // prepare() came while this one was opening
        return;
    }
    if (pipeline.pendingSeek_s >= 0.0) {
        const double seconds = pipeline.pendingSeek_s;
        pipeline.pendingSeek_s = -1.0;
        seek(pipeline, seconds);
    }
    park(pipeline);
}

void GstMediaPlayer::park(Pipeline &pipeline)
{
    // A file that waits for play keeps its decoders but not the audio device: another
    // pipeline may play meanwhile, and play() reopens the sink at once.
    if (pipeline.state == PlayState::Stopped && pipeline.seeksInFlight == 0 && pipeline.playbin)
        pipeline.push({Task::Park});
}

void GstMediaPlayer::releaseForPrepared(Pipeline &current)
{
    // Frees the sink for the prepared pipeline; url, duration and position stay as they are.
    // Not while the current file is still opening: its length or failure is yet to show.
    if (current.prerolled && current.state == PlayState::Stopped)
        current.release();
}

void GstMediaPlayer::ended(Pipeline &pipeline)
{
    if (&pipeline != m_current.get() || pipeline.state == PlayState::Stopped)
        return;
    pipeline.state = PlayState::Stopped;
    pipeline.ended = true;
    rewind(pipeline);
    // From the event loop, not from inside the bus callback, so the listener can replace
    // this pipeline; a player gone by then reports nothing, and once the engine's poll has
    // seen the end and moved on, only the end of what is still current is news.
    QTimer::singleShot(0, m_context.get(), [this] {
        if (hasEnded())
            notifyEnded();
    });
}

void GstMediaPlayer::failed(Pipeline &pipeline, Error failure, const QString &reason)
{
    if (&pipeline == m_prepared.get()) {
        m_prepared.reset(); // only a hint: load() will try the file afresh
        return;
    }
    if (failure == Error::PlayerBroken && &pipeline == m_current.get() &&
        !pipeline.outputId.isEmpty() && pipeline.outputId == m_outputId) {
        outputLost(); // the chosen output failed: the default takes over, the set plays on
        return;
    }
    pipeline.failed = true;
    pipeline.state = PlayState::Stopped;
    pipeline.release();
    m_error = failure;
    m_errorText = reason;
}

void GstMediaPlayer::rewind(Pipeline &pipeline)
{
    pipeline.pendingSeek_s = -1.0;
    pipeline.lastPosition_s = 0.0;
    if (!pipeline.playbin)
        return;
    if (!pipeline.prerolled) {
        // Nothing has played yet; a seek could upset the preroll under way.
        pipeline.seekTarget_s = -1.0;
        pipeline.push({Task::SetState, GST_STATE_PAUSED});
        return;
    }
    pipeline.seekTarget_s = 0.0;
    ++pipeline.seeksInFlight;
    pipeline.push({Task::Rewind});
}

void GstMediaPlayer::seek(Pipeline &pipeline, double seconds)
{
    pipeline.seekTarget_s = seconds;
    if (!pipeline.prerolled) {
        pipeline.pendingSeek_s = seconds;
        return;
    }
    ++pipeline.seeksInFlight;
    pipeline.push({Task::Seek, GST_STATE_NULL, gint64(seconds * GST_SECOND)});
}
