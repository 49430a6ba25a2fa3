/*
 * Plants the files a crashed run would leave in the state folder, starts the program and checks
 * which show opens, at which place and whether it counts as modified. LeaveCopy writes a recovery
 * copy with its JSON description, and Answer prepares the click for the question that StartProgram
 * then raises, so both come before the start. Songs flattens the loaded show into a list of file
 * names to compare. The show and options live in the global g_Options, which outlasts the program
 * object, so fixture and tests clear it where a fresh load has to be proved.
 */
#include "AppTestSupport.h"

#include "app/TCShowRecovery.h"
#include "playback/TCPlayback.h"
#include "views/TCGigdeckView.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// Recovery copies left by an earlier run as the program meets them at start: offered only
// when newer than their show, kept, discarded or restored as the performer answers; and the
// place in the show after a clean close.

namespace {

using namespace apptest;

// A process id no process has: files "left by a run that crashed".
constexpr qint64 kDeadPid = 2147480000;

class ShowRecoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The state folder is emptied and made again before the test, and removed after it, so
        // files left by another test cannot raise a question here.
        FreshStart();
        ASSERT_TRUE(dir.isValid());
        state = TCShowRecovery::StateFolder();
        QDir(state).removeRecursively();
        QDir().mkpath(state);
        user = WriteShow(dir, "user.gdk",
                         {{"Rock", "Set 1", "/songs/a.wav", "01:00"},
                          {"Rock", "Set 1", "/songs/b.wav", "02:00"}});
    }
    void TearDown() override
    {
        QDir(state).removeRecursively();
        FreshStart();
    }

    // A copy of `original` holding a show with one song "copy.wav", written `age_s` seconds
    // after the user's file (negative: before it).
    QString LeaveCopy(const QString &original, int age_s, const QString &title = {})
    {
        // The base name carries the dead process id; .gdk and .json are added to it for the two
        // files that belong together. The show has two playlists of one song, and the place in the
        // JSON points at the second, so a restore that ignored the place would be noticed.
        const QString base = state + QStringLiteral("recovery-%1-1").arg(kDeadPid);
        const QString show = WriteShow(dir, "copy-src.gdk",
                                       {{"Rock", "Set 1", "/songs/copy.wav", "03:00"},
                                        {"Rock", "Set 2", "/songs/other.wav", "04:00"}});
        // QFile::copy does not overwrite, so a copy from an earlier call has to go first.
        QFile::remove(base + ".gdk");
        QFile::copy(show, base + ".gdk");
        const QJsonObject meta{{"original", original},
                               {"title", title.isEmpty() ? QFileInfo(original).fileName() : title},
                               {"place", QJsonObject{{"group", "Rock"},
                                                     {"playList", "Set 2"},
                                                     {"song", "other.wav"},
                                                     {"songIndex", 0}}}};
        QFile metaFile(base + ".json");
        EXPECT_TRUE(metaFile.open(QIODevice::WriteOnly));
        metaFile.write(QJsonDocument(meta).toJson());
        metaFile.close();
        QFile gdk(base + ".gdk");
        gdk.open(QIODevice::ReadWrite);
        // Set last, because copying gives the file a new time. The age counts from the user's file
        // and not from the clock: -60 makes the copy one minute older than the show, 60 one minute
        // newer.
        gdk.setFileTime(QFileInfo(user).lastModified().addSecs(age_s),
                        QFileDevice::FileModificationTime);
        return base;
    }
    void Answer(const QString &button)
    {
        // Has to be called before the start that asks, since the question blocks until it is
        // answered. The button is found by its exact text.
        testsupport::answerNextModal([button](QDialog *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            ASSERT_NE(box, nullptr);
            for (QAbstractButton *b : box->buttons())
                if (b->text() == button)
                    b->click();
        });
    }
    QStringList Songs() const
    {
        QStringList names;
        for (const TCPlayGroups &g : std::as_const(g_Options.m_Groups))
            for (const TCPlayList &p : g.m_PlayLists)
                for (const TCPlayListItem &s : p.m_Songs)
                    names << s.m_strFileName;
        return names;
    }

    QTemporaryDir dir;
    QString state;
    QString user;
};

