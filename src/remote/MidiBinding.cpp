/*
 * Decodes raw MIDI bytes into a binding and converts bindings to text and back. Key and FromKey
 * mirror each other, so a stored key restores an equal binding, while Text is for display and is
 * not parsed. Channels are 0..15 in the struct and 1..16 in both written forms, so the shift by
 * one happens at each of those borders.
 */
#include "remote/MidiBinding.h"

#include <QStringList>

namespace {

constexpr unsigned char kNoteOn = 0x90;
constexpr unsigned char kControlChange = 0xB0;
constexpr unsigned char kProgramChange = 0xC0;
// A controller counts as pressed from the middle of its range up, as pedals send 0 and 127.
constexpr int kPressedAbove = 63;

// Twelve notes make an octave, and octaves are counted from -1: 60 gives index 0 and 60 / 12 - 1 =
// 4, so C4, while 0 is C-1 and 127 is G9.
QString NoteName(int note)
{
    static const char *const names[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                        "F#", "G",  "G#", "A",  "A#", "B"};
    return QString::fromLatin1(names[note % 12]) + QString::number(note / 12 - 1);
}

const char *KindKey(MidiBinding::Kind kind)
{
    switch (kind) {
    case MidiBinding::Kind::Note:
        return "note";
    case MidiBinding::Kind::Control:
        return "cc";
    case MidiBinding::Kind::Program:
        return "program";
    }
    return "note";
}

} // namespace

std::optional<MidiBinding> MidiBinding::FromMessage(const unsigned char *bytes, std::size_t size)
{
    // Two bytes are enough for a program change; the note and control cases check for their third
    // byte themselves.
    if (!bytes || size < 2)
        return std::nullopt;
    // The high half of the status byte is the message type and the low half the channel: B3 40 7F
    // splits into control change and channel 3, then number 64 with value 127, which Key writes as
    // "cc:4:64".
    const unsigned char status = bytes[0] & 0xF0;
    MidiBinding b;
    b.channel = bytes[0] & 0x0F;
    b.number = bytes[1] & 0x7F;
    switch (status) {
    case kNoteOn:
        // Velocity 0 is the running-status way of saying note-off.
        if (size < 3 || (bytes[2] & 0x7F) == 0)
            return std::nullopt;
        b.kind = Kind::Note;
        return b;
    case kControlChange:
        if (size < 3 || (bytes[2] & 0x7F) <= kPressedAbove)
            return std::nullopt;
        b.kind = Kind::Control;
        return b;
    case kProgramChange:
        b.kind = Kind::Program;
        return b;
    default:
        return std::nullopt;
    }
}

QString MidiBinding::Text() const
{
    const QString ch = QStringLiteral(", channel %1").arg(channel + 1);
    switch (kind) {
    case Kind::Note:
        return QStringLiteral("Note %1 (%2)").arg(number).arg(NoteName(number)) + ch;
    case Kind::Control:
        return QStringLiteral("Control %1").arg(number) + ch;
    case Kind::Program:
        return QStringLiteral("Program %1").arg(number) + ch;
    }
    return QString();
}

QString MidiBinding::Key() const
{
    return QStringLiteral("%1:%2:%3")
        .arg(QLatin1String(KindKey(kind)))
        .arg(channel + 1)
        .arg(number);
}

std::optional<MidiBinding> MidiBinding::FromKey(const QString &key)
{
    const QStringList parts = key.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 3)
        return std::nullopt;
    MidiBinding b;
    // Lower-casing makes "CC:1:64" read the same as "cc:1:64".
    const QString kind = parts[0].toLower();
    if (kind == QLatin1String("note"))
        b.kind = Kind::Note;
    else if (kind == QLatin1String("cc"))
        b.kind = Kind::Control;
    else if (kind == QLatin1String("program"))
        b.kind = Kind::Program;
    else
        return std::nullopt;
    // toInt gives 0 on failure, which is also a valid number, so only the flags tell "note:1:0"
    // from "note:1:x".
    bool okChannel = false;
    bool okNumber = false;
    const int channel = parts[1].toInt(&okChannel);
    const int number = parts[2].toInt(&okNumber);
    // The channel is checked in its written form: "note:16:127" is accepted as channel 15, while
    // "note:0:60" and "note:1:128" are refused.
    if (!okChannel || !okNumber || channel < 1 || channel > 16 || number < 0 || number > 127)
        return std::nullopt;
    b.channel = channel - 1;
    b.number = number;
    return b;
}
