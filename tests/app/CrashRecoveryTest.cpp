#include "model/TCOptions.h"
#include "model/TextHelpers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

// The real program killed with SIGKILL, right after a change of the show and at random
// moments while it writes its recovery copy, then started again: the restored show is the
// one that was on screen, and the user's own file is never touched.

namespace {

constexpr int kWaitMs = 20000;

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The real program, driven through its test hooks on standard input and output.
class Gigdeck
{
public:
    explicit Gigdeck(const QProcessEnvironment &env) { m_process.setProcessEnvironment(env); }
    ~Gigdeck()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool Start(const QStringList &args)
    {
        m_process.start(QStringLiteral(GIGDECK_EXE), args);
        return m_process.waitForStarted(kWaitMs);
    }
    void Send(const QByteArray &line) { m_process.write(line + '\n'); }
    // The next answer line that starts with `prefix`; empty on time-out.
    QString Expect(const QByteArray &prefix)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < kWaitMs) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith(prefix))
                    return QString::fromUtf8(line);
            }
            if (m_process.state() == QProcess::NotRunning)
                return {};
            m_process.waitForReadyRead(100);
        }
        return {};
    }
    QString Ask(const QByteArray &line, const QByteArray &prefix)
    {
        Send(line);
        return Expect(prefix);
    }
    void Kill()
    {
        m_process.kill(); // SIGKILL: nothing runs after it
        m_process.waitForFinished(kWaitMs);
    }
    bool WaitForExit() { return m_process.waitForFinished(kWaitMs); }
    QByteArray Errors() { return m_process.readAllStandardError(); }

private:
    QProcess m_process;
};

class CrashRecoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char *sub : {"home", "config", "data", "state", "run", "tmp"})
            QDir(dir.path()).mkpath(QString::fromLatin1(sub));
        env = QProcessEnvironment::systemEnvironment();
        const QString root = dir.path() + QLatin1Char('/');
        env.insert("HOME", root + "home");
        env.insert("XDG_CONFIG_HOME", root + "config");
        env.insert("XDG_DATA_HOME", root + "data");
        env.insert("XDG_STATE_HOME", root + "state");
        env.insert("XDG_RUNTIME_DIR", root + "run");
        env.insert("TMPDIR", root + "tmp"); // the single-instance socket
        env.insert("USER",
                   QStringLiteral("crash-test-%1").arg(QRandomGenerator::global()->generate()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("GIGDECK_NO_ABOUT", "1");
        env.insert("GIGDECK_TEST_HOOKS", "1");
        env.insert("GIGDECK_AUDIO_SINK", "fakesink");
        stateFolder = root + "state/Corvane/Gigdeck";
        userFile = root + "user.gdk";

        // A show large enough that writing it takes a while: 2 groups of 3 playlists.
        for (int g = 0; g < 2; ++g) {
            TCPlayGroups group;
            group.m_strName = QStringLiteral("Group %1").arg(g);
            for (int p = 0; p < 3; ++p) {
                TCPlayList playList;
                playList.m_strName = QStringLiteral("Set %1").arg(p);
                for (int s = 0; s < 700; ++s) {
                    TCPlayListItem song;
                    song.m_strFolder = root + QStringLiteral("songs/");
                    song.m_strFileName = QStringLiteral("song %1-%2-%3.mp3").arg(g).arg(p).arg(s);
                    song.m_strSongTime = QStringLiteral("03:00");
                    playList.m_Songs.append(song);
                }
                group.m_PlayLists.append(playList);
            }
            base.append(group);
        }
        original = ShowBytes(0);
    }

    // The show file after the first `changes` changes of the test hooks.
    QByteArray ShowBytes(int changes)
    {
        TCOptions show;
        show.m_Groups = base;
        QList<TCPlayListItem *> songs;
        for (TCPlayGroups &group : show.m_Groups)
            for (TCPlayList &playList : group.m_PlayLists)
                for (TCPlayListItem &song : playList.m_Songs)
                    songs.append(&song);
        for (int n = 1; n <= changes; ++n)
            songs[(n - 1) % songs.size()]->m_strSongTime = FormatSeconds(n);
        const QString path = dir.filePath("expected.gdk");
        EXPECT_TRUE(show.SaveShowFile(path));
        return ReadBytes(path);
    }

    QStringList StateFiles() const { return QDir(stateFolder).entryList(QDir::Files); }

    QTemporaryDir dir;
    QProcessEnvironment env;
    QString stateFolder;
    QString userFile;
    QList<TCPlayGroups> base;
    QByteArray original;
};

