/*
 * Keeps the message-to-command table, with its signals and its storage in settings. The hash
 * answers lookups and the list remembers binding order; both hold the same messages, so every
 * change must touch the two together before bindingsChanged goes out. Command id 0 stands for "no
 * command", because that is what the hash returns for an unknown message.
 */
#include "remote/MidiBindings.h"

#include <QSettings>
#include <QStringList>

namespace {

const QString kMidiGroup = QStringLiteral("Midi");
const QString kBindingsGroup = QStringLiteral("Bindings");
const QString kSourceKey = QStringLiteral("Source");

} // namespace

QList<MidiBinding> MidiBindings::BindingsOf(int id) const
{
    QList<MidiBinding> bindings;
    for (const MidiBinding &b : m_Order) {
        if (m_Commands.value(b) == id)
            bindings.append(b);
    }
    return bindings;
}

// Commands come out in the order of their earliest binding, each once however many messages it
// has.
QList<int> MidiBindings::BoundCommands() const
{
    QList<int> ids;
    for (const MidiBinding &b : m_Order) {
        const int id = m_Commands.value(b);
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

bool MidiBindings::Assign(int id, const MidiBinding &binding, int *holder)
{
    const int current = CommandFor(binding);
    // The holder is written on every outcome, 0 when the message was free. If command 7 has the
    // message, Assign for 7 is true and for 9 is false, both reporting 7.
    if (holder)
        *holder = current;
    if (current == id)
        return true;
    if (current != 0 || id == 0)
        return false;
    m_Commands.insert(binding, id);
    m_Order.append(binding);
    emit bindingsChanged();
    return true;
}

void MidiBindings::Remove(int id, const MidiBinding &binding)
{
    // An unbound message looks up as 0, so without the test for id 0 a removal for 0 would pass as
    // a match and signal a change.
    if (CommandFor(binding) != id || id == 0)
        return;
    m_Commands.remove(binding);
    m_Order.removeAll(binding);
    emit bindingsChanged();
}

void MidiBindings::Clear()
{
    if (m_Commands.isEmpty())
        return;
    m_Commands.clear();
    m_Order.clear();
    emit bindingsChanged();
}

void MidiBindings::SetChosenSource(const QString &source)
{
    if (source == m_strChosenSource)
        return;
    m_strChosenSource = source;
    emit chosenSourceChanged(source);
}

void MidiBindings::Save(QSettings &settings) const
{
    // The old group is dropped whole, or commands that lost their last message would come back at
    // the next Restore. This precedes beginGroup because the name is relative to the current
    // group.
    settings.remove(kMidiGroup);
    settings.beginGroup(kMidiGroup);
    settings.setValue(kSourceKey, m_strChosenSource);
    settings.beginGroup(kBindingsGroup);
    for (int id : BoundCommands()) {
        QStringList keys;
        for (const MidiBinding &b : BindingsOf(id))
            keys << b.Key();
        settings.setValue(QString::number(id), keys);
    }
    settings.endGroup();
    settings.endGroup();
}

void MidiBindings::Restore(QSettings &settings)
{
    m_Commands.clear();
    m_Order.clear();
    settings.beginGroup(kMidiGroup);
    // A missing entry reads as an empty name, which means every source.
    SetChosenSource(settings.value(kSourceKey).toString());
    settings.beginGroup(kBindingsGroup);
    // Messages of one command keep their stored order; between commands the order is now that of
    // childKeys, which also decides who comes first when a message is stored twice.
    for (const QString &idText : settings.childKeys()) {
        bool ok = false;
        const int id = idText.toInt(&ok);
        if (!ok || id <= 0)
            continue;
        for (const QString &key : settings.value(idText).toStringList()) {
            const std::optional<MidiBinding> b = MidiBinding::FromKey(key);
            // A message stored twice keeps its first command.
            if (b && !m_Commands.contains(*b)) {
                m_Commands.insert(*b, id);
                m_Order.append(*b);
            }
        }
    }
    settings.endGroup();
    settings.endGroup();
    // Sent once after the whole load, even if the result equals what was there before.
    emit bindingsChanged();
}
