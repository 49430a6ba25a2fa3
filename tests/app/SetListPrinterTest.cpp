/*
 * Runs the real program with its text and JSON set list options and checks the exit code, standard
 * output and standard error. RunGigdeck does the work for all the tests: it gives the process a
 * data folder and a working folder, waits for it and returns the three results together. The
 * fixture's data folder holds an options file with a song latency of 10, which comes back in the
 * printed results. Relative show names are looked up in the fixture folder unless a test passes
 * another working folder.
 */
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString kFixtures = QStringLiteral(GIGDECK_FIXTURES "/shows/setlist");

struct RunResult
{
    // -1 stays when the program cannot start or runs out of time, and -2 stands for a crash.
    // Neither can be mistaken for the 0 or 1 the tests expect.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real executable with no display and a platform plugin that does not exist,
// so any attempt to open a window would fail the run.
RunResult RunGigdeck(const QStringList &arguments, const QString &dataHome,
                     const QString &workingDir = kFixtures)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "no-such-platform");
    env.insert("XDG_DATA_HOME", dataHome);
    env.insert("XDG_CONFIG_HOME", dataHome);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDir);
    process.start(QStringLiteral(GIGDECK_EXE), arguments);
    RunResult run;
    // A run that takes longer than 20 seconds is killed, and the result goes back with both texts
    // empty.
    if (!process.waitForFinished(20000)) {
        process.kill();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

class SetListPrinterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        testsupport::writeFile(data, "Corvane/Gigdeck/Gigdeck.ini",
                               "[Gigdeck]\r\nSongLatencySeconds=10\r\n");
    }
    QTemporaryDir data;
};

TEST_F(SetListPrinterTest, PrintsGroupsPlaylistsSongsAndMessagesWithoutADisplay)
{
    const RunResult run = RunGigdeck({"--setlist", "Evening.gdk"}, data.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The total is 03:00 + 04:00 + 10 s = 07:10, so two songs count the latency once, for the gap
    // between them, and not once per song. Lists that cannot be read keep their place in the
    // output and are explained under Messages; the exit code is still 0, because the show file
    // itself was read.
    const QString expected =
        QStringLiteral("Show: Evening.gdk\n"
                       "Song latency: 10 s\n"
                       "\n"
                       "Group: Openers\n"
                       "  Playlist: First Set (2 songs, total 07:10)\n"
                       "      1. Found         03:00  songs/intro.wav\n"
                       "      2. Not found     04:00  songs/ballad.mp3\n"
                       "  Playlist: Gone.gdkpl (could not be read)\n"
                       "\n"
                       "Group: Notes.txt (could not be read)\n"
                       "\n"
                       "Messages:\n"
                       "  Unable to load play list file Gone.gdkpl\n"
                       "  Bad file type, unable to load the play list file "
                       "named: Notes.txt\n"
                       "  Play lists must be text files not binary data files\n"
                       "  Unable to load play list lists file: Notes.txt\n");
    EXPECT_EQ(run.out, expected);
}

TEST_F(SetListPrinterTest, JsonCarriesLyricTagsAndTimedLines)
{
    const RunResult run = RunGigdeck({"--setlist-json", "Single.gdk"}, data.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    // Parsing bad JSON gives an empty object, so the parse error is checked before any value is
    // looked at.
    const QJsonObject show = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    EXPECT_EQ(show["songLatencySeconds"].toInt(), 10);
    const QJsonArray groups = show["groups"].toArray();
    ASSERT_EQ(groups.size(), 1);
    const QJsonObject set = groups[0]["playlists"].toArray()[0].toObject();
    EXPECT_EQ(set["name"].toString(), "Set 1");
    EXPECT_EQ(set["songCount"].toInt(), 2);
    EXPECT_EQ(set["totalTime"].toString(), "01:03:10");
    const QJsonObject intro = set["songs"].toArray()[0].toObject();
    EXPECT_EQ(intro["status"].toString(), "Found");
    EXPECT_EQ(intro["path"].toString(), "songs/intro.wav");
    EXPECT_EQ(intro["lyricTags"]["artist"].toString(), "The Band");
    EXPECT_EQ(intro["lyricTags"]["title"].toString(), "Intro");
    const QJsonArray lines = intro["lyrics"].toArray();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]["start"].toInt(), 1500);
    EXPECT_EQ(lines[0]["end"].toInt(), 3000);
    // The singer is given as a kind of its own, while the text keeps its M: prefix.
    EXPECT_EQ(lines[0]["kind"].toString(), "male");
    EXPECT_EQ(lines[0]["text"].toString(), "M: Hello");
    EXPECT_EQ(lines[1]["kind"].toString(), "female");
    EXPECT_EQ(show["messages"].toArray().size(), 0);
}

TEST_F(SetListPrinterTest, UnreadableFileExitsOneWithOneLineOnStderr)
{
    // The first name does not exist and the second is the folder with the songs, so both a failed
    // lookup and something that is no regular file are tried. Standard output stays empty, and the
    // single line of the message names the file.
    for (const QString &file : {QStringLiteral("nothing-here.gdk"), QStringLiteral("songs")}) {
        const RunResult run = RunGigdeck({"--setlist", file}, data.path());
        EXPECT_EQ(run.exitCode, 1) << file.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(file));
    }
}

// The path as typed with "\" is the one checked and the one read; names reach the
// terminal with their control characters shown, not obeyed.
TEST_F(SetListPrinterTest, ReadsTheNamedPathAndEscapesControlCharacters)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The show is written as UTF-16 and carries an escape character in the group and song names
    // and a bell in the playlist name.
    testsupport::writeFile(dir, "show/Evening.gdk",
                           testsupport::utf16le(QStringLiteral(
                               "\"Red\x1b[31m\" \"Set\x07\" \"a\x1b]0;x.mp3\" 03:00\r\n")));
    const RunResult run = RunGigdeck({"--setlist", "show\\Evening.gdk"}, data.path(), dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QChar(0x1b)));
    EXPECT_FALSE(run.out.contains(QChar(0x07)));
    // The doubled backslash stands for a real backslash in the output: the reader sees the four
    // characters \x1b where the name held one escape character.
    EXPECT_TRUE(run.out.contains("Group: Red\\x1b[31m\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("Playlist: Set\\x07 (1 song")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("a\\x1b]0;x.mp3")) << run.out.toStdString();

    // A FIFO is refused at once rather than read for ever.
    const QString fifo = dir.filePath("fifo.gdk");
    // This pipe has no writer, so a plain open for reading would wait. RunGigdeck would then give
    // up after its time limit and report -1; an exit code of 1 therefore shows that the program
    // itself refused the file.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const RunResult refused = RunGigdeck({"--setlist", fifo}, data.path(), dir.path());
    EXPECT_EQ(refused.exitCode, 1);
}

TEST_F(SetListPrinterTest, HelpAndVersionWorkWithoutADisplay)
{
    // Qt ends a program whose platform plugin cannot be loaded, so exit code 0 shows that these
    // two options are answered without one.
    const RunResult help = RunGigdeck({"--help"}, data.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--setlist-json")) << help.out.toStdString();
    const RunResult version = RunGigdeck({"--version"}, data.path());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.contains(GIGDECK_VERSION)) << version.out.toStdString();
}

} // namespace
