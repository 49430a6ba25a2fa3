/*
 * Runs the built program as a separate process and checks what a media client can see and control
 * over D-Bus. The fixture starts a bus daemon, reads the address it prints and passes that address
 * to the program and to each client, so the desktop's own session stays out of the test. Commands
 * are sent by short playerctl runs, and the program acts on them in its own time, so results are
 * mostly polled until they match. A separate test starts the program with no bus address and
 * examines what it prints.
 */
#include "app/AppTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// The real program on a private session bus that the test starts, driven by the desktop's own
// MPRIS client, playerctl, as media keys and phone remotes would drive it.

namespace {

// An upper limit in milliseconds, not a delay: the waits that use it end as soon as their
// condition holds, so a generous value costs time only on failure.
constexpr int kWaitMs = 15000;

// The program's surroundings: its own home, runtime folder, instance name and a sink that
// keeps real time without a sound card. `bus` empty: no session bus at all.
QProcessEnvironment ProgramEnvironment(const QTemporaryDir &home, const QString &bus)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These would lead the program to the desktop's own buses, display or JACK server. The rest of
    // the environment is kept, so that programs and libraries are still found.
    for (const char *name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY",
                             "DBUS_SYSTEM_BUS_ADDRESS", "JACK_DEFAULT_SERVER"})
        env.remove(QString::fromLatin1(name));
    const QString root = home.path();
    QDir(root).mkpath(QStringLiteral("run"));
    // The XDG rules want the runtime folder open to its owner alone (mode 0700), and Qt warns
    // about other permissions.
    QFile::setPermissions(root + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("HOME"), root);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
    // The test's process id keeps the name distinct between test runs that overlap.
    env.insert(QStringLiteral("USER"),
               QStringLiteral("mpris-test-%1").arg(QCoreApplication::applicationPid()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("GIGDECK_NO_ABOUT"), QStringLiteral("1"));
    env.insert(QStringLiteral("GIGDECK_AUDIO_SINK"), QStringLiteral("fakesink sync=true"));
    // No JACK server by this name: the MIDI input stays off and quiet.
    env.insert(QStringLiteral("JACK_DEFAULT_SERVER"), QStringLiteral("mpris-test-no-jack"));
    // With no bus the variable stays removed, which is different from setting it to an empty
    // address.
    if (!bus.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    return env;
}

// A show of three 20-second songs; the first has a lyric file with title and artist tags.
QString WriteShow(const QTemporaryDir &dir)
{
    QList<apptest::ShowLine> lines;
    for (const char *name : {"One.wav", "Two.wav", "Three.wav"})
        lines.append({"Evening", "Set 1",
                      testsupport::writeWav(dir, QStringLiteral("songs/") + name, 20.0), "00:20"});
    // Only One.wav gets tags, so the tests can tell a tagged title from the file name shown for
    // Two.wav.
    testsupport::writeFile(dir, QStringLiteral("songs/One.lrc"),
                           "[ti:Opening Night]\r\n[ar:The Band]\r\n[00:01.00]First line\r\n");
    return apptest::WriteShow(dir, "Evening.gdk", lines);
}

class MprisTest : public ::testing::Test
{
protected:
    // A skip or a failed ASSERT here keeps the test body from running, but TearDown still runs and
    // may meet processes that were never started.
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("playerctl")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "needs playerctl and dbus-daemon (scripts/setup.sh)";
        // With --nofork the daemon remains this QProcess's own child, so TearDown can end it.
        // --print-address=1 writes the address to standard output, where it is read below.
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus.waitForStarted(kWaitMs));
        // Waits for a whole line, so that the address is not read while only part of it has
        // arrived.
        ASSERT_TRUE(QTest::qWaitFor([this] { return bus.canReadLine(); }, kWaitMs));
        address = QString::fromUtf8(bus.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override
    {
        // Clients end first and the bus last, so the program does not lose its bus while still
        // running. Each gets five seconds to finish by itself before it is killed.
        for (QProcess *p : {&follow, &program, &bus}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            // Collects a process that was just killed; for one that has already finished it
            // returns at once.
            p->waitForFinished(5000);
        }
    }

    // A started process is not yet on the bus, so the player list is polled until the name shows
    // up. The ASSERTs leave only this helper, which is why the caller wraps it in
    // ASSERT_NO_FATAL_FAILURE.
    void StartProgram()
    {
        program.setProcessEnvironment(ProgramEnvironment(home, address));
        program.start(QStringLiteral(GIGDECK_EXE), {WriteShow(songs)});
        ASSERT_TRUE(program.waitForStarted(kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                return Playerctl({QStringLiteral("-l")}).contains(QStringLiteral("gigdeck"));
            },
            kWaitMs))
            << "the program never appeared on the bus";
    }

    // Runs one command to its end and returns the trimmed standard output: {"status"} becomes
    // "playerctl --player=gigdeck status". A timeout gives an empty string, and error text is not
    // returned, so callers see a failure as an unexpected value.
    QString Playerctl(QStringList args)
    {
        // Listing must cover all players, so it is not narrowed to one.
        if (!args.contains(QStringLiteral("-l")))
            args.prepend(QStringLiteral("--player=gigdeck"));
        QProcess ctl;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        ctl.setProcessEnvironment(env);
        ctl.start(QStringLiteral("playerctl"), args);
        if (!ctl.waitForFinished(kWaitMs))
            return QString();
        return QString::fromUtf8(ctl.readAllStandardOutput()).trimmed();
    }

    // Repeats the query until the answer equals the expected text. A timeout records a failure
    // with the last answer, so a caller that ignores the result still fails the test.
    bool WaitFor(const QStringList &args, const QString &expected)
    {
        QString last;
        const bool ok = QTest::qWaitFor(
            [&] {
                last = Playerctl(args);
                return last == expected;
            },
            kWaitMs);
        if (!ok)
            ADD_FAILURE() << args.join(' ').toStdString() << " read \"" << last.toStdString()
                          << "\", expected \"" << expected.toStdString() << "\"";
        return ok;
    }

    // Text that is not a number, such as the empty answer of a failed call, reads as 0.
    double Seconds(const QStringList &args) { return Playerctl(args).toDouble(); }

    // Waits until the position reads at least `seconds`.
    bool WaitForPosition(double seconds)
    {
        // Compares with "at least" because playback moves on between the query and the check.
        double last = 0;
        const bool ok = QTest::qWaitFor(
            [&] {
                last = Seconds({QStringLiteral("position")});
                return last >= seconds;
            },
            kWaitMs);
        if (!ok)
            ADD_FAILURE() << "position read " << last << ", expected at least " << seconds;
        return ok;
    }

    // The folders are declared before the processes and so destroyed after them, once nothing uses
    // their files any more.
    QTemporaryDir home;
    QTemporaryDir songs;
    QProcess bus;
    QProcess program;
    QProcess follow;
    QString address;
};

