#include "app/ShowReadTask.h"

#include "model/MessageSink.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>

int ShowReadTask::progressDelayMs = 500;
int ShowReadTask::quietMs = 30;

namespace {

bool s_bRunning = false;
struct Deferred
{
    QPointer<QObject> context;
    std::function<void()> act;
};
QList<Deferred> s_AfterRead;

// The dialog shown while a long read goes on: a busy bar and the file's name, no buttons.
std::unique_ptr<QProgressDialog> MakeProgressDialog(const QString &path, QWidget *window)
{
    auto dialog = std::make_unique<QProgressDialog>(
        QStringLiteral("Opening %1 ...").arg(FileNameOf(path)), QString(), 0, 0, window);
    dialog->setWindowTitle(LoadString(Ids::ProgramName));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->hide(); // shown by the caller's timer, not by the dialog's own
    return dialog;
}

// Holds back a request to close the window while the read runs (it is not user input, so the
// event loop would deliver it) and closes the window once the read is done, as if the request
// had waited in the queue.
class HoldBackClose : public QObject
{
public:
    explicit HoldBackClose(QWidget *window) : m_window(window)
    {
        if (window)
            window->installEventFilter(this);
    }
    ~HoldBackClose() override
    {
        if (m_window && m_bHeld)
            ShowReadTask::AfterRead(m_window, [window = m_window] { window->close(); });
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::Close)
            return false;
        m_bHeld = true;
        event->ignore();
        return true;
    }

private:
    QPointer<QWidget> m_window;
    bool m_bHeld = false;
};

} // namespace

bool ShowReadTask::IsRunning()
{
    return s_bRunning;
}

void ShowReadTask::AfterRead(QObject *context, std::function<void()> act)
{
    if (s_bRunning)
        s_AfterRead.append({context, std::move(act)});
    else
        QTimer::singleShot(0, context, std::move(act));
}

ShowReadTask::Result ShowReadTask::Run(const QString &path, QWidget *window)
{
    // What the reader takes from the program's show, copied before it starts.
    const int latency = g_Options.m_nSongLatencySeconds;
    const QString docFileName = g_Options.m_strDocFileName;
    const QString docFolder = g_Options.m_strDocFolder;

    Result result; // written by the worker only, read here only after it has finished
    std::unique_ptr<QThread> worker(
        QThread::create([&result, path, latency, docFileName, docFolder] {
            TCOptions show;
            show.m_nSongLatencySeconds = latency;
            show.m_strDocFileName = docFileName;
            show.m_strDocFolder = docFolder;
            SetMessageSink([&result](const QString &line) { result.messages.append(line); });
            result.read = show.LoadShowFile(path);
            SetMessageSink(nullptr);
            result.groups = std::move(show.m_Groups);
            result.docFileName = show.m_strDocFileName;
            result.docFolder = show.m_strDocFolder;
        }));
    worker->start();
    if (worker->wait(QDeadlineTimer(quietMs)))
        return result;

    s_bRunning = true;
    std::optional<HoldBackClose> holdBackClose(std::in_place, window);
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    const std::unique_ptr<QProgressDialog> progress = MakeProgressDialog(path, window);
    QTimer showProgress;
    showProgress.setSingleShot(true);
    QObject::connect(&showProgress, &QTimer::timeout, progress.get(), &QWidget::show);
    showProgress.start(std::max(0, progressDelayMs - quietMs));
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait(); // the loop also ends when the program is told to quit
    s_bRunning = false;
    holdBackClose.reset();
    for (Deferred &deferred : std::exchange(s_AfterRead, {})) {
        if (deferred.context)
            QTimer::singleShot(0, deferred.context.data(), std::move(deferred.act));
    }
    return result;
}
