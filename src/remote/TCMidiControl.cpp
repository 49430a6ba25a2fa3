/*
 * Routes each MIDI press one of two ways: to the command waiting in a learn, or to the command
 * bound to it, which the router then runs. Both ways report their outcome by a signal.
 */
#include "remote/TCMidiControl.h"

#include "commands/CommandRouter.h"

TCMidiControl *g_pMidiControl = nullptr;

TCMidiControl::TCMidiControl(CommandRouter &router, MidiInput::System system, QObject *parent)
    : QObject(parent), m_Router(router), m_pInput(std::make_unique<MidiInput>(system))
{
    // The first instance keeps the global pointer; the destructor clears it only if it is its own.
    if (!g_pMidiControl)
        g_pMidiControl = this;
    connect(m_pInput.get(), &MidiInput::pressed, this, &TCMidiControl::OnPressed);
    connect(&m_Bindings, &MidiBindings::chosenSourceChanged, m_pInput.get(),
            &MidiInput::SetChosenSource);
}

TCMidiControl::~TCMidiControl()
{
    m_pInput.reset();
    if (g_pMidiControl == this)
        g_pMidiControl = nullptr;
}

void TCMidiControl::StartLearning(int id)
{
    m_nLearning = id;
}

void TCMidiControl::OnPressed(const MidiBinding &binding)
{
    if (m_nLearning != 0) {
        const int id = m_nLearning;
        // Cleared before the signal, so a slot on learned can start another learn.
        m_nLearning = 0;
        int holder = 0;
        m_Bindings.Assign(id, binding, &holder);
        emit learned(id, binding, holder == id ? 0 : holder);
        return;
    }
    const int id = m_Bindings.CommandFor(binding);
    if (id == 0)
        return;
    const bool ran = m_Router.Execute(id);
    emit commandRun(id, ran);
}

void TCMidiControl::Save(QSettings &settings) const
{
    m_Bindings.Save(settings);
}

void TCMidiControl::Restore(QSettings &settings)
{
    m_Bindings.Restore(settings);
}
