#include "remote/MidiInput.h"

#include <QFile>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTimer>
#include <RtMidi.h>
#include <jack/jack.h>

const char *const MidiInput::kPortName = "Gigdeck";

namespace {

constexpr const char *kAlsaSequencer = "/dev/snd/seq";

// RtMidi reports through this instead of printing or throwing; a MIDI system that misbehaves
// is not worth more than a debug line to a performer.
void IgnoreRtMidiError(RtMidiError::Type, const std::string &, void *)
{
}

void SilentJack(const char *)
{
}

// ALSA names end in the client and port numbers ("Pedal:Pedal out 24:0"), which change when a
// device is plugged in again; the name without them is what the user picks.
QString StableName(MidiInput::System system, const std::string &raw)
{
    QString name = QString::fromStdString(raw);
    if (system == MidiInput::System::Alsa) {
        static const QRegularExpression numbers(QStringLiteral("\\s+\\d+:\\d+$"));
        name.remove(numbers);
    }
    return name;
}

RtMidi::Api ApiOf(MidiInput::System system)
{
    return system == MidiInput::System::Jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
}

} // namespace

MidiInput::System MidiInput::DetectSystem()
{
    // libjack prints its failure to connect; a machine without JACK is normal.
    jack_set_error_function(SilentJack);
    jack_set_info_function(SilentJack);
    jack_status_t status;
    if (jack_client_t *probe = jack_client_open("Gigdeck", JackNoStartServer, &status)) {
        jack_client_close(probe);
        return System::Jack;
    }
    if (QFile::exists(QString::fromLatin1(kAlsaSequencer)))
        return System::Alsa;
    return System::None;
}

MidiInput::MidiInput(System system, QObject *parent) : QObject(parent), m_System(system)
{
    if (m_System == System::None)
        return;
    m_pPort = MakeInput();
    if (!m_pPort) {
        m_System = System::None;
        return;
    }
    if (m_System == System::Jack) {
        try {
            // The port is there from the start, so a patchbay can reach it too.
            m_pPort->openVirtualPort(kPortName);
        } catch (const RtMidiError &) {
        }
    }
    m_pCheckTimer = new QTimer(this);
    m_pCheckTimer->setInterval(kSourceCheckMs);
    connect(m_pCheckTimer, &QTimer::timeout, this, &MidiInput::CheckSources);
    m_pCheckTimer->start();
    CheckSources();
}

MidiInput::~MidiInput()
{
    // Closing the inputs stops RtMidi's threads before this object goes; nothing is posted
    // to it afterwards.
    m_AlsaInputs.clear();
    m_pPort.reset();
}

QString MidiInput::SystemName() const
{
    switch (m_System) {
    case System::Jack:
        return QStringLiteral("JACK");
    case System::Alsa:
        return QStringLiteral("ALSA");
    case System::None:
        break;
    }
    return QString();
}

std::unique_ptr<RtMidiIn> MidiInput::MakeInput() const
{
    try {
        auto input = std::make_unique<RtMidiIn>(ApiOf(m_System), kPortName);
        input->setErrorCallback(IgnoreRtMidiError, nullptr);
        // Sysex, clock and active sensing never bind; RtMidi drops them before the callback.
        input->ignoreTypes(true, true, true);
        input->setCallback(&MidiInput::OnMessage, const_cast<MidiInput *>(this));
        return input;
    } catch (const RtMidiError &) {
        return nullptr;
    }
}

void MidiInput::OnMessage(double, std::vector<unsigned char> *message, void *self)
{
    // RtMidi's thread: decode, then hand over. Nothing of the program is touched here.
    if (!message || !self)
        return;
    const std::optional<MidiBinding> press =
        MidiBinding::FromMessage(message->data(), message->size());
    if (!press)
        return;
    auto *input = static_cast<MidiInput *>(self);
    const MidiBinding binding = *press;
    QMetaObject::invokeMethod(
        input, [input, binding] { emit input->pressed(binding); }, Qt::QueuedConnection);
}

QStringList MidiInput::ListSources(std::vector<std::string> *rawNames) const
{
    QStringList names;
    if (!m_pPort)
        return names;
    try {
        const unsigned count = m_pPort->getPortCount();
        for (unsigned i = 0; i < count; ++i) {
            const std::string raw = m_pPort->getPortName(i);
            if (raw.empty())
                continue;
            names.append(StableName(m_System, raw));
            if (rawNames)
                rawNames->push_back(raw);
        }
    } catch (const RtMidiError &) {
    }
    return names;
}

QStringList MidiInput::ConnectedSources() const
{
    if (m_System == System::Jack)
        return m_JackConnected;
    QStringList names;
    for (const auto &entry : m_AlsaInputs)
        names.append(entry.first);
    return names;
}

bool MidiInput::Wanted(const QString &source) const
{
    return m_strChosenSource.isEmpty() || source == m_strChosenSource;
}

void MidiInput::Connect(const QString &source, const std::string &rawName)
{
    // Ports are numbered afresh on every listing; look the name up again just before opening.
    std::vector<std::string> raw;
    ListSources(&raw);
    unsigned index = 0;
    while (index < raw.size() && raw[index] != rawName)
        ++index;
    if (index == raw.size())
        return;
    try {
        if (m_System == System::Jack) {
            // JACK's input takes any number of sources on its one port.
            m_pPort->openPort(index, kPortName);
            m_JackConnected.append(source);
        } else if (auto input = MakeInput()) {
            input->openPort(index, kPortName);
            if (input->isPortOpen())
                m_AlsaInputs[source] = std::move(input);
        }
    } catch (const RtMidiError &) {
    }
}

void MidiInput::CheckSources()
{
    if (m_System == System::None)
        return;
    std::vector<std::string> raw;
    const QStringList present = ListSources(&raw);

    // Vanished sources are forgotten, so that they are connected again when they return.
    m_JackConnected.erase(
        std::remove_if(m_JackConnected.begin(), m_JackConnected.end(),
                       [&present](const QString &s) { return !present.contains(s); }),
        m_JackConnected.end());
    for (auto it = m_AlsaInputs.begin(); it != m_AlsaInputs.end();) {
        if (present.contains(it->first))
            ++it;
        else
            it = m_AlsaInputs.erase(it);
    }

    const QStringList connected = ConnectedSources();
    for (int i = 0; i < present.size(); ++i) {
        if (Wanted(present[i]) && !connected.contains(present[i]))
            Connect(present[i], raw[i]);
    }
    if (present != m_Sources) {
        m_Sources = present;
        emit sourcesChanged();
    }
}

void MidiInput::SetChosenSource(const QString &source)
{
    if (source == m_strChosenSource)
        return;
    m_strChosenSource = source;
    Reconnect();
}

void MidiInput::Reconnect()
{
    if (m_System == System::None)
        return;
    // RtMidi cannot drop one of the JACK port's sources; the port is made again instead.
    m_AlsaInputs.clear();
    m_JackConnected.clear();
    m_pPort.reset();
    m_pPort = MakeInput();
    if (m_pPort && m_System == System::Jack) {
        try {
            m_pPort->openVirtualPort(kPortName);
        } catch (const RtMidiError &) {
        }
    }
    CheckSources();
}