TEST_F(ShowRecoveryTest, CopiesOlderThanTheShowGoUnaskedAndKeepForLaterAsksAgain)
{
    // No answer is prepared for this start. The inner block ends the program before the files are
    // looked at, and before the next start.
    const QString stale = LeaveCopy(user, -60);
    {
        auto app = StartProgram(user); // would hang on a question it did not expect
        EXPECT_EQ(Songs(), (QStringList{"a.wav", "b.wav"}));
    }
    EXPECT_FALSE(QFile::exists(stale + ".gdk"));
    EXPECT_FALSE(QFile::exists(stale + ".json"));

    const QString kept = LeaveCopy(user, 60);
    {
        Answer("Keep for later");
        auto app = StartProgram(user);
        EXPECT_EQ(Songs(), (QStringList{"a.wav", "b.wav"}));
        EXPECT_FALSE(app->Document()->IsModified());
    }
    EXPECT_TRUE(QFile::exists(kept + ".gdk"));
    {
        // No new copy is made here: the question comes from the same files that Keep for later
        // left in place.
        Answer("Discard");
        auto app = StartProgram(user);
        EXPECT_FALSE(app->Document()->IsModified());
    }
    EXPECT_FALSE(QFile::exists(kept + ".gdk"));
    EXPECT_FALSE(QFile::exists(kept + ".json"));
}

TEST_F(ShowRecoveryTest, RestoreOpensTheCopyModifiedUnderTheOriginalsNameAndPlace)
{
    const QByteArray userBytes = [&] {
        QFile f(user);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const QString copy = LeaveCopy(user, 60);
    Answer("Restore");
    // Started without a file name, so the path and the place checked below come from the JSON
    // beside the copy. The copy's content is loaded, but the document carries the user's path.
    auto app = StartProgram();
    TCGigdeckDoc *doc = app->Document();
    EXPECT_EQ(Songs(), (QStringList{"copy.wav", "other.wav"}));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), user);
    EXPECT_TRUE(doc->Caption().startsWith("user.gdk - \\Rock\\Set 2\\other.wav*"))
        << doc->Caption().toStdString();
    EXPECT_EQ(g_Options.m_strDocFolder + g_Options.m_strDocFileName, user);
    EXPECT_FALSE(QFile::exists(copy + ".gdk")) << "the restored copy is this run's own now";
    EXPECT_TRUE(QFile::exists(app->Recovery()->RecoveryShowPath()));
    {
        QFile f(user);
        f.open(QIODevice::ReadOnly);
        EXPECT_EQ(f.readAll(), userBytes) << "nothing is written before the user saves";
    }
    ASSERT_TRUE(doc->DoFileSave());
    // The show is emptied in memory and read again from disk, so the songs compared next are the
    // ones the save wrote.
    g_Options.ClearShow();
    ASSERT_TRUE(g_Options.LoadShowFile(user));
    EXPECT_EQ(Songs(), (QStringList{"copy.wav", "other.wav"}));
    // Saved: this run's copy goes at the next look.
    QTest::qWait(400);
    EXPECT_FALSE(QFile::exists(app->Recovery()->RecoveryShowPath()));
}

