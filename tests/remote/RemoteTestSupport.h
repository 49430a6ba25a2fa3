#pragma once

// Real outside systems for the remote-control tests: a JACK server on its dummy driver, owned
// by the test and named for this process (JACK_DEFAULT_SERVER points every client of this
// process at it), and a MIDI sender that is a second RtMidi client on the JACK API, as a pedal
// board's driver would be.

#include "remote/MidiInput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <RtMidi.h>
#include <csignal>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <vector>

namespace remotetest {

constexpr int kWaitMs = 10000;
constexpr int kStopMs = 3000;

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

// A MIDI output port "<client>:out" that sends raw messages.
class MidiSender
{
public:
    explicit MidiSender(const std::string &client)
        : m_out(std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, client))
    {
        m_out->openVirtualPort("out");
    }
    static QString PortName(const std::string &client)
    {
        return QString::fromStdString(client + ":out");
    }
    void Send(std::vector<unsigned char> bytes) { m_out->sendMessage(&bytes); }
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
    std::unique_ptr<RtMidiOut> m_out;
};

} // namespace remotetest
