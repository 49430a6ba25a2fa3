#include "RemoteTestSupport.h"

#include "app/AppTestSupport.h"
#include "commands/CommandRouter.h"
#include "playback/TCWMPPaneContainer.h"
#include "remote/TCMidiControl.h"
#include "remote/TCMidiPage.h"
#include "res/CommandTable.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

// Real MIDI through a real JACK server (dummy driver) started by each test: a second
// client sends, Gigdeck's input port receives on JACK's thread and the command runs on the UI
// thread through the router.

namespace {

using remotetest::kWaitMs;
using remotetest::MidiSender;

// Stands in for the document: counts what runs, and Stop follows a switch as an update
// handler would.
class CountingTarget : public CommandTarget
{
public:
    CountingTarget()
    {
        for (int id : {Cmd::NextSong, Cmd::Play, Cmd::Stop})
            m_CommandMap.On(id, [this, id] { ++runs[id]; });
        m_CommandMap.OnUpdate(Cmd::Stop, [this](CommandUI &ui) { ui.Enable(stopEnabled); });
    }
    QHash<int, int> runs;
    bool stopEnabled = false;
};

class MidiJackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("jackd")).isEmpty())
            GTEST_SKIP() << "needs jackd (jackd2, scripts/setup.sh)";
        ASSERT_TRUE(jack.IsUp()) << "jackd did not start: " << jack.Output().toStdString();
        router.SetDocumentTarget(&target);
    }

    // Learns `id` from the next message `send` makes; returns the holder reported (0 = bound).
    // A message sent in the very cycle a connection is made may be lost, as with any JACK
    // client, so it is sent again while the learn still waits.
    int LearnFrom(TCMidiControl &control, int id, const std::function<void()> &send)
    {
        QSignalSpy learned(&control, &TCMidiControl::learned);
        control.StartLearning(id);
        const bool arrived = QTest::qWaitFor(
            [&] {
                if (control.LearningCommand() != 0)
                    send();
                return learned.wait(kResendMs) || !learned.isEmpty();
            },
            kWaitMs);
        EXPECT_TRUE(arrived) << "no MIDI arrived while learning";
        return learned.isEmpty() ? -1 : learned.first().at(2).toInt();
    }

    // Presses until `control` has run `count` bound presses in all.
    static bool PressUntilRuns(QSignalSpy &runs, int count, const std::function<void()> &press)
    {
        return QTest::qWaitFor(
            [&] {
                if (runs.size() < count)
                    press();
                return runs.wait(kResendMs) ? runs.size() >= count : runs.size() >= count;
            },
            kWaitMs);
    }

    // Waits until `control` has run `count` bound presses in all.
    static bool WaitForRuns(QSignalSpy &runs, int count)
    {
        return QTest::qWaitFor([&] { return runs.size() >= count; }, kWaitMs);
    }

    static constexpr int kResendMs = 500;

    remotetest::JackServer jack;
    CommandRouter router;
    CountingTarget target;
};

