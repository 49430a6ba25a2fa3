#pragma once

// Timing of UI work for the benchmarks (the call alone, and with what it leaves for the event
// loop) and waits on the real event loop.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

// Layout, paint and the deferred item layouts the change set off.
inline void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

struct Timing
{
    double callMs = 0;    // the call alone
    double settledMs = 0; // the call and what it leaves for the event loop
};

// The medians of `rounds` runs of `run`, after `setUp` (not timed) each time.
inline Timing Measure(int rounds, const std::function<void(int)> &setUp,
                      const std::function<void(int)> &run)
{
    std::vector<double> call;
    std::vector<double> settled;
    for (int r = 0; r < rounds; ++r) {
        setUp(r);
        Settle();
        QElapsedTimer timer;
        timer.start();
        run(r);
        call.push_back(timer.nsecsElapsed() / 1e6);
        Settle();
        settled.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(call.begin(), call.end());
    std::sort(settled.begin(), settled.end());
    return {call[call.size() / 2], settled[settled.size() / 2]};
}

// Runs the real event loop (no busy spinning) until `done` or `timeoutMs`, checking every
// millisecond; whether it is done.
inline bool WaitFor(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

// Runs the event loop for `ms`.
inline void Idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
