#pragma once

// One MIDI message that can be bound to a command: a note-on, a control change or a program
// change, on one channel. Bindings compare and hash by all three fields, so the same pedal on
// another channel is another binding. Plain value, any thread.

#include <QHashFunctions>
#include <QString>
#include <cstddef>
#include <optional>

struct MidiBinding
{
    enum class Kind { Note, Control, Program };

    Kind kind = Kind::Note;
    int channel = 0; // 0..15, shown as 1..16
    int number = 0;  // note, controller or program number, 0..127

    bool operator==(const MidiBinding &) const = default;

    // The binding a raw message presses, or none: note-on with a velocity above 0, control
    // change with a value above 63, program change. Note-off, releases (value 63 and below),
    // clock, sysex and anything short are not presses.
    static std::optional<MidiBinding> FromMessage(const unsigned char *bytes, std::size_t size);

    // For people: "Note 60 (C4), channel 1", "Control 64, channel 1", "Program 3, channel 1".
    QString Text() const;
    // For the settings: "note:1:60", "cc:1:64", "program:1:3" (channel 1..16).
    QString Key() const;
    static std::optional<MidiBinding> FromKey(const QString &key);
};

inline size_t qHash(const MidiBinding &b, size_t seed = 0)
{
    return qHashMulti(seed, int(b.kind), b.channel, b.number);
}
