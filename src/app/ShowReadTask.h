#pragma once

// Reads a show file on a worker thread while the UI thread goes on painting. The worker
// reads into a show of its own and touches nothing else; the result comes back whole once
// the read is done, with the readers' messages in the order they were written, for the UI
// thread to put in place. Called on the UI thread only.

#include "model/TCPlayGroups.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QWidget;

class ShowReadTask
{
public:
    struct Result
    {
        bool read = false; // what LoadShowFile returned
        QList<TCPlayGroups> groups;
        QString docFileName; // as LoadShowFile leaves them
        QString docFolder;
        QStringList messages; // in the order the readers wrote them
    };

    // Returns when the read is done. A read that takes longer than `progressDelayMs` shows a
    // small progress dialog over `window`; user input waits until the end (nothing can act on
    // a half-read show), while painting and timers go on.
    static Result Run(const QString &path, QWidget *window);
    // True while Run waits for a read.
    static bool IsRunning();
    // Runs `act` from the event loop once no read is running, unless `context` is gone by
    // then: an open asked for while a show is being read waits for it.
    static void AfterRead(QObject *context, std::function<void()> act);

    static int progressDelayMs; // 500; tests lower it
    static int quietMs;         // a read done within this never runs the event loop; 30
};
