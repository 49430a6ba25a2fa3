/*
 * Lets a test steer the running program through text lines on standard input. A socket notifier
 * wakes ReadInput from the event loop; it collects bytes until a line is whole and passes it to
 * Handle, which acts on the global options, document, frame or recovery object and reports through
 * Reply. Answer waits for a message box with timers, so the event loop, and with it further input,
 * keeps running meanwhile.
 */
#include "app/TCTestHooks.h"

#include "app/TCGigdeckApp.h"
#include "app/TCMainFrame.h"
#include "app/TCShowRecovery.h"
#include "app/TCGigdeckDoc.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

std::unique_ptr<TCTestHooks> TCTestHooks::CreateIfAsked()
{
    if (qEnvironmentVariable("GIGDECK_TEST_HOOKS") != QStringLiteral("1"))
        return nullptr;
    return std::unique_ptr<TCTestHooks>(new TCTestHooks());
}

TCTestHooks::TCTestHooks()
{
    m_pNotifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &TCTestHooks::ReadInput);
}

TCTestHooks::~TCTestHooks() = default;

void TCTestHooks::Ready()
{
    Reply("ready");
}

void TCTestHooks::Reply(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe is block buffered; without the flush the test would wait for a line still
    // held here.
    std::fflush(stdout);
}

void TCTestHooks::ReadInput()
{
    char chunk[4096];
    // One read per wake-up, since a second one could find nothing and block the UI thread.
    // Whatever does not fit the chunk wakes the notifier again.
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    // At end of input the descriptor stays readable, so a notifier left enabled would fire without
    // end.
    if (n <= 0) {
        m_pNotifier->setEnabled(false); // the test went away
        return;
    }
    m_buffer.append(chunk, qsizetype(n));
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_buffer.left(end).trimmed();
        // Removed before Handle runs, so a command that spins a nested event loop, and so
        // re-enters ReadInput, does not meet the same line again.
        m_buffer.remove(0, end + 1);
        if (!line.isEmpty())
            Handle(line);
    }
}

void TCTestHooks::Handle(const QByteArray &line)
{
    const QString text = QString::fromUtf8(line);
    const QString verb = text.section(QLatin1Char(' '), 0, 0);
    const QString rest = text.section(QLatin1Char(' '), 1);
    if (verb == QStringLiteral("change")) {
        const int n = rest.toInt();
        QList<TCPlayListItem *> songs;
        for (TCPlayGroups &group : g_Options.m_Groups)
            for (TCPlayList &playList : group.m_PlayLists)
                for (TCPlayListItem &song : playList.m_Songs)
                    songs.append(&song);
        // With 3 songs, N = 5 gives index 4 % 3 = 1: the second song gets a time of 5 seconds.
        if (!songs.isEmpty())
            songs[(n - 1) % songs.size()]->m_strSongTime = FormatSeconds(n);
        if (g_pDoc)
            g_pDoc->MarkModified();
        Reply("changed " + rest.toUtf8());
    } else if (verb == QStringLiteral("place")) {
        const QStringList parts = rest.split(QLatin1Char(' '));
        g_Options.m_nCurrentGroup = parts.value(0).toInt();
        g_Options.m_nCurrentPlayList = parts.value(1).toInt();
        g_Options.SetCurrentSongIndex(parts.value(2).toInt());
        if (g_pDoc) {
            g_pDoc->ShowPlaylist(g_Options.m_nCurrentGroup, g_Options.m_nCurrentPlayList);
            g_pDoc->UpdateTitle();
        }
        Reply("placed");
    } else if (verb == QStringLiteral("state")) {
        // The caption goes in last, so a "%1" inside it is not taken for a placeholder, and it
        // ends the line because it may contain spaces.
        Reply(QStringLiteral("state %1 %2 %3 %4 %5")
                  .arg(g_Options.m_nCurrentGroup)
                  .arg(g_Options.m_nCurrentPlayList)
                  .arg(g_Options.CurrentSongIndex())
                  .arg(g_pDoc && g_pDoc->IsModified() ? 1 : 0)
                  .arg(g_pDoc ? g_pDoc->Caption() : QString())
                  .toUtf8());
    } else if (verb == QStringLiteral("dump")) {
        // Name and folder are put back after the save, so the open show does not end up named
        // after the dump.
        const QString fileName = g_Options.m_strDocFileName;
        const QString folder = g_Options.m_strDocFolder;
        g_Options.SaveShowFile(rest);
        g_Options.m_strDocFileName = fileName;
        g_Options.m_strDocFolder = folder;
        Reply("dumped");
    } else if (verb == QStringLiteral("answer")) {
        // 500 tries, 20 ms apart, wait about 10 seconds for the box.
        Answer(rest, 500);
    } else if (verb == QStringLiteral("autosave-every")) {
        if (g_pApp && g_pApp->Recovery())
            g_pApp->Recovery()->SetAutosaveInterval(rest.toInt());
        Reply("ok");
    } else if (verb == QStringLiteral("save")) {
        if (g_pDoc)
            g_pDoc->DoFileSave();
        Reply("saved");
    } else if (verb == QStringLiteral("quit")) {
        Reply("closing");
        // Deferred until this handler has returned, so a question asked during the close does not
        // hold up ReadInput and can still be answered from the test. The frame as context drops
        // the call if it is destroyed first.
        if (g_pMainFrame)
            QTimer::singleShot(0, g_pMainFrame, [] { g_pMainFrame->close(); });
    } else {
        Reply("unknown " + line);
    }
}

void TCTestHooks::Answer(const QString &button, int triesLeft)
{
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        for (QAbstractButton *b : box->buttons()) {
            // The whole text has to match apart from case, including the ampersand of a shortcut.
            // The reply goes out before the click, ahead of anything the click sets off.
            if (b->text().compare(button, Qt::CaseInsensitive) == 0) {
                Reply("answered");
                b->click();
                return;
            }
        }
    }
    if (triesLeft <= 0) {
        Reply("no question");
        return;
    }
    QTimer::singleShot(20, this, [this, button, triesLeft] { Answer(button, triesLeft - 1); });
}
