/*
 * Tests the document at two levels: its caption alone, then opening, saving, dropping and
 * canceling inside the running program with its views. The show lives in the global g_Options,
 * which tests change directly to stand for edits, followed by MarkModified so that the document
 * knows of them. Results are read back from the caption, the tree, the table, the report pane and
 * the files on disk. Dialogs block the call that opens them, so their answers are set up before
 * that call.
 */
#include "AppTestSupport.h"

#include "infopane/TCGeneralReportsTab.h"
#include "model/TextHelpers.h"
#include "playback/TCPlayback.h"
#include "res/CommandTable.h"
#include "views/PlaylistTableModel.h"
#include "views/TCGigdeckView.h"
#include "views/TCPlayListManagerTreeView.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Only the file name is set; the other fields keep their defaults, which is enough for building
// captions.
TCPlayListItem Song(const QString &name)
{
    TCPlayListItem song;
    song.m_strFileName = name;
    return song;
}

// Rock / Set 1 with a.mp3 and b.mp3 (b current), and a group Empty without playlists.
void BuildShow()
{
    g_Options.ClearShow();
    TCPlayList set;
    set.m_strName = QStringLiteral("Set 1");
    set.m_Songs = {Song("a.mp3"), Song("b.mp3")};
    set.m_nCurrentSong = 1;
    TCPlayGroups rock;
    rock.m_strName = QStringLiteral("Rock");
    rock.m_PlayLists = {set};
    TCPlayGroups empty;
    empty.m_strName = QStringLiteral("Empty");
    g_Options.m_Groups = {rock, empty};
}

// Uses a document of its own without starting the program. The caption is built from the current
// positions in g_Options, so those have to be set before UpdateTitle is called.
class CaptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::FreshStart();
        BuildShow();
    }
    void TearDown() override { g_Options.ClearShow(); }
    TCGigdeckDoc doc;
};

TEST_F(CaptionTest, NamesTheCurrentGroupPlaylistAndSong)
{
    struct Case
    {
        int group, playList, song;
        bool modified;
        QString after; // the caption after "Show.gdk - "
    };
    // The path stops at the first position that does not exist, and "Gigdeck" takes the place of
    // the song. Group 5 of 2 gives "Gigdeck" alone; group 1 has no playlists, so its missing
    // playlist name leaves two backslashes in a row; song 9 of 2 still names group and playlist.
    const Case cases[] = {
        {5, 0, 0, false, "Gigdeck"},
        {-1, 0, 0, false, "Gigdeck"},
        {1, 0, 0, false, "\\Empty\\\\Gigdeck"},
        {0, 3, 0, false, "\\Rock\\\\Gigdeck"},
        {0, 0, 9, false, "\\Rock\\Set 1\\Gigdeck"},
        {0, 0, 1, false, "\\Rock\\Set 1\\b.mp3"},
        {0, 0, 1, true, "\\Rock\\Set 1\\b.mp3*"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.after.toStdString());
        g_Options.m_nCurrentGroup = c.group;
        g_Options.m_nCurrentPlayList = c.playList;
        // The current song belongs to the playlist, not to the show, so it is written into Set 1
        // even when the case selects another group.
        g_Options.m_Groups[0].m_PlayLists[0].m_nCurrentSong = c.song;
        doc.SetTitle(QStringLiteral("Show.gdk"));
        doc.SetModifiedFlag(c.modified);
        doc.UpdateTitle();
        EXPECT_EQ(doc.Caption(), QStringLiteral("Show.gdk - ") + c.after);
    }
}

TEST_F(CaptionTest, KeepsWhatStandsBeforeTheDash)
{
    struct Case
    {
        QString title, caption, expected;
    };
    // The tail expected in each case: SetUp leaves Set 1 as the current playlist and b.mp3 as its
    // current song.
    const QString t = QStringLiteral(" - \\Rock\\Set 1\\b.mp3");
    const Case cases[] = {
        {"", "Plain", "Plain" + t},             // no dash: kept whole
        {"", "Old - Gigdeck", "Old" + t},       // the blank before the dash goes
        {"", "-Gigdeck", t},                    // nothing before the dash
        {"my-show.gdk", "", "my-show.gdk" + t}, // a title with a dash keeps its name
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        // Rows without a title plant a caption directly, to try text that SetTitle would not
        // produce. The last row sets only a title, and its own dash must not be taken for the
        // separator.
        if (c.title.isEmpty()) {
            doc.SetTitle(QString());
            doc.SetCaption(c.caption);
        } else {
            doc.SetTitle(c.title);
        }
        doc.UpdateTitle();
        EXPECT_EQ(doc.Caption(), c.expected);
        // Rewriting it again changes nothing.
        doc.UpdateTitle();
        // The second pass starts from a caption that already has the tail, so it would show a tail
        // being added twice or a name being cut shorter.
        EXPECT_EQ(doc.Caption(), c.expected);
    }
}