TEST_F(MidiJackTest, LearnBindsTheNextMessageAndPressesRunTheCommandWhileItIsEnabled)
{
    MidiSender pedal("Pedal");
    TCMidiControl control(router, MidiInput::System::Jack);
    ASSERT_TRUE(control.Input().IsAvailable());
    EXPECT_EQ(control.Input().ConnectedSources(), QStringList{MidiSender::PortName("Pedal")});

    EXPECT_EQ(LearnFrom(control, Cmd::NextSong, [&] { pedal.NoteOn(60); }), 0);
    EXPECT_EQ(target.runs.value(Cmd::NextSong), 0) << "a learned message runs nothing";
    EXPECT_EQ(control.Bindings().CommandFor({MidiBinding::Kind::Note, 0, 60}), Cmd::NextSong);

    QSignalSpy runs(&control, &TCMidiControl::commandRun);
    pedal.NoteOn(60, 0); // a release, and an unbound note: neither runs anything
    pedal.NoteOn(61);
    ASSERT_TRUE(PressUntilRuns(runs, 1, [&] { pedal.NoteOn(60); }));
    QTest::qWait(100);
    EXPECT_EQ(runs.size(), 1);
    EXPECT_EQ(target.runs.value(Cmd::NextSong), 1);

    // A controller binds on its press; while its command is disabled the press is refused,
    // as the command's key would be.
    EXPECT_EQ(LearnFrom(control, Cmd::Stop, [&] { pedal.Control(64, 127); }), 0);
    pedal.Control(64, 0);
    pedal.Control(64, 127);
    ASSERT_TRUE(WaitForRuns(runs, 2));
    EXPECT_EQ(runs.last().at(1).toBool(), false);
    EXPECT_EQ(target.runs.value(Cmd::Stop), 0);
    target.stopEnabled = true;
    pedal.Control(64, 127);
    ASSERT_TRUE(WaitForRuns(runs, 3));
    EXPECT_EQ(target.runs.value(Cmd::Stop), 1);
}

TEST_F(MidiJackTest, ThePageRefusesAMessageAnotherCommandHoldsAndNamesIt)
{
    MidiSender pedal("Pedal");
    TCMidiControl control(router, MidiInput::System::Jack);
    ASSERT_EQ(LearnFrom(control, Cmd::NextSong, [&] { pedal.NoteOn(60); }), 0);

    TCMidiPage page(&control, &router);
    page.SelectCommand(Cmd::Play);
    ASSERT_EQ(page.SelectedCommand(), Cmd::Play);
    QSignalSpy learned(&control, &TCMidiControl::learned);
    page.Learn();
    EXPECT_TRUE(page.MessageText().contains(QStringLiteral("Play")))
        << page.MessageText().toStdString();
    pedal.NoteOn(60);
    ASSERT_TRUE(learned.wait(kWaitMs));
    EXPECT_EQ(page.MessageText(),
              QStringLiteral("Note 60 (C4), channel 1 is already assigned to \"Next Song\". "
                             "Remove it there first."));
    EXPECT_EQ(control.Bindings().CommandFor({MidiBinding::Kind::Note, 0, 60}), Cmd::NextSong);
    EXPECT_TRUE(control.Bindings().BindingsOf(Cmd::Play).isEmpty());

    // Another note goes to Play.
    page.Learn();
    pedal.NoteOn(62);
    ASSERT_TRUE(learned.wait(kWaitMs));
    EXPECT_EQ(control.Bindings().CommandFor({MidiBinding::Kind::Note, 0, 62}), Cmd::Play);
    EXPECT_TRUE(page.MessageText().contains(QStringLiteral("now runs \"Play\"")));
}

TEST_F(MidiJackTest, SourcesPluggedInLaterAreFoundAndOneThatDisappearsMidShowIsNoHarm)
{
    TCMidiControl control(router, MidiInput::System::Jack);
    control.Bindings().Assign(Cmd::NextSong, {MidiBinding::Kind::Program, 0, 3});
    QSignalSpy runs(&control, &TCMidiControl::commandRun);
    EXPECT_TRUE(control.Input().ConnectedSources().isEmpty());

    auto board = std::make_unique<MidiSender>("Board");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return control.Input().ConnectedSources().contains(MidiSender::PortName("Board")); },
        MidiInput::kSourceCheckMs + kWaitMs));
    ASSERT_TRUE(PressUntilRuns(runs, 1, [&] { board->Send({0xC0, 3}); }));

    // Unplugged mid-show: forgotten at the next look, and a new source still works.
    board.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.Input().ConnectedSources().isEmpty(); },
                                MidiInput::kSourceCheckMs + kWaitMs));
    MidiSender spare("Spare");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control.Input().ConnectedSources().isEmpty(); },
                                MidiInput::kSourceCheckMs + kWaitMs));
    ASSERT_TRUE(PressUntilRuns(runs, 2, [&] { spare.Send({0xC0, 3}); }));

    // The same board plugged in again is connected again.
    board = std::make_unique<MidiSender>("Board");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return control.Input().ConnectedSources().contains(MidiSender::PortName("Board")); },
        MidiInput::kSourceCheckMs + kWaitMs));
    ASSERT_TRUE(PressUntilRuns(runs, 3, [&] { board->Send({0xC0, 3}); }));

    // A cable that drops out and back between two looks: the name never left the list, but
    // the connection did, and the next look makes it again.
    board.reset();
    board = std::make_unique<MidiSender>("Board");
    control.Input().CheckSources();
    ASSERT_TRUE(PressUntilRuns(runs, 4, [&] { board->Send({0xC0, 3}); }));
    EXPECT_GE(target.runs.value(Cmd::NextSong), 4);
}

