#pragma once

// MIDI pedals and controllers as a second keyboard: a bound message runs its command through
// the command router exactly as the command's key does, so it is refused when the command is
// disabled and goes to the same handler. Learn binds the next message that arrives to a
// command, refusing one that another command holds. Owns the input and the bindings; the
// router is not owned and must outlive this object. UI thread only.

#include "remote/MidiBinding.h"
#include "remote/MidiBindings.h"
#include "remote/MidiInput.h"

#include <QObject>
#include <memory>

class CommandRouter;
class QSettings;

class TCMidiControl : public QObject
{
    Q_OBJECT

public:
    explicit TCMidiControl(CommandRouter &router,
                           MidiInput::System system = MidiInput::DetectSystem(),
                           QObject *parent = nullptr);
    ~TCMidiControl() override;

    MidiInput &Input() { return *m_pInput; }
    MidiBindings &Bindings() { return m_Bindings; }
    const MidiBindings &Bindings() const { return m_Bindings; }

    // The next press is bound to `id` instead of running anything; 0 stops learning.
    void StartLearning(int id);
    void StopLearning() { StartLearning(0); }
    int LearningCommand() const { return m_nLearning; }

    // A press as if it had come from the input (the input's own presses come here too).
    void OnPressed(const MidiBinding &binding);

    // In the group "CommandBars" that the caller opened, beside the key bindings.
    void Save(QSettings &settings) const;
    void Restore(QSettings &settings);

signals:
    // Learn ended: `holder` is 0 when the binding was made, else the command that has it.
    void learned(int id, const MidiBinding &binding, int holder);
    // A bound press ran (or was refused by) the router.
    void commandRun(int id, bool ran);

private:
    CommandRouter &m_Router;
    MidiBindings m_Bindings;
    std::unique_ptr<MidiInput> m_pInput;
    int m_nLearning = 0;
};

// The program's MIDI control while it exists; null otherwise.
extern TCMidiControl *g_pMidiControl;