// The document inside the running program, with its views.
class DocumentTest : public ::testing::Test
{
protected:
    // FreshStart comes before the program starts. The show is only written here, and each test
    // opens it itself. Gone.mp3 is not created, so the show has one song that exists and one that
    // does not.
    void SetUp() override
    {
        apptest::FreshStart();
        app = apptest::StartProgram();
        doc = app->Document();
        song = testsupport::writeWav(dir, "songs/Glasswater.wav", 0.2);
        show = apptest::WriteShow(dir, "Evening.gdk",
                                  {{"Rock", "Set 1", song, "03:45"},
                                   {"Rock", "Set 1", dir.filePath("songs/Gone.mp3"), "02:00"}});
    }
    void TearDown() override
    {
        // The program is ended before the show is cleared, so its views are gone before the data
        // they display.
        app.reset();
        g_Options.ClearShow();
    }
    // Gives -1 without a view, so that a missing view is not mistaken for an empty table.
    int Rows() const { return g_pView ? g_pView->model()->rowCount() : -1; }
    static QString PaneText()
    {
        return TCGeneralReportsTab::Instance() ? TCGeneralReportsTab::Instance()->toPlainText()
                                               : QString();
    }

    QTemporaryDir dir;
    std::unique_ptr<TCGigdeckApp> app;
    TCGigdeckDoc *doc = nullptr;
    QString song;
    QString show;
};

TEST_F(DocumentTest, OpeningAShowFillsTreeViewAndCaption)
{
    ASSERT_TRUE(app->OpenDocumentFile(show));
    EXPECT_EQ(doc->GetPathName(), QFileInfo(show).absoluteFilePath());
    ASSERT_TRUE(g_pManagerTree);
    EXPECT_EQ(g_pManagerTree->topLevelItemCount(), 1);
    // The song whose file is missing still gets its row.
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(g_pMainFrame->windowTitle(),
              QStringLiteral("Evening.gdk - \\Rock\\Set 1\\Glasswater.wav"));
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(TCGeneralReportsTab::Instance());
    EXPECT_TRUE(TCGeneralReportsTab::Instance()->toPlainText().contains("...Gigdeck..."));
    // The file holds song times only; the caption's total counts them with the latency.
    EXPECT_EQ(g_Options.m_Groups[0].m_PlayLists[0].m_strTotalTime, "06:00");
    EXPECT_TRUE(g_pView->model()->headerData(4, Qt::Horizontal).toString().endsWith("06:00"));
}

TEST_F(DocumentTest, CancelEndsMeasuringAndAPendingDropAndSaysSo)
{
    ASSERT_TRUE(app->OpenDocumentFile(show));
    // Sets up three things for a single Cancel to end: files waiting for a target, the measuring
    // of song times and a row being dragged. Dropped files are stored in quotes with a blank after
    // them.
    doc->SetDroppedFiles({"\"" + song + "\" "});
    doc->Playback().StartMeasuringSongTimes(true);
    ASSERT_TRUE(doc->Playback().m_bMeasuringSongTimes);
    g_pView->m_nDragSourceRow = 1;

    app->Router()->Execute(Cmd::Cancel);

    EXPECT_FALSE(doc->Playback().m_bMeasuringSongTimes);
    EXPECT_FALSE(doc->Playback().m_bCaptureSongTime);
    EXPECT_FALSE(doc->m_bDropPending);
    EXPECT_TRUE(doc->m_DroppedFiles.isEmpty());
    EXPECT_EQ(g_pView->m_nDragSourceRow, -1);
    EXPECT_TRUE(TCGeneralReportsTab::Instance()->toPlainText().contains("Command canceled"));
}

