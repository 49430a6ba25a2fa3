#pragma once

#include "platform/AudioOutputs.h"
#include "platform/CWMPEventDispatch.h"
#include "platform/MediaPlayer.h"

#include <QObject>
#include <QString>
#include <memory>

// MediaPlayer on GStreamer's playbin (audio only, no window). Owned by the player host;
// every call comes from the UI thread.
//
// Each loaded file gets a pipeline of its own. A pipeline's state changes and seeks run in
// order on a small worker of its own, so neither a slow disk nor a codec's teardown holds up
// the UI thread; the worker touches nothing but its pipeline and reports through the bus,
// which CWMPEventDispatch reads on the UI thread. A pipeline that is replaced or fails is
// torn down on its worker, and the events of any pipeline that is not current (or prepared)
// are dropped by pipeline id.
//
// prepare() prerolls a second pipeline, also while the current one plays. A pipeline that
// waits for play (prepared, loaded, stopped or at its end) keeps its file open and decoders
// ready but lets go of the audio device; play() reopens the sink and prerolls it afresh,
// which takes milliseconds and starts on time however long the pipeline waited. prepare()
// releases a stopped current pipeline once it has opened (keeping what url(), duration() and
// position() report).
//
// A chosen audio output (setAudioOutput) is watched while it is in use. When it goes away, or
// fails while a song plays on it, the player moves to the system default: the song that
// played goes on there from where it was, the waiting ones are made again, and the output
// lost listener hears of it; error() stays clear, so the set plays on.
class GstMediaPlayer final : public MediaPlayer, private CWMPEventDispatch::Listener
{
public:
    // The player, or nullptr when GStreamer cannot start, playbin, the audio converters or
    // every audio decoder are missing, or the sink cannot be made. `sinkDescription` is a
    // gst-launch description of the audio sink ("fakesink sync=true" in tests); empty means
    // autoaudiosink.
    static std::unique_ptr<GstMediaPlayer> create(const QString &sinkDescription = {});
    // Starts GStreamer and loads the player's plugins on a thread of its own, so that the UI
    // thread can do other work meanwhile (reading a show); create() waits for what it needs of
    // it. Returns at once; a second call does nothing.
    static void startInBackground();
    ~GstMediaPlayer() override;

    int load(const QString &path) override;
    QString url() const override { return m_url; }
    int duration() const override;
    int play() override;
    void pause() override;
    void stop() override;
    double position() const override;
    void setPosition(double seconds) override;
    int volume() const override { return m_volume; }
    void setVolume(int volume) override;
    void setFadeGain(double gain) override;
    void prepare(const QString &path) override;
    bool isPlaying() const override;
    bool isPaused() const override;
    bool hasEnded() const override;
    bool setAudioOutput(const QString &id) override;
    QString audioOutput() const override { return m_outputId; }
    Error error() const override { return m_error; }
    QString errorText() const override { return m_errorText; }

    // True once prepare(path) has prerolled and waits for load(path); for tests and benchmarks.
    bool isPrepared(const QString &path) const;

private:
    struct Pipeline;

    explicit GstMediaPlayer(QString sinkDescription);
    void busEvent(quint64 pipelineId, CWMPEventDispatch::Event event, Error failure,
                  const QString &reason) override;

    bool open(Pipeline &pipeline);
    GstElement *makePlaybin(const QString &path, QString &outputId);
    GstElement *makeOutputSink(QString &outputId);
    void outputLost();
    void restartOnDefault(Pipeline &pipeline);
    void remakePrepared();
    void forgetOutput();
    Pipeline *pipelineById(quint64 id) const;
    void prerolled(Pipeline &pipeline);
    void park(Pipeline &pipeline);
    void releaseForPrepared(Pipeline &current);
    void ended(Pipeline &pipeline);
    void failed(Pipeline &pipeline, Error failure, const QString &reason);
    void rewind(Pipeline &pipeline);
    void seek(Pipeline &pipeline, double seconds);
    void applyVolume(Pipeline &pipeline) const;

    QString m_sinkDescription;
    QString m_url;
    Error m_error = Error::None;
    QString m_errorText;
    int m_volume = 100;
    double m_fadeGain = 1.0;
    quint64 m_lastPipelineId = 0;
    std::unique_ptr<Pipeline> m_current;
    std::unique_ptr<Pipeline> m_prepared;
    QString m_outputId;                  // empty: the system default (m_sinkDescription)
    QString m_outputName;                // for the lost listener
    GstDevice *m_outputDevice = nullptr; // owned reference while an output is chosen
    std::unique_ptr<AudioOutputs> m_outputWatch;
    std::unique_ptr<QObject> m_context; // ends queued callbacks with the player
};
