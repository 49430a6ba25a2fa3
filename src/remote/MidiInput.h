#pragma once

// Gigdeck's MIDI input: one input port named "Gigdeck" that listens to every MIDI source
// present at start and to sources plugged in later (looked for every two seconds), or only to
// the source the user picked. Runs on JACK when a JACK server is up, else on the ALSA
// sequencer when the machine has one, else there is no MIDI system and nothing is opened.
//
// Threads: messages arrive on JACK's process thread or RtMidi's ALSA thread. That thread only
// decodes the bytes and posts the press to this object's thread (queued); everything else,
// and every public function here, is UI thread only.
//
// On JACK the port is Gigdeck's own client rather than RtMidi's: RtMidi unregisters its JACK
// port while the process thread may still be reading it, which crashes now and then when an
// input closes.

#include "remote/JackMidiPort.h"
#include "remote/MidiBinding.h"

#include <QObject>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class QTimer;
class RtMidiIn;

class MidiInput : public QObject
{
    Q_OBJECT

public:
    enum class System { None, Jack, Alsa };

    static constexpr int kSourceCheckMs = 2000;
    static const char *const kPortName; // "Gigdeck"

    // The system a new input would use now: a running JACK server (the one JACK_DEFAULT_SERVER
    // names, never one started for us), else the ALSA sequencer device, else None.
    static System DetectSystem();

    explicit MidiInput(System system = DetectSystem(), QObject *parent = nullptr);
    ~MidiInput() override;

    bool IsAvailable() const { return m_System != System::None; }
    // False while the JACK server that was there at start is gone; the port is made again
    // at the first look after it is back.
    bool IsRunning() const { return m_pJack != nullptr || m_pPort != nullptr; }
    System ActiveSystem() const { return m_System; }
    QString SystemName() const;

    // Sources seen at the last check, and those the port listens to.
    QStringList Sources() const { return m_Sources; }
    QStringList ConnectedSources() const;

    // Empty listens to every source; a name listens to that source alone, once it is there.
    void SetChosenSource(const QString &source);
    QString ChosenSource() const { return m_strChosenSource; }

    // The two-second step: connects new sources and forgets vanished ones.
    void CheckSources();

signals:
    // A note-on, a control change above 63 or a program change arrived (UI thread).
    void pressed(const MidiBinding &binding);
    void sourcesChanged();

private:
    static void OnRtMidiMessage(double deltaSeconds, std::vector<unsigned char> *message,
                                void *self);
    static void OnMessage(const unsigned char *bytes, std::size_t size, void *self);
    std::unique_ptr<RtMidiIn> MakeInput() const;
    QStringList ListSources(std::vector<std::string> *rawNames) const;
    bool Wanted(const QString &source) const;
    void Connect(const std::string &rawName);
    void Reconnect();
    bool StartJack();
    void StopJack();
    static void OnJackShutdown(void *self);

    System m_System = System::None;
    QString m_strChosenSource;
    QStringList m_Sources;
    // JACK: the one port every source is connected to.
    std::unique_ptr<JackMidiPort> m_pJack;
    QStringList m_JackConnected;
    // ALSA: a lister only, since an ALSA input connects to one source; each source then has
    // its own input, all named "Gigdeck", kept by the source's full name (a device plugged in
    // again gets new numbers).
    std::unique_ptr<RtMidiIn> m_pPort;
    std::map<std::string, std::unique_ptr<RtMidiIn>> m_AlsaInputs;
    QTimer *m_pCheckTimer = nullptr;
};
