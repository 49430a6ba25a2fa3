#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kFixtures = QStringLiteral(GIGDECK_FIXTURES "/shows/setlist");

struct RunResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real executable with no display and a platform plugin that does not exist,
// so any attempt to open a window would fail the run.
RunResult RunGigdeck(const QStringList &arguments, const QString &dataHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "no-such-platform");
    env.insert("XDG_DATA_HOME", dataHome);
    env.insert("XDG_CONFIG_HOME", dataHome);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(kFixtures);
    process.start(QStringLiteral(GIGDECK_EXE), arguments);
    RunResult run;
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
    EXPECT_EQ(lines[0]["kind"].toString(), "male");
    EXPECT_EQ(lines[0]["text"].toString(), "M: Hello");
    EXPECT_EQ(lines[1]["kind"].toString(), "female");
    EXPECT_EQ(show["messages"].toArray().size(), 0);
}

TEST_F(SetListPrinterTest, UnreadableFileExitsOneWithOneLineOnStderr)
{
    for (const QString &file : {QStringLiteral("nothing-here.gdk"), QStringLiteral("songs")}) {
        const RunResult run = RunGigdeck({"--setlist", file}, data.path());
        EXPECT_EQ(run.exitCode, 1) << file.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(file));
    }
}

TEST_F(SetListPrinterTest, HelpAndVersionWorkWithoutADisplay)
{
    const RunResult help = RunGigdeck({"--help"}, data.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--setlist-json")) << help.out.toStdString();
    const RunResult version = RunGigdeck({"--version"}, data.path());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.contains(GIGDECK_VERSION)) << version.out.toStdString();
}

} // namespace
