#pragma once

// A line protocol on standard input for tests that drive the real program from outside
// (start it, change the show, kill it, start it again). Only made when GIGDECK_TEST_HOOKS=1
// is in the environment; a performer's program never reads its input. Each request line
// gets one answer line on standard output:
//   change N           the time of song (N-1) mod count of the show becomes N seconds,
//                      through MarkModified                          -> "changed N"
//   place G P S        group, playlist and song become current        -> "placed"
//   state              -> "state G P S MODIFIED CAPTION"
//   dump PATH          the show as Save would write it, to PATH       -> "dumped"
//   answer BUTTON      presses the button of the open question box (waits for one)
//                                                                     -> "answered"
//   autosave-every MS  the periodic autosave's interval               -> "ok"
//   save               File Save                                      -> "saved"
//   quit               closes the main window                         -> "closing"
// and "ready" once start-up is over. UI thread only.

#include <QByteArray>
#include <QObject>
#include <memory>

class QSocketNotifier;

class TCTestHooks : public QObject
{
    Q_OBJECT

public:
    static std::unique_ptr<TCTestHooks> CreateIfAsked();
    ~TCTestHooks() override;

    // Start-up is over.
    void Ready();

private:
    TCTestHooks();
    void ReadInput();
    void Handle(const QByteArray &line);
    void Answer(const QString &button, int triesLeft);
    static void Reply(const QByteArray &line);

    QSocketNotifier *m_pNotifier = nullptr;
    QByteArray m_buffer;
};