TEST_F(MidiJackTest, InputsClosedWhileASourceFloodsThemNeverCrash)
{
    // Exit, a change of system and a server restart all close the input while messages may
    // be arriving; the port must not go while JACK's thread still reads it.
    MidiSender board("Flood");
    std::atomic<bool> sending{true};
    std::jthread flood([&] {
        while (sending) {
            board.NoteOn(60);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const auto stop = qScopeGuard([&] { sending = false; });
    {
        MidiInput input(MidiInput::System::Jack);
        QSignalSpy pressed(&input, &MidiInput::pressed);
        ASSERT_TRUE(pressed.wait(kWaitMs)) << "the flood never arrived";
    }
    for (int round = 0; round < 60; ++round) {
        MidiInput input(MidiInput::System::Jack);
        ASSERT_TRUE(input.ConnectedSources().contains(MidiSender::PortName("Flood")));
        QTest::qWait(3 + round % 5); // closes at every point of the JACK cycle
    }
}

TEST_F(MidiJackTest, AJackServerRestartedMidShowIsJoinedAgain)
{
    TCMidiControl control(router, MidiInput::System::Jack);
    control.Bindings().Assign(Cmd::NextSong, {MidiBinding::Kind::Note, 0, 60});
    QSignalSpy runs(&control, &TCMidiControl::commandRun);
    auto pedal = std::make_unique<MidiSender>("Pedal");
    control.Input().CheckSources();
    ASSERT_TRUE(PressUntilRuns(runs, 1, [&] { pedal->NoteOn(60); }));

    // The server goes: the dead clients are closed and the program runs on.
    pedal.reset();
    jack.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control.Input().IsRunning(); }, kWaitMs));
    control.Input().CheckSources();
    EXPECT_TRUE(control.Input().Sources().isEmpty());
    TCMidiPage page(&control, &router);
    EXPECT_TRUE(page.StatusText().contains(QStringLiteral("JACK server has stopped")));

    // Back again, with the pedal: joined at a later look, the bindings as they were.
    jack.Start();
    ASSERT_TRUE(jack.IsUp());
    pedal = std::make_unique<MidiSender>("Pedal");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return control.Input().ConnectedSources().contains(MidiSender::PortName("Pedal")); },
        MidiInput::kSourceCheckMs + kWaitMs));
    ASSERT_TRUE(PressUntilRuns(runs, 2, [&] { pedal->NoteOn(60); }));
}

TEST_F(MidiJackTest, APickedSourceIsTheOnlyOneHeard)
{
    MidiSender keys("Keys");
    MidiSender pedal("Pedal");
    TCMidiControl control(router, MidiInput::System::Jack);
    control.Bindings().Assign(Cmd::NextSong, {MidiBinding::Kind::Note, 0, 60});
    ASSERT_EQ(control.Input().ConnectedSources().size(), 2);
    control.Bindings().SetChosenSource(MidiSender::PortName("Pedal"));
    EXPECT_EQ(control.Input().ConnectedSources(), QStringList{MidiSender::PortName("Pedal")});

    QSignalSpy runs(&control, &TCMidiControl::commandRun);
    keys.NoteOn(60);
    QTest::qWait(300);
    EXPECT_EQ(runs.size(), 0);
    ASSERT_TRUE(PressUntilRuns(runs, 1, [&] { pedal.NoteOn(60); }));

    // Back to every source.
    control.Bindings().SetChosenSource(QString());
    EXPECT_EQ(control.Input().ConnectedSources().size(), 2);
    ASSERT_TRUE(PressUntilRuns(runs, 2, [&] { keys.NoteOn(60); }));
}

