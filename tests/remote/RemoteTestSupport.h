#pragma once

// Real outside systems for the remote-control tests: a JACK server on its dummy driver, owned
// by the test and named for this process (JACK_DEFAULT_SERVER points every client of this
// process at it), and a MIDI sender that is a second client on the JACK API, as a pedal
// board's driver would be.

#include "remote/MidiInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

namespace remotetest {

constexpr int kWaitMs = 10000;
constexpr int kStopMs = 3000;

// libjack keeps a machine-wide database whose lock a JACK process killed at the wrong moment
// (as these tests kill servers) leaves held, and every later server and client then waits for
// ever. While no process has it open it is only a cache, so a stale one is removed.
inline void ClearStaleJackDatabase()
{
    const QString db = QStringLiteral("/dev/shm/jack_db-%1").arg(getuid());
    if (!QFileInfo::exists(db))
        return;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : pids) {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::Files)) {
            if (fd.symLinkTarget().startsWith(db))
                return; // in use
        }
    }
    QDir(db).removeRecursively();
}

class JackServer
{
public:
    // `periodFrames` at 48 kHz: 128 frames is a period of 2.7 ms.
    explicit JackServer(int periodFrames = 128) : m_nPeriodFrames(periodFrames)
    {
        qputenv("JACK_NO_START_SERVER", "1");
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // A test killed by its time limit takes its server with it.
        m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        Start();
    }
    ~JackServer() { Stop(); }

    // JACK keeps a machine-wide table of eight server names and frees an entry only when a
    // server of the same name starts again, so tests take names from a small pool (one that a
    // server of another test holds is passed over) rather than one per process.
    void Start()
    {
        // Another program's servers may hold every name for a while: go round until one frees.
        ClearStaleJackDatabase();
        QElapsedTimer waited;
        waited.start();
        while (!m_bUp && waited.elapsed() < kWaitMs) {
            for (int i = 0; i < kPoolSize && !m_bUp; ++i) {
                const QString name =
                    m_strName.isEmpty() ? QStringLiteral("gigdeck-test-%1").arg(i) : m_strName;
                if (TryStart(name))
                    m_strName = name;
            }
            if (!m_bUp)
                QTest::qWait(200);
        }
    }
    void Stop()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(kStopMs))
            m_process.kill();
        m_process.waitForFinished(kWaitMs);
        m_bUp = false;
    }
    bool IsUp() const { return m_bUp; }
    QString Output() const { return m_strOutput; }

private:
    static constexpr int kPoolSize = 6;

    bool TryStart(const QString &name)
    {
        qputenv("JACK_DEFAULT_SERVER", name.toUtf8());
        m_process.start(QStringLiteral("jackd"),
                        {QStringLiteral("-n"), name, QStringLiteral("-d"), QStringLiteral("dummy"),
                         QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-p"),
                         QString::number(m_nPeriodFrames)});
        if (!m_process.waitForStarted(kWaitMs)) {
            m_strOutput = m_process.errorString();
            return false;
        }
        // A name in use ends the new server at once, before it says it is starting.
        m_strOutput.clear();
        const bool said = QTest::qWaitFor(
            [this] {
                m_strOutput += QString::fromLocal8Bit(m_process.readAll());
                return m_strOutput.contains(QStringLiteral("server starting")) ||
                       m_process.state() == QProcess::NotRunning;
            },
            kWaitMs);
        if (!said || m_process.state() != QProcess::Running) {
            Stop();
            return false;
        }
        m_bUp = QTest::qWaitFor([] { return MidiInput::DetectSystem() == MidiInput::System::Jack; },
                                kWaitMs);
        if (!m_bUp)
            Stop();
        return m_bUp;
    }

    int m_nPeriodFrames;
    QString m_strName;
    QProcess m_process;
    QString m_strOutput;
    bool m_bUp = false;
};

// A MIDI output port "<client>:out" that sends raw messages, as a pedal board's driver would.
// Its own libjack client rather than RtMidi's: RtMidi's JACK output unregisters its port while
// JACK's thread may still write to it, which now and then crashed a test as it ended. This
// client is deactivated before it closes. Send may be called from any one thread at a time.
class MidiSender
{
public:
    explicit MidiSender(const std::string &client)
    {
        jack_status_t status;
        m_pClient = jack_client_open(client.c_str(), JackNoStartServer, &status);
        if (!m_pClient)
            throw std::runtime_error("no JACK server for the MIDI sender " + client);
        m_pPort = jack_port_register(m_pClient, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        m_pQueue = jack_ringbuffer_create(1 << 16);
        jack_set_process_callback(m_pClient, &MidiSender::Process, this);
        if (!m_pPort || jack_activate(m_pClient) != 0)
            throw std::runtime_error("the MIDI sender " + client + " did not start");
    }
    ~MidiSender()
    {
        jack_deactivate(m_pClient);
        jack_client_close(m_pClient);
        jack_ringbuffer_free(m_pQueue);
    }
    MidiSender(const MidiSender &) = delete;
    MidiSender &operator=(const MidiSender &) = delete;

    static QString PortName(const std::string &client)
    {
        return QString::fromStdString(client + ":out");
    }
    // Goes out in the next JACK cycle; a message that does not fit the queue is dropped.
    void Send(std::vector<unsigned char> bytes)
    {
        const unsigned char size = static_cast<unsigned char>(bytes.size());
        if (bytes.empty() || bytes.size() > 3 || jack_ringbuffer_write_space(m_pQueue) < 1u + size)
            return;
        unsigned char message[4] = {size};
        std::copy(bytes.begin(), bytes.end(), message + 1);
        jack_ringbuffer_write(m_pQueue, reinterpret_cast<const char *>(message), 1u + size);
    }
    void NoteOn(int note, int velocity = 100, int channel = 0)
    {
        Send({static_cast<unsigned char>(0x90 | channel), static_cast<unsigned char>(note),
              static_cast<unsigned char>(velocity)});
    }
    void Control(int controller, int value, int channel = 0)
    {
        Send({static_cast<unsigned char>(0xB0 | channel), static_cast<unsigned char>(controller),
              static_cast<unsigned char>(value)});
    }

private:
    static int Process(jack_nframes_t frames, void *self)
    {
        auto *sender = static_cast<MidiSender *>(self);
        void *buffer = jack_port_get_buffer(sender->m_pPort, frames);
        jack_midi_clear_buffer(buffer);
        unsigned char message[4];
        while (jack_ringbuffer_read_space(sender->m_pQueue) >= 1 &&
               jack_ringbuffer_peek(sender->m_pQueue, reinterpret_cast<char *>(message), 1) == 1 &&
               jack_ringbuffer_read_space(sender->m_pQueue) >= 1u + message[0]) {
            jack_ringbuffer_read(sender->m_pQueue, reinterpret_cast<char *>(message),
                                 1u + message[0]);
            jack_midi_event_write(buffer, 0, message + 1, message[0]);
        }
        return 0;
    }

    jack_client_t *m_pClient = nullptr;
    jack_port_t *m_pPort = nullptr;
    jack_ringbuffer_t *m_pQueue = nullptr;
};

} // namespace remotetest
