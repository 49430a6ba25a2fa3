/*
 * Checks how raw MIDI bytes turn into bindings, how a binding is written as a text key and read
 * back, and how a table of bindings keeps each message to one command. The first two tests work on
 * single values. The last fills a table, saves it to an ini file in a temporary folder, adds bad
 * entries to those settings and restores them into a second table.
 */
#include "remote/MidiBinding.h"
#include "remote/MidiBindings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct PressCase
{
    const char *what;
    std::vector<unsigned char> bytes;
    bool pressed;
    MidiBinding::Kind kind;
    int channel, number;
};

TEST(MidiBindingTest, OnlyPressesBind)
{
    using K = MidiBinding::Kind;
    // Channels here count from 0, taken from the low four bits of the status byte: 0x99 gives 9.
    // In rows that are not presses, kind, channel and number are fillers that nothing compares.
    const PressCase cases[] = {
        {"note-on", {0x90, 60, 100}, true, K::Note, 0, 60},
        {"note-on channel 10", {0x99, 36, 1}, true, K::Note, 9, 36},
        {"note-on velocity 0 is a release", {0x90, 60, 0}, false, K::Note, 0, 0},
        {"note-off", {0x80, 60, 64}, false, K::Note, 0, 0},
        {"pedal down", {0xB0, 64, 127}, true, K::Control, 0, 64},
        {"controller just past the middle", {0xB3, 7, 64}, true, K::Control, 3, 7},
        {"controller at the middle is up", {0xB0, 7, 63}, false, K::Control, 0, 0},
        {"pedal up", {0xB0, 64, 0}, false, K::Control, 0, 0},
        {"program change", {0xC0, 5}, true, K::Program, 0, 5},
        {"pitch bend", {0xE0, 0, 64}, false, K::Note, 0, 0},
        {"clock", {0xF8}, false, K::Note, 0, 0},
        {"truncated note-on", {0x90, 60}, false, K::Note, 0, 0},
    };
    for (const PressCase &c : cases) {
        SCOPED_TRACE(c.what);
        const auto b = MidiBinding::FromMessage(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(b.has_value(), c.pressed);
        if (b) {
            EXPECT_EQ(b->kind, c.kind);
            EXPECT_EQ(b->channel, c.channel);
            EXPECT_EQ(b->number, c.number);
            // The stored key must lead back to an equal binding, or a saved binding would change
            // on restart.
            EXPECT_EQ(MidiBinding::FromKey(b->Key()), b) << b->Key().toStdString();
        }
    }
    EXPECT_EQ(MidiBinding::FromMessage(nullptr, 0), std::nullopt);
}

TEST(MidiBindingTest, StoredBindingsThatCannotBeReadAreSkipped)
{
    // Keys count channels from 1 to 16, so 0 and 17 both fall outside; 128 is one past the highest
    // MIDI data value, 127.
    for (const char *bad : {"", "note", "note:0:60", "note:17:60", "cc:1:128", "sysex:1:2",
                            "note:x:60", "note:1:60:3"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(MidiBinding::FromKey(QString::fromLatin1(bad)), std::nullopt);
    }
    // The octave is number / 12 - 1: 60 gives 4, and 0 gives -1.
    EXPECT_EQ(MidiBinding{}.Text(), QStringLiteral("Note 0 (C-1), channel 1"));
    EXPECT_EQ((MidiBinding{MidiBinding::Kind::Note, 0, 60}).Text(),
              QStringLiteral("Note 60 (C4), channel 1"));
}

TEST(MidiBindingsTest, OneCommandPerMessageAndTheyRoundTrip)
{
    const MidiBinding pedal{MidiBinding::Kind::Control, 0, 64};
    const MidiBinding note{MidiBinding::Kind::Note, 0, 60};
    const MidiBinding otherChannel{MidiBinding::Kind::Note, 1, 60};
    MidiBindings bindings;
    // Starts at -1 so that the 0 expected below proves a successful Assign writes it.
    int holder = -1;
    EXPECT_TRUE(bindings.Assign(100, pedal, &holder));
    EXPECT_EQ(holder, 0);
    EXPECT_TRUE(bindings.Assign(100, note));
    EXPECT_TRUE(bindings.Assign(100, note)) << "its own binding again";
    EXPECT_FALSE(bindings.Assign(200, note, &holder));
    EXPECT_EQ(holder, 100);
    EXPECT_TRUE(bindings.Assign(200, otherChannel));
    EXPECT_EQ(bindings.BindingsOf(100), (QList<MidiBinding>{pedal, note}));
    bindings.SetChosenSource(QStringLiteral("Pedal:out"));

    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    // Saved before the edits below, so they sit beside the good entries. Command 300 asks for the
    // pedal message that 100 already holds and ends up with nothing.
    bindings.Save(settings);
    // A hand-edited file: junk and a message given to two commands (the first keeps it).
    settings.setValue(QStringLiteral("Midi/Bindings/300"),
                      QStringList{QStringLiteral("cc:1:64"), QStringLiteral("junk")});
    settings.setValue(QStringLiteral("Midi/Bindings/abc"), QStringLiteral("note:1:1"));

    MidiBindings restored;
    restored.Restore(settings);
    EXPECT_EQ(restored.BindingsOf(100), (QList<MidiBinding>{pedal, note}));
    EXPECT_EQ(restored.CommandFor(otherChannel), 200);
    EXPECT_TRUE(restored.BindingsOf(300).isEmpty());
    EXPECT_EQ(restored.ChosenSource(), QStringLiteral("Pedal:out"));

    restored.Remove(200, note); // not its binding
    EXPECT_EQ(restored.CommandFor(note), 100);
    // Only the matching pair of command and message removes a binding; CommandFor then answers 0,
    // meaning no command.
    restored.Remove(100, note);
    EXPECT_EQ(restored.CommandFor(note), 0);
}

} // namespace