TEST_F(DocumentTest, OpeningAMissingFileGivesAnEmptyUnmodifiedShow)
{
    ASSERT_TRUE(app->OpenDocumentFile(show));
    // The mark makes the next open ask about saving; the answer No lets it go on and drop the
    // edits.
    doc->MarkModified();
    apptest::AnswerMessageBox(QMessageBox::No); // the prompt for the edited show
    const QString missing = dir.filePath("Nowhere.gdk");
    // Opening reports success although the file does not exist: the document takes the new name
    // with an empty show.
    EXPECT_TRUE(app->OpenDocumentFile(missing));
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(g_pManagerTree->topLevelItemCount(), 0);
    EXPECT_TRUE(g_Options.m_Groups.isEmpty());
    EXPECT_EQ(g_pMainFrame->windowTitle(), QStringLiteral("Nowhere.gdk - Gigdeck"));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DocumentTest, EditMarksTheCaptionAndSaveClearsIt)
{
    ASSERT_TRUE(app->OpenDocumentFile(show));
    doc->MarkModified();
    EXPECT_TRUE(g_pMainFrame->windowTitle().endsWith('*'));
    // With the file gone from disk, the lines read below can only come from the save.
    QFile::remove(show);
    EXPECT_TRUE(app->Router()->Execute(Cmd::FileSave));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(g_pMainFrame->windowTitle(),
              QStringLiteral("Evening.gdk - \\Rock\\Set 1\\Glasswater.wav"));
    QStringList lines;
    ASSERT_TRUE(ReadUnicodeLines(show, lines));
    // One line for each of the two songs.
    EXPECT_EQ(lines.size(), 2);
}

TEST_F(DocumentTest, FailedSaveIsReportedAndTheShowStaysModified)
{
    ASSERT_TRUE(app->OpenDocumentFile(show));
    doc->MarkModified();
    // A folder that cannot exist: its parent is a file.
    const QString blocked = testsupport::writeFile(dir, "plain.txt", "x") + "/Evening.gdk";
    QString text;
    apptest::AnswerMessageBox(QMessageBox::Ok, &text);
    EXPECT_FALSE(doc->OnSaveDocument(blocked));
    const QString report =
        QStringLiteral("Unable to save file: ") + QDir::toNativeSeparators(blocked);
    // The box and the pane must carry the same message, with the path in the platform's own
    // notation.
    EXPECT_EQ(text, report);
    EXPECT_TRUE(PaneText().contains(report));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(g_pMainFrame->windowTitle().endsWith('*'));
    // The last loaded file is still the one on disk.
    EXPECT_EQ(g_Options.m_strDocFolder + g_Options.m_strDocFileName,
              QFileInfo(show).absoluteFilePath());

    // Through Save As the document also keeps its old name.
    const QString before = doc->GetPathName();
    // An empty name makes DoSave ask for one, so two dialogs follow each other: the file dialog,
    // which gets the blocked path, and then the box about the failed save. Both answers have to be
    // ready before DoSave, which does not return while a dialog is open.
    testsupport::answerNextModal([blocked](QDialog *d) {
        if (auto *files = qobject_cast<QFileDialog *>(d))
            files->selectFile(blocked);
    });
    apptest::AnswerMessageBox(QMessageBox::Ok);
    EXPECT_FALSE(doc->DoSave(QString()));
    EXPECT_EQ(doc->GetPathName(), before);
}

TEST_F(DocumentTest, NamesWithADoubleQuoteAreWarnedAbout)
{
    ASSERT_TRUE(app->OpenDocumentFile(show));
    g_Options.m_Groups[0].m_strName = QStringLiteral("The \"Best\" Of");
    doc->MarkModified();
    QString text;
    apptest::AnswerMessageBox(QMessageBox::Ok, &text);
    // The quote leads to a warning, not a refusal: the save succeeds and clears the modified mark.
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_TRUE(text.contains(QStringLiteral("The \"Best\" Of")));
    EXPECT_TRUE(PaneText().contains(QStringLiteral("The \"Best\" Of")));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DocumentTest, ShowThatCannotBeReadIsReportedInThePane)
{
    QDir(dir.path()).mkdir("Folder.gdk");
    const QString locked = testsupport::writeFile(dir, "Locked.gdk", "x");
    // Takes away all permissions, so that an ordinary user cannot read the file.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    const QString empty = testsupport::writeFile(dir, "Empty.gdk", "");
    struct Case
    {
        QString path;
        bool reported;
    };
    const Case cases[] = {
        {dir.filePath("Nowhere.gdk"), true},
        {dir.filePath("Folder.gdk"), true},
        {locked, true}, // unreadable, or (as root) read but holding no show
        {empty, false}, // read, just without songs
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Starts each case from a loaded show, so that an empty group list afterwards proves that
        // the old show was dropped and not merely that nothing was loaded.
        ASSERT_TRUE(app->OpenDocumentFile(show));
        EXPECT_TRUE(app->OpenDocumentFile(c.path));
        EXPECT_TRUE(g_Options.m_Groups.isEmpty());
        EXPECT_FALSE(doc->IsModified());
        // Written after the pane was started afresh for the new show.
        const QString report =
            QStringLiteral("Unable to process file named: ") + QDir::toNativeSeparators(c.path);
        EXPECT_TRUE(PaneText().startsWith(QStringLiteral("...Gigdeck...")));
        // Checks both ways: an empty file gives an empty show as well, but must not be reported as
        // a failure.
        EXPECT_EQ(PaneText().contains(report), c.reported);
    }
}