TEST_F(CrashRecoveryTest, KilledProgramComesBackWithTheShowOnScreenAndLeavesTheUsersFile)
{
    QRandomGenerator random(20261218);
    const int trials = 16;
    int rewriting = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE(trial);
        QDir(stateFolder).removeRecursively();
        QFile::remove(userFile);
        {
            QFile file(userFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(original);
        }
        const QDateTime userTime = QFileInfo(userFile).lastModified();

        // Even trials: killed right after a change. Odd ones: the autosave runs all the time
        // and the kill falls at a random moment, while a change may still be on its way.
        const bool randomMoment = trial % 2 == 1;
        const int changes = 1 + int(random.bounded(4));
        {
            Gigdeck gigdeck(env);
            ASSERT_TRUE(gigdeck.Start({userFile}));
            ASSERT_FALSE(gigdeck.Expect("ready").isEmpty()) << gigdeck.Errors().constData();
            ASSERT_EQ(gigdeck.Ask("place 1 2 5", "placed"), "placed");
            for (int n = 1; n <= changes; ++n)
                ASSERT_EQ(gigdeck.Ask("change " + QByteArray::number(n), "changed"),
                          QStringLiteral("changed %1").arg(n));
            if (randomMoment) {
                ASSERT_EQ(gigdeck.Ask("autosave-every 1", "ok"), "ok");
                // The copy is being rewritten all the time now, so the kill lands in a write
                // more often than not.
                const auto copyTime = [this] {
                    const QStringList copies =
                        QDir(stateFolder).entryList({"recovery-*.gdk"}, QDir::Files);
                    return copies.isEmpty()
                               ? QDateTime()
                               : QFileInfo(stateFolder + '/' + copies.first()).lastModified();
                };
                // Seen to be rewritten once (a slow machine may take its time), then the
                // kill falls at a random moment of the writes that follow.
                const QDateTime before = copyTime();
                QDeadlineTimer seen(3000);
                while (copyTime() == before && !seen.hasExpired())
                    QThread::msleep(2);
                if (copyTime() != before)
                    ++rewriting;
                gigdeck.Send("change " + QByteArray::number(changes + 1));
                QThread::usleep(random.bounded(60000));
            }
            gigdeck.Kill();
        }
        EXPECT_EQ(ReadBytes(userFile), original) << "the user's file was touched";
        EXPECT_EQ(QFileInfo(userFile).lastModified(), userTime);

        Gigdeck again(env);
        ASSERT_TRUE(again.Start({}));
        ASSERT_EQ(again.Ask("answer restore", "answered"), "answered");
        ASSERT_FALSE(again.Expect("ready").isEmpty()) << again.Errors().constData();
        const QString state = again.Ask("state", "state");
        EXPECT_TRUE(state.startsWith("state 1 2 5 1 user.gdk - ")) << state.toStdString();
        EXPECT_TRUE(state.endsWith("*")) << state.toStdString();

        const QString dump = dir.filePath("dump.gdk");
        ASSERT_EQ(again.Ask("dump " + dump.toUtf8(), "dumped"), "dumped");
        const QByteArray recovered = ReadBytes(dump);
        const bool asShown = recovered == ShowBytes(changes) ||
                             (randomMoment && recovered == ShowBytes(changes + 1));
        EXPECT_TRUE(asShown) << "the recovered show is not the one on screen";
        EXPECT_EQ(ReadBytes(userFile), original);

        // Saving writes the user's file; a clean close leaves no recovery files behind.
        ASSERT_EQ(again.Ask("save", "saved"), "saved");
        EXPECT_EQ(ReadBytes(userFile), recovered);
        ASSERT_EQ(again.Ask("quit", "closing"), "closing");
        ASSERT_TRUE(again.WaitForExit());
        EXPECT_EQ(StateFiles(), QStringList()) << StateFiles().join(' ').toStdString();
    }

    EXPECT_EQ(rewriting, trials / 2) << "the copy was not being rewritten when killed";

    // After that clean close the last file comes back at its place, unmodified, no question.
    Gigdeck last(env);
    ASSERT_TRUE(last.Start({}));
    ASSERT_FALSE(last.Expect("ready").isEmpty());
    const QString state = last.Ask("state", "state");
    EXPECT_TRUE(state.startsWith("state 1 2 5 0 user.gdk - ")) << state.toStdString();
    ASSERT_EQ(last.Ask("quit", "closing"), "closing");
    ASSERT_TRUE(last.WaitForExit());
}

} // namespace