TEST_F(ShowRecoveryTest, AfterACrashTheShowThatWasOpenComesBackAtItsPlace)
{
    // Options that name another show: the run that crashed had opened this one since.
    g_Options.m_bOptionsFileFound = true;
    const QString other = WriteShow(dir, "other.gdk", {{"Folk", "Late", "/songs/f.wav", "01:00"}});
    {
        // The block closes the options file before the program starts, so its text is on disk by
        // then.
        QFile options(OptionsFilePath());
        QDir().mkpath(QFileInfo(options).absolutePath());
        ASSERT_TRUE(options.open(QIODevice::WriteOnly));
        options.write("[Gigdeck]\nLastLoadedFileName=" + other.toUtf8() + "\n");
    }
    // A session file without a recovery copy: it names the show and the place but holds no songs.
    // It has to win over the options file, which names other.gdk, and index 1 selects b.wav.
    const QJsonObject session{{"pid", kDeadPid},
                              {"show", user},
                              {"place", QJsonObject{{"group", "Rock"},
                                                    {"playList", "Set 1"},
                                                    {"song", "b.wav"},
                                                    {"songIndex", 1}}}};
    QFile file(state + QStringLiteral("session-%1-1.json").arg(kDeadPid));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(session).toJson());
    file.close();

    auto app = StartProgram(); // no copy: nothing to ask
    EXPECT_EQ(app->Document()->GetPathName(), user);
    EXPECT_EQ(g_Options.CurrentSongIndex(), 1);
    EXPECT_FALSE(app->Document()->IsModified());
    EXPECT_FALSE(app->Document()->Playback().m_bPlaying);
    EXPECT_FALSE(file.exists()) << "read once; this run's own session file takes over";
    // Removed so that a later start does not open other.gdk from it.
    QFile::remove(OptionsFilePath());
}

TEST_F(ShowRecoveryTest, AShowNeverSavedComesBackUntitled)
{
    // The empty original means there is no saved file to compare ages with or to take a name from,
    // so the title is passed in.
    LeaveCopy(QString(), 0, "Untitled");
    Answer("Restore");
    auto app = StartProgram();
    EXPECT_EQ(Songs(), (QStringList{"copy.wav", "other.wav"}));
    EXPECT_TRUE(app->Document()->GetPathName().isEmpty());
    EXPECT_EQ(app->Document()->GetTitle(), "Untitled");
    EXPECT_TRUE(app->Document()->IsModified());
}

TEST_F(ShowRecoveryTest, CleanCloseKeepsThePlaceAndEnterIsReadyForIt)
{
    const QString song1 = testsupport::writeWav(dir, "songs/one.wav", 2.0);
    const QString song2 = testsupport::writeWav(dir, "songs/two.wav", 2.0);
    // The same file twice: the index tells them apart.
    const QString show = WriteShow(dir, "place.gdk",
                                   {{"Rock", "Set 1", song1, "00:02"},
                                    {"Rock", "Set 2", song1, "00:02"},
                                    {"Rock", "Set 2", song2, "00:02"},
                                    {"Rock", "Set 2", song1, "00:02"}});
    {
        auto app = StartProgram(show);
        // The playlist is chosen before the song, because index 2 exists in Set 2 but not in Set
        // 1, which has one song.
        g_Options.m_nCurrentPlayList = 1;
        g_Options.SetCurrentSongIndex(2);
        app->Document()->ShowPlaylist(0, 1);
        app->MainFrame()->close();
        // A session file that is still there at the next start is the sign of a crash, so a clean
        // close has to remove it.
        EXPECT_FALSE(QFile::exists(app->Recovery()->SessionPath()));
    }
    EXPECT_EQ(g_Options.m_strLastSongName, "one.wav");
    EXPECT_EQ(g_Options.m_nLastSongIndex, 2);

    // With the show cleared from memory and no name passed, the next start has to find the file
    // and the place from what the close saved.
    g_Options.ClearShow();
    auto app = StartProgram();
    EXPECT_EQ(app->Document()->GetPathName(), show);
    EXPECT_EQ(g_Options.m_nCurrentPlayList, 1);
    EXPECT_EQ(g_Options.CurrentSongIndex(), 2);
    EXPECT_FALSE(app->Document()->Playback().m_bPlaying) << "back at the place, not playing";
    EXPECT_TRUE(g_pView->hasFocus() || !QApplication::focusWidget());
    QWidget *window = g_pView->window();
    // The window is made active first so that Enter arrives as it would from a keyboard.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(g_pView, Qt::Key_Return);
    EXPECT_TRUE(app->Document()->Playback().m_bPlaying);
    EXPECT_EQ(g_Options.CurrentSongIndex(), 2);
}

} // namespace