TEST_F(MprisTest, PlayerctlDrivesTheShowAndSeesWhatPlays)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    EXPECT_EQ(Playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"));
    EXPECT_EQ(Playerctl({QStringLiteral("metadata"), QStringLiteral("title")}),
              QStringLiteral("Opening Night"));
    EXPECT_EQ(Playerctl({QStringLiteral("metadata"), QStringLiteral("artist")}),
              QStringLiteral("The Band"));
    // MPRIS gives lengths in microseconds: 20 s is 20000000.
    EXPECT_EQ(Playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:length")}),
              QStringLiteral("20000000"));

    // Changes reach a client that only listens (PropertiesChanged).
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    follow.setProcessEnvironment(env);
    // Started before the changes below, because it has to report them as they happen.
    follow.start(QStringLiteral("playerctl"),
                 {QStringLiteral("--player=gigdeck"), QStringLiteral("--follow"),
                  QStringLiteral("metadata"), QStringLiteral("--format"),
                  QStringLiteral("{{status}} {{title}}")});
    ASSERT_TRUE(follow.waitForStarted(kWaitMs));

    // Next and Previous are Next Song and Prior Song: they move the current song.
    Playerctl({QStringLiteral("next")});
    EXPECT_TRUE(
        WaitFor({QStringLiteral("metadata"), QStringLiteral("title")}, QStringLiteral("Two.wav")))
        << "a song without tags is shown by its file name";
    Playerctl({QStringLiteral("previous")});
    EXPECT_TRUE(WaitFor({QStringLiteral("metadata"), QStringLiteral("title")},
                        QStringLiteral("Opening Night")));

    Playerctl({QStringLiteral("play-pause")});
    EXPECT_TRUE(WaitFor({QStringLiteral("status")}, QStringLiteral("Playing")));
    WaitForPosition(0.3);
    QString followed;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Each read takes only what is new, and a line may come in pieces, so the output is
            // collected before it is searched.
            followed += QString::fromUtf8(follow.readAllStandardOutput());
            return followed.contains(QStringLiteral("Playing Opening Night"));
        },
        kWaitMs))
        << "playerctl --follow printed: " << followed.toStdString();

    Playerctl({QStringLiteral("position"), QStringLiteral("8")});
    WaitForPosition(8.0);

    Playerctl({QStringLiteral("play-pause")});
    EXPECT_TRUE(WaitFor({QStringLiteral("status")}, QStringLiteral("Paused")));
    // Two readings 600 ms apart: running playback would advance about 0.6 s, far beyond the 0.05
    // allowed.
    const double paused = Seconds({QStringLiteral("position")});
    QTest::qWait(600);
    EXPECT_NEAR(Seconds({QStringLiteral("position")}), paused, 0.05);
    Playerctl({QStringLiteral("play-pause")});
    EXPECT_TRUE(WaitFor({QStringLiteral("status")}, QStringLiteral("Playing")));

    Playerctl({QStringLiteral("volume"), QStringLiteral("0.4")});
    // playerctl prints the volume with six decimals, and the comparison is on text.
    EXPECT_TRUE(WaitFor({QStringLiteral("volume")}, QStringLiteral("0.400000")));

    Playerctl({QStringLiteral("stop")});
    EXPECT_TRUE(WaitFor({QStringLiteral("status")}, QStringLiteral("Stopped")));

    // Quit is File Exit: the show is unchanged, so the program closes without asking.
    QProcess quit;
    QProcessEnvironment quitEnv = QProcessEnvironment::systemEnvironment();
    quitEnv.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    quit.setProcessEnvironment(quitEnv);
    // playerctl has no quit command, so the method is called directly. dbus-send does not wait for
    // a reply here; the proof is that the program ends.
    quit.start(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--type=method_call"),
                QStringLiteral("--dest=org.mpris.MediaPlayer2.gigdeck"),
                QStringLiteral("/org/mpris/MediaPlayer2"),
                QStringLiteral("org.mpris.MediaPlayer2.Quit")});
    ASSERT_TRUE(quit.waitForFinished(kWaitMs));
    ASSERT_TRUE(program.waitForFinished(kWaitMs)) << "Quit did not close the program";
    // NormalExit rules out a crash, which an exit code alone would not.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(MprisWithoutBusTest, TheProgramRunsOnAndSaysNothingAlarming)
{
    QTemporaryDir home;
    QTemporaryDir songs;
    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment(home, QString()));
    program.start(QStringLiteral(GIGDECK_EXE), {WriteShow(songs)});
    ASSERT_TRUE(program.waitForStarted(kWaitMs));
    // A fixed wait, since there is no event to wait for: the program should simply keep running,
    // with time to print any complaint.
    QTest::qWait(3000);
    EXPECT_EQ(program.state(), QProcess::Running) << "the program ended without a bus";
    const QString said =
        QString::fromLocal8Bit(program.readAllStandardError() + program.readAllStandardOutput());
    // Matches in any letter case, and the optional hyphen covers both "dbus" and "D-Bus". JACK and
    // MIDI words count too, because this environment names a JACK server that does not exist.
    static const QRegularExpression alarming(
        QStringLiteral("d-?bus|mpris|session bus|jack|midi|rtmidi"),
        QRegularExpression::CaseInsensitiveOption);
    EXPECT_FALSE(said.contains(alarming)) << said.toStdString();
    program.terminate();
    if (!program.waitForFinished(5000))
        program.kill();
    program.waitForFinished(5000);
}

} // namespace
