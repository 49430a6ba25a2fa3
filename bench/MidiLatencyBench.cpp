// From a MIDI message sent to the moment its bound command runs on the UI thread: a JACK
// server on its dummy driver (started here, named for this process), a second JACK client
// sending note-ons (the tests' sender, which closes safely while JACK's thread runs), and Gigdeck's
// input, bindings and command router. Prints figures beside the goal (the transport's period plus 2
// ms); passes or fails nothing.
//
// usage: MidiLatencyBench [period-frames (64)] [rounds (300)]

#include "commands/CommandRouter.h"
#include "remote/RemoteTestSupport.h"
#include "remote/TCMidiControl.h"
#include "res/CommandTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSampleRate = 48000;
constexpr int kTimeoutMs = 10000;

using Clock = std::chrono::steady_clock;

class TimingTarget : public CommandTarget
{
public:
    TimingTarget()
    {
        m_CommandMap.On(Cmd::NextSong, [this] {
            ran = Clock::now();
            done = true;
        });
    }
    Clock::time_point ran;
    bool done = false;
};

bool spinUntil(const bool &flag)
{
    QElapsedTimer timer;
    timer.start();
    while (!flag) {
        if (timer.elapsed() > kTimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int period = argc > 1 ? std::max(16, atoi(argv[1])) : 64;
    const int rounds = argc > 2 ? std::max(10, atoi(argv[2])) : 300;
    const double period_ms = 1000.0 * period / kSampleRate;

    // A fixed name: JACK frees a stopped server's entry in its table only for the same name.
    const QByteArray server = "gigdeck-bench";
    qputenv("JACK_DEFAULT_SERVER", server);
    qputenv("JACK_NO_START_SERVER", "1");
    QProcess jackd;
    jackd.start(QStringLiteral("jackd"),
                {QStringLiteral("-n"), QString::fromLatin1(server), QStringLiteral("-d"),
                 QStringLiteral("dummy"), QStringLiteral("-r"), QString::number(kSampleRate),
                 QStringLiteral("-p"), QString::number(period)});
    QElapsedTimer up;
    up.start();
    while (MidiInput::DetectSystem() != MidiInput::System::Jack) {
        if (up.elapsed() > kTimeoutMs || jackd.state() == QProcess::NotRunning) {
            std::fprintf(stderr, "jackd did not start\n");
            return 1;
        }
        QThread::msleep(50);
    }

    int status = 0;
    {
        CommandRouter router;
        TimingTarget target;
        router.SetDocumentTarget(&target);
        remotetest::MidiSender sender("BenchPedal");
        TCMidiControl control(router, MidiInput::System::Jack);
        control.Bindings().Assign(Cmd::NextSong, {MidiBinding::Kind::Note, 0, 60});

        std::vector<double> latency_ms;
        std::vector<unsigned char> note = {0x90, 60, 100};
        for (int i = 0; i < rounds; ++i) {
            target.done = false;
            const Clock::time_point sent = Clock::now();
            sender.Send(note);
            if (!spinUntil(target.done)) {
                std::fprintf(stderr, "message %d never ran its command\n", i);
                status = 1;
                break;
            }
            latency_ms.push_back(
                std::chrono::duration<double, std::milli>(target.ran - sent).count());
            // Off the period's beat, so the sends fall anywhere in a cycle.
            QThread::usleep(3000 + (i * 739) % 2000);
        }
        if (!latency_ms.empty()) {
            const double goal = period_ms + 2.0;
            std::printf("MIDI message to command run, JACK dummy %d frames at %d Hz (period "
                        "%.2f ms), %zu messages\n",
                        period, kSampleRate, period_ms, latency_ms.size());
            std::printf("  median %.2f ms   p95 %.2f ms   max %.2f ms   goal <= %.2f ms "
                        "(period + 2 ms)\n",
                        percentile(latency_ms, 0.5), percentile(latency_ms, 0.95),
                        *std::max_element(latency_ms.begin(), latency_ms.end()), goal);
            std::printf(
                "  minus the period (negative: within one period): median %.2f ms, p95 %.2f ms\n",
                percentile(latency_ms, 0.5) - period_ms, percentile(latency_ms, 0.95) - period_ms);
        }
    }
    jackd.terminate();
    if (!jackd.waitForFinished(kTimeoutMs))
        jackd.kill();
    jackd.waitForFinished(kTimeoutMs);
    return status;
}
