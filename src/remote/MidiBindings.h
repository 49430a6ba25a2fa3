#pragma once

// Which MIDI message runs which command. A message belongs to one command at most; a command
// may have several. Assign refuses a message another command holds and names that command, so
// no binding is ever silently moved. Saved beside the key bindings: only the bindings and the
// chosen source, under "Midi" in the group the caller opened. UI thread only.

#include "remote/MidiBinding.h"

#include <QHash>
#include <QList>
#include <QObject>

class QSettings;

class MidiBindings : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The command a message runs, or 0.
    int CommandFor(const MidiBinding &binding) const { return m_Commands.value(binding); }
    // A command's messages, in the order they were bound.
    QList<MidiBinding> BindingsOf(int id) const;
    // Every command that has a message.
    QList<int> BoundCommands() const;
    bool IsEmpty() const { return m_Commands.isEmpty(); }

    // False, with the holder in `holder`, when another command has the message; binding a
    // command's own message again changes nothing and is true.
    bool Assign(int id, const MidiBinding &binding, int *holder = nullptr);
    void Remove(int id, const MidiBinding &binding);
    void Clear();

    // The source picked by the user; empty connects every source.
    QString ChosenSource() const { return m_strChosenSource; }
    void SetChosenSource(const QString &source);

    void Save(QSettings &settings) const;
    // Replaces the bindings with the stored ones; what cannot be read is skipped.
    void Restore(QSettings &settings);

signals:
    void bindingsChanged();
    void chosenSourceChanged(const QString &source);

private:
    QHash<MidiBinding, int> m_Commands;
    QList<MidiBinding> m_Order; // binding order, for stable lists
    QString m_strChosenSource;
};