// The whole program: the pedal moves the current song as Down does, and the binding is there
// again after a restart, kept with the key bindings.
TEST_F(MidiJackTest, ThePedalDrivesTheProgramAndItsBindingSurvivesARestart)
{
    apptest::FreshStart();
    // GStreamer's automatic sink would pick this test's JACK server and outlive it.
    SetPlayerSinkDescription(QStringLiteral("fakesink sync=true"));
    QTemporaryDir dir;
    QList<apptest::ShowLine> lines;
    for (const char *name : {"One.wav", "Two.wav", "Three.wav"})
        lines.append({"Evening", "Set 1",
                      testsupport::writeWav(dir, QStringLiteral("songs/") + name, 1.0), "00:01"});
    const QString show = apptest::WriteShow(dir, "Evening.gdk", lines);
    MidiSender pedal("Pedal");

    auto app = apptest::StartProgram(show);
    ASSERT_TRUE(g_pMidiControl);
    ASSERT_EQ(g_pMidiControl->Input().ActiveSystem(), MidiInput::System::Jack);
    ASSERT_EQ(LearnFrom(*g_pMidiControl, Cmd::NextSong, [&] { pedal.Control(66, 127); }), 0);
    ASSERT_EQ(g_Options.CurrentSongIndex(), 0);
    pedal.Control(66, 127);
    ASSERT_TRUE(QTest::qWaitFor([] { return g_Options.CurrentSongIndex() == 1; }, kWaitMs));

    ASSERT_TRUE(app->MainFrame()->close());
    app.reset();
    EXPECT_EQ(g_pMidiControl, nullptr);

    app = apptest::StartProgram(show);
    ASSERT_TRUE(g_pMidiControl);
    EXPECT_EQ(g_pMidiControl->Bindings().CommandFor({MidiBinding::Kind::Control, 0, 66}),
              Cmd::NextSong);
    const int before = g_Options.CurrentSongIndex();
    // Pressed again only while nothing moved: a press in the cycle that connects may be lost.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (g_Options.CurrentSongIndex() == before)
                pedal.Control(66, 127);
            return QTest::qWaitFor([&] { return g_Options.CurrentSongIndex() != before; },
                                   kResendMs);
        },
        kWaitMs));
    EXPECT_EQ(g_Options.CurrentSongIndex(), before + 1);
    app->Document()->SetModifiedFlag(false);
    app.reset();
    SetPlayerSinkDescription(QString());
    g_Options.ClearShow();
}

TEST(MidiWithoutSystemTest, TheProgramRunsOnAndThePageSaysSo)
{
    if (QFile::exists(QStringLiteral("/dev/snd/seq")))
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    qputenv("JACK_DEFAULT_SERVER", "gigdeck-test-nobody-runs-this");
    EXPECT_EQ(MidiInput::DetectSystem(), MidiInput::System::None);

    CommandRouter router;
    TCMidiControl control(router);
    EXPECT_FALSE(control.Input().IsAvailable());
    control.Input().CheckSources();
    EXPECT_TRUE(control.Input().Sources().isEmpty());
    TCMidiPage page(&control, &router);
    EXPECT_TRUE(page.StatusText().startsWith(QStringLiteral("No MIDI system was found")));
    // Bindings are kept even so, for the evening the pedal board is there again.
    EXPECT_TRUE(control.Bindings().Assign(Cmd::Play, {MidiBinding::Kind::Note, 0, 1}));
}

} // namespace
