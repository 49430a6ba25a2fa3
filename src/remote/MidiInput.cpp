#include "remote/MidiInput.h"

#include <QFile>
#include <QMetaObject>
#include <QRegularExpression>
#include <QTimer>
#include <RtMidi.h>
#include <algorithm>
#include <jack/jack.h>
#include <unistd.h>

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

// libjack prints its failures to connect; a machine without JACK, or a server that has
// stopped for a moment, is normal.
void SilenceJack()
{
    jack_set_error_function(SilentJack);
    jack_set_info_function(SilentJack);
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

// libjack opens a machine-wide database before it looks for a server, and a JACK client that
// died holding its lock leaves every later open waiting for ever. So libjack is only called
// once the server's socket is there: with no server, a start never touches it.
bool JackServerRunning()
{
    const QByteArray named = qgetenv("JACK_DEFAULT_SERVER");
    const QString server =
        named.isEmpty() ? QStringLiteral("default") : QString::fromLocal8Bit(named);
    return QFile::exists(QStringLiteral("/dev/shm/jack_%1_%2_0").arg(server).arg(getuid()));
}

RtMidi::Api ApiOf(MidiInput::System system)
{
    return system == MidiInput::System::Jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
}

} // namespace

MidiInput::System MidiInput::DetectSystem()
{
    SilenceJack();
    jack_status_t status;
    jack_client_t *probe =
        JackServerRunning() ? jack_client_open("Gigdeck", JackNoStartServer, &status) : nullptr;
    if (probe) {
        jack_client_close(probe);
        return System::Jack;
    }
    if (QFile::exists(QString::fromLatin1(kAlsaSequencer)))
        return System::Alsa;
    return System::None;
}

MidiInput::MidiInput(System system, QObject *parent) : QObject(parent), m_System(system)
{
    if (m_System == System::Jack) {
        // A server that went between the probe and now is treated as one that stopped.
        StartJack();
    } else if (m_System == System::Alsa) {
        m_pPort = MakeInput();
        if (!m_pPort) {
            m_System = System::None;
            return;
        }
    } else {
        return;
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
    StopJack();
    m_pPort.reset();
}

bool MidiInput::StartJack()
{
    SilenceJack();
    if (!JackServerRunning())
        return false;
    // The port is there from the start, so a patchbay can reach it too.
    m_pJack = JackMidiPort::Open(kPortName, kPortName, &MidiInput::OnMessage,
                                 &MidiInput::OnJackShutdown, this);
    return m_pJack != nullptr;
}

void MidiInput::StopJack()
{
    m_pJack.reset();
    m_JackConnected.clear();
}

void MidiInput::OnJackShutdown(void *self)
{
    // JACK's thread, the server is gone: the UI thread closes the dead client.
    auto *input = static_cast<MidiInput *>(self);
    QMetaObject::invokeMethod(
        input,
        [input] {
            if (input->m_System != System::Jack || !input->m_pJack)
                return;
            input->StopJack();
            input->m_Sources.clear();
            emit input->sourcesChanged();
        },
        Qt::QueuedConnection);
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
        input->setCallback(&MidiInput::OnRtMidiMessage, const_cast<MidiInput *>(this));
        return input;
    } catch (const RtMidiError &) {
        return nullptr;
    }
}

void MidiInput::OnRtMidiMessage(double, std::vector<unsigned char> *message, void *self)
{
    if (message)
        OnMessage(message->data(), message->size(), self);
}

void MidiInput::OnMessage(const unsigned char *bytes, std::size_t size, void *self)
{
    // The MIDI system's thread: decode, then hand over. Nothing of the program is touched here.
    const std::optional<MidiBinding> press = MidiBinding::FromMessage(bytes, size);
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
    const auto add = [&](const std::string &raw) {
        if (raw.empty())
            return;
        names.append(StableName(m_System, raw));
        if (rawNames)
            rawNames->push_back(raw);
    };
    if (m_System == System::Jack) {
        if (m_pJack) {
            for (const QString &source : m_pJack->Sources())
                add(source.toStdString());
        }
        return names;
    }
    if (!m_pPort)
        return names;
    try {
        const unsigned count = m_pPort->getPortCount();
        for (unsigned i = 0; i < count; ++i)
            add(m_pPort->getPortName(i));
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
        names.append(StableName(m_System, entry.first));
    return names;
}

bool MidiInput::Wanted(const QString &source) const
{
    return m_strChosenSource.isEmpty() || source == m_strChosenSource;
}

void MidiInput::Connect(const std::string &rawName)
{
    if (m_System == System::Jack) {
        // JACK's input takes any number of sources on its one port.
        const QString source = QString::fromStdString(rawName);
        if (m_pJack && m_pJack->ConnectFrom(source))
            m_JackConnected.append(source);
        return;
    }
    // ALSA ports are numbered afresh on every listing; look the name up again just before
    // opening.
    std::vector<std::string> raw;
    ListSources(&raw);
    unsigned index = 0;
    while (index < raw.size() && raw[index] != rawName)
        ++index;
    if (index == raw.size())
        return;
    try {
        if (auto input = MakeInput()) {
            input->openPort(index, kPortName);
            if (input->isPortOpen())
                m_AlsaInputs[rawName] = std::move(input);
        }
    } catch (const RtMidiError &) {
    }
}

void MidiInput::CheckSources()
{
    if (m_System == System::None)
        return;
    // After the JACK server stopped: quietly try again until it is back.
    if (m_System == System::Jack && !m_pJack && !StartJack())
        return;
    std::vector<std::string> raw;
    const QStringList present = ListSources(&raw);

    // What is connected now, read afresh: a source that vanished (or went and came back) is
    // connected again below.
    m_JackConnected.clear();
    if (m_System == System::Jack) {
        for (size_t i = 0; i < raw.size(); ++i) {
            if (m_pJack->IsConnectedFrom(present[i]))
                m_JackConnected.append(present[i]);
        }
    }
    for (auto it = m_AlsaInputs.begin(); it != m_AlsaInputs.end();) {
        if (std::find(raw.begin(), raw.end(), it->first) != raw.end())
            ++it;
        else
            it = m_AlsaInputs.erase(it);
    }

    for (size_t i = 0; i < raw.size(); ++i) {
        const bool connected = m_System == System::Jack ? m_JackConnected.contains(present[i])
                                                        : m_AlsaInputs.count(raw[i]) > 0;
        if (Wanted(present[i]) && !connected)
            Connect(raw[i]);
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
    if (m_System == System::Jack) {
        // Sources no longer wanted are let go; the port itself stays.
        for (const QString &source : ListSources(nullptr)) {
            if (!Wanted(source) && m_pJack && m_pJack->IsConnectedFrom(source))
                m_pJack->DisconnectFrom(source);
        }
    } else {
        m_AlsaInputs.clear();
    }
    CheckSources();
}
