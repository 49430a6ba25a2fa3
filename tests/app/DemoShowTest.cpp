/*
 * Runs a bash script that builds a demo show in a temporary folder, opens the result in the
 * running program and checks the loaded show, its lyrics, the tree and the song table. The loaded
 * show is read through the global g_Options, so the program is ended and the show cleared before
 * the script runs again over a changed folder. That second run must keep an edited show file and
 * put back a deleted lyrics file. The test is skipped when sox is not found.
 */
#include "AppTestSupport.h"

#include "views/TCGigdeckView.h"
#include "views/TCPlayListManagerTreeView.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

const QString kScript = QStringLiteral(GIGDECK_FIXTURES "/../../scripts/make-demo-show.sh");

// Runs the generator into `folder`; returns the show file it names, empty on failure.
QString MakeDemoShow(const QString &folder)
{
    QProcess process;
    process.start(QStringLiteral("bash"), {kScript, folder});
    // A script that does not start, runs longer than three minutes or exits with a nonzero code
    // ends here; the empty result then also fails the caller's path comparison.
    if (!process.waitForFinished(180000) || process.exitCode() != 0) {
        ADD_FAILURE() << process.readAllStandardError().toStdString();
        return {};
    }
    // Trimming first removes the final newline, so last() is the last printed line and not an
    // empty string.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed().split('\n').last();
}

int Seconds(const QString &mmss)
{
    // "01:05" gives 1 * 60 + 5 = 65.
    return mmss.section(':', 0, 0).toInt() * 60 + mmss.section(':', 1, 1).toInt();
}

TEST(DemoShowTest, TheGeneratedShowOpensWithItsSongsAndLyrics)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
        GTEST_SKIP() << "sox is not installed";
    apptest::FreshStart();
    QTemporaryDir dir;
    const QString show = MakeDemoShow(dir.filePath("Demo Show"));
    ASSERT_EQ(show, dir.filePath("Demo Show/Demo Show.gdk"));

    auto app = apptest::StartProgram(show);
    ASSERT_EQ(g_Options.m_Groups.size(), 2);
    int withLyrics = 0;
    QSet<int> voices;
    for (const TCPlayGroups &group : std::as_const(g_Options.m_Groups)) {
        ASSERT_EQ(group.m_PlayLists.size(), 2) << group.m_strName.toStdString();
        for (const TCPlayList &playList : group.m_PlayLists) {
            ASSERT_EQ(playList.m_Songs.size(), 3) << playList.m_strName.toStdString();
            for (const TCPlayListItem &song : playList.m_Songs) {
                SCOPED_TRACE(song.m_strFileName.toStdString());
                EXPECT_EQ(song.m_strStatus, QStringLiteral("Found"));
                EXPECT_GE(Seconds(song.m_strSongTime), 15);
                EXPECT_LE(Seconds(song.m_strSongTime), 25);
                if (song.m_Lyrics.lines.isEmpty())
                    continue;
                ++withLyrics;
                EXPECT_FALSE(song.m_Lyrics.title().isEmpty());
                // Every line is sung before the song ends.
                EXPECT_LT(song.m_Lyrics.lines.LineStart(song.m_Lyrics.lines.size() - 1),
                          Seconds(song.m_strSongTime) * 1000);
                for (const TCLyric &line : song.m_Lyrics.lines)
                    voices.insert(line.kind);
            }
        }
    }
    // Five of the 2 * 2 * 3 = 12 songs have lyrics; the others leave the loop body early.
    EXPECT_EQ(withLyrics, 5);
    EXPECT_EQ(voices, (QSet<int>{0, 1, 2, 3}));
    EXPECT_EQ(g_pManagerTree->topLevelItemCount(), 2);
    // The table holds one playlist of three songs, not all twelve.
    EXPECT_EQ(g_pView->model()->rowCount(), 3);
    app.reset();
    g_Options.ClearShow();

    // Made once: a show edited since is kept as it is.
    ASSERT_TRUE(QFile::remove(dir.filePath("Demo Show/songs/Homeward.lrc")));
    const QByteArray edited = testsupport::utf16le("\"Mine\" \"Only\" \"x.wav\" 00:10\r\n");
    testsupport::writeFile(dir, "Demo Show/Demo Show.gdk", edited);
    EXPECT_EQ(MakeDemoShow(dir.filePath("Demo Show")), show);
    QFile file(show);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), edited);
    EXPECT_TRUE(QFile::exists(dir.filePath("Demo Show/songs/Homeward.lrc")))
        << "missing files come back";
}

} // namespace