// What the readers say about a show reaches the pane and stays there after the open.
TEST_F(DocumentTest, ReaderMessagesAreVisibleAfterOpening)
{
    testsupport::writeFile(dir, "Notes.txt", testsupport::utf16le("a.gdkpl\r\n"));
    // Names one list that is not on disk and one that exists but has the wrong extension, so that
    // a single open brings out both kinds of message.
    const QString groups = testsupport::writeFile(
        dir, "Groups.gdk", testsupport::utf16le("Absent.gdkgl\r\nNotes.txt\r\n"));
    ASSERT_TRUE(app->OpenDocumentFile(groups));
    const QString text = PaneText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("...Gigdeck...")));
    for (const char *line : {"Unable to load play list lists file: Absent.gdkgl",
                             "Bad file type, unable to load the play list file named: Notes.txt",
                             "Play lists must be text files not binary data files"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
}

// A save that would lose what could not be read, or empty a non-empty file, asks first
// and by default keeps the file.
TEST_F(DocumentTest, SaveThatWouldLoseWhatItCouldNotReadAsksFirst)
{
    // Mixed.gdk names Mixed.gdkgl, which names Missing.gdkpl and Ok.gdkpl. Only the last is
    // written, so the show loads in part and saving it would lose the entry for the missing list.
    testsupport::writeFile(dir, "Mixed.gdkgl",
                           testsupport::utf16le("Missing.gdkpl\r\nOk.gdkpl\r\n"));
    testsupport::writeFile(dir, "Ok.gdkpl", testsupport::utf16le(song + "*00:01\r\n"));
    const QString mixed =
        testsupport::writeFile(dir, "Mixed.gdk", testsupport::utf16le("Mixed.gdkgl\r\n"));
    const auto fileBytes = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    struct Case
    {
        QString path;
        std::function<void()> change; // after opening
        QString asked;                // part of the question
    };
    // The first case needs no edit, as the loss comes from reading. The second empties the only
    // playlist in memory while its file still holds two songs.
    const Case cases[] = {
        {mixed, [] {}, QStringLiteral("Missing.gdkpl")},
        {show, [] { g_Options.m_Groups[0].m_PlayLists[0].m_Songs.clear(); },
         QStringLiteral("empty file")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray before = fileBytes(c.path);
        ASSERT_TRUE(app->OpenDocumentFile(c.path));
        c.change();
        doc->MarkModified();
        QString question;
        bool defaultIsNo = false;
        // Runs while DoFileSave waits in the question. It clicks whichever button is the default
        // instead of choosing No itself, so the unchanged file below proves that the default
        // answer protects it.
        testsupport::answerNextModal([&](QDialog *d) {
            auto *box = qobject_cast<QMessageBox *>(d);
            ASSERT_TRUE(box);
            question = box->text();
            defaultIsNo = static_cast<QAbstractButton *>(box->defaultButton()) ==
                          box->button(QMessageBox::No);
            box->defaultButton()->click();
        });
        // A declined question makes the save return false, with the file's bytes unchanged and the
        // show still modified.
        EXPECT_FALSE(doc->DoFileSave());
        EXPECT_TRUE(question.contains(c.asked)) << question.toStdString();
        EXPECT_TRUE(defaultIsNo);
        EXPECT_EQ(fileBytes(c.path), before);
        EXPECT_TRUE(doc->IsModified());

        // Yes lets the same save through. This also leaves the show unmodified, so the next case
        // can open its file without a prompt.
        apptest::AnswerMessageBox(QMessageBox::Yes);
        EXPECT_TRUE(doc->DoFileSave());
        EXPECT_FALSE(doc->IsModified());
    }
}

TEST_F(DocumentTest, SavePromptYesNoCancel)
{
    struct Case
    {
        QMessageBox::StandardButton answer;
        bool goesOn;
        bool saved;
    };
    const Case cases[] = {
        {QMessageBox::Yes, true, true},
        {QMessageBox::No, true, false},
        {QMessageBox::Cancel, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.answer));
        // Written anew for each answer, because the Yes case saves "Renamed" into the file.
        show = apptest::WriteShow(dir, "Evening.gdk", {{"Rock", "Set 1", song, "03:45"}});
        ASSERT_TRUE(app->OpenDocumentFile(show));
        g_Options.m_Groups[0].m_PlayLists[0].m_strName = QStringLiteral("Renamed");
        doc->MarkModified();
        QString text;
        apptest::AnswerMessageBox(c.answer, &text);
        app->OnFileNew();
        EXPECT_EQ(text, QStringLiteral("Save changes to %1?").arg(QDir::toNativeSeparators(show)));
        // The path is empty only when the new show has replaced the old one; after Cancel the
        // document keeps its path.
        EXPECT_EQ(doc->GetPathName().isEmpty(), c.goesOn);
        EXPECT_EQ(g_pMainFrame->windowTitle().startsWith("Untitled - Gigdeck"), c.goesOn)
            << "a new show takes the default title";
        QStringList lines;
        ReadUnicodeLines(show, lines);
        // The rename was made in memory, so finding it in the file shows that the prompt saved.
        // value(0) gives an empty string when no line was read.
        EXPECT_EQ(lines.value(0).contains("Renamed"), c.saved);
        if (!c.goesOn) {
            // Closing the window asks the same, and Cancel keeps it open.
            EXPECT_TRUE(doc->IsModified());
            apptest::AnswerMessageBox(QMessageBox::Cancel);
            EXPECT_FALSE(g_pMainFrame->close());
            EXPECT_TRUE(g_pMainFrame->isVisible());
            // Cancel kept the edits, so the flag is cleared to leave no unsaved show to ask about.
            doc->SetModifiedFlag(false);
        }
    }
}

TEST_F(DocumentTest, DroppedFiles)
{
    const QString other = apptest::WriteShow(dir, "Other.GDK", {{"Jazz", "Late", song, "01:00"}});
    const QString mp3 = dir.filePath("songs/x.mp3");
    const QString wav = dir.filePath("songs/y y.wav");

    // Only media files: they wait for a target.
    g_pMainFrame->DropFiles({mp3, wav});
    EXPECT_TRUE(doc->m_bDropPending);
    // The order of the drop is kept, and the quotes hold a path with a blank in it together as one
    // entry.
    EXPECT_EQ(doc->m_DroppedFiles, (QStringList{"\"" + mp3 + "\" ", "\"" + wav + "\" "}));

    // Nothing dropped: the pending files stay as they were.
    g_pMainFrame->DropFiles({});
    EXPECT_TRUE(doc->m_bDropPending);
    EXPECT_EQ(doc->m_DroppedFiles.size(), 2);

    // A show among them (extension in capitals) opens and the rest is ignored.
    doc->ClearDropPending();
    // The show stands between two media files, so it has to be found at a position other than the
    // first, and neither neighbor may become pending.
    g_pMainFrame->DropFiles({mp3, other, wav});
    EXPECT_FALSE(doc->m_bDropPending);
    EXPECT_TRUE(doc->m_DroppedFiles.isEmpty());
    EXPECT_EQ(doc->GetPathName(), QFileInfo(other).absoluteFilePath());
    EXPECT_EQ(g_Options.m_Groups.value(0).m_strName, QStringLiteral("Jazz"));
}

TEST_F(DocumentTest, ReopeningTheOpenFileReloadsItButAsksFirst)
{
    const QString full = QFileInfo(show).absoluteFilePath();
    ASSERT_TRUE(app->OpenDocumentFile(full));
    // Changes the file on disk while the old show stays in memory. From here the group name tells
    // what happened: "Rock" means no reload, "Folk" means the file was read again.
    apptest::WriteShow(dir, "Evening.gdk", {{"Folk", "Set 9", song, "01:00"}});

    // The same file named another way only brings it forward.
    QDir::setCurrent(dir.path());
    app->OpenDocumentFile(QStringLiteral("Evening.gdk"));
    EXPECT_EQ(g_Options.m_Groups.value(0).m_strName, QStringLiteral("Rock"));

    // Unsaved edits are not thrown away without asking.
    doc->MarkModified();
    apptest::AnswerMessageBox(QMessageBox::Cancel);
    // Cancel makes the open return false, with the old show and its modified mark kept.
    EXPECT_FALSE(app->OpenDocumentFile(full));
    EXPECT_EQ(g_Options.m_Groups.value(0).m_strName, QStringLiteral("Rock"));
    EXPECT_TRUE(doc->IsModified());

    apptest::AnswerMessageBox(QMessageBox::No);
    // No drops the edits and goes on to the reload, which brings in "Folk" and clears the mark.
    EXPECT_TRUE(app->OpenDocumentFile(full));
    EXPECT_EQ(g_Options.m_Groups.value(0).m_strName, QStringLiteral("Folk"));
    EXPECT_FALSE(doc->IsModified());
}

} // namespace
