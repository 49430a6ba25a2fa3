// Editing the show in the running program: the commands with their targets, the gestures of the
// tree and the playlist view driven with mouse and key events, the mended faults, and undo and
// redo checked through saved files.

#include "AppTestSupport.h"

#include "app/TCEditCommands.h"
#include "dialogs/TCDialogEnterUserText.h"
#include "infopane/TCGeneralReportsTab.h"
#include "playback/TCPlayback.h"
#include "res/CommandTable.h"
#include "views/TCGigdeckView.h"
#include "views/TCPlayListManagerTreeView.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString Songs(int g, int p)
{
    QStringList names;
    for (const TCPlayListItem &s : g_Options.m_Groups.at(g).m_PlayLists.at(p).m_Songs)
        names.append(s.m_strFileName.section(QLatin1Char('.'), 0, 0));
    return names.join(QLatin1Char(' '));
}

using apptest::Groups;
using apptest::PlayLists;

// The labels of the tree, level by level, as "Group[Playlist(song song)]".
QString TreeText()
{
    QString text;
    for (int g = 0; g < g_pManagerTree->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = g_pManagerTree->topLevelItem(g);
        text += group->text(0) + QLatin1Char('[');
        for (int p = 0; p < group->childCount(); ++p) {
            QTreeWidgetItem *playList = group->child(p);
            QStringList songs;
            for (int s = 0; s < playList->childCount(); ++s)
                songs.append(playList->child(s)->text(0).section(QLatin1Char('.'), 0, 0));
            text += playList->text(0) + QLatin1Char('(') + songs.join(QLatin1Char(' ')) +
                    QLatin1Char(')');
        }
        text += QLatin1Char(']');
    }
    return text;
}

TreeItemHandle Item(int g, int p = -1, int s = -1)
{
    const TCPlayGroups &group = g_Options.m_Groups.at(g);
    if (p < 0)
        return group.m_hTreeItem;
    const TCPlayList &playList = group.m_PlayLists.at(p);
    return s < 0 ? playList.m_hTreeItem : playList.m_Songs.at(s).m_hTreeItem;
}

void SendMouse(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = {}, const QPoint *global = nullptr)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const QPoint g = global ? *global : target->mapToGlobal(pos);
    const QPoint local = global ? target->mapFromGlobal(*global) : pos;
    QMouseEvent event(type, local, g, button, buttons, mods);
    QApplication::sendEvent(target, &event);
}

QPoint Centre(TreeItemHandle item)
{
    g_pManagerTree->scrollToItem(item);
    return g_pManagerTree->visualItemRect(item).center();
}

// A left-button drag in the tree from one item onto another.
void DragInTree(TreeItemHandle from, TreeItemHandle to)
{
    QWidget *vp = g_pManagerTree->viewport();
    const QPoint a = Centre(from);
    SendMouse(vp, QEvent::MouseButtonPress, a, Qt::LeftButton);
    SendMouse(vp, QEvent::MouseMove, a + QPoint(0, 3), Qt::LeftButton);
    const QPoint b = Centre(to);
    SendMouse(vp, QEvent::MouseMove, b, Qt::LeftButton);
    SendMouse(vp, QEvent::MouseButtonRelease, b, Qt::NoButton);
}

void ClickInTree(TreeItemHandle item)
{
    QWidget *vp = g_pManagerTree->viewport();
    const QPoint a = Centre(item);
    SendMouse(vp, QEvent::MouseButtonPress, a, Qt::LeftButton);
    SendMouse(vp, QEvent::MouseButtonRelease, a, Qt::NoButton);
}

// Answers the next enter-text prompt with `text`; with `message`, also the message box that
// follows it, whose text lands there.
void AnswerPrompt(const QString &text, QString *message = nullptr)
{
    testsupport::answerNextModal([text, message](QDialog *dialog) {
        if (message)
            apptest::AnswerMessageBox(QMessageBox::Ok, message);
        if (auto *prompt = qobject_cast<TCDialogEnterUserText *>(dialog)) {
            const QList<QLineEdit *> edits = prompt->findChildren<QLineEdit *>();
            for (QLineEdit *e : edits) {
                if (!e->isReadOnly())
                    e->setText(text);
            }
        }
    });
}

// Rock: Set 1 (a b c d), Set 2 (e f); Jazz: Late (g). Real files, so statuses read "Found".
class EditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::FreshStart();
        g_Options.m_bConfirmFileRemove = false;
        g_Options.m_nDisableEditing = 0;
        g_Options.m_strSongClipboard.clear();
        app = apptest::StartProgram();
        doc = app->Document();
        show = apptest::WriteShow(dir, "Evening.gdk", apptest::EveningLines(dir));
        ASSERT_TRUE(app->OpenDocumentFile(show));
        ASSERT_TRUE(g_pManagerTree && g_pView);
        g_pMainFrame->resize(1200, 900);
        g_pManagerTree->expandAll();
        QApplication::setActiveWindow(g_pMainFrame);
        g_pManagerTree->setFocus();
    }
    void TearDown() override
    {
        app.reset();
        g_Options.ClearShow();
        g_Options.m_nDisableEditing = 0;
        g_Options.m_bConfirmFileRemove = true;
    }
    TCEditCommands &Edit() { return doc->Editing(); }
    // The show as on disk again, with a new history.
    void Reopen()
    {
        doc->OnOpenDocument(show);
        g_pManagerTree->expandAll();
    }
    void Select(TreeItemHandle item)
    {
        if (item)
            g_pManagerTree->setCurrentItem(item);
        else
            g_pManagerTree->clearSelection();
    }
    bool Run(int id, QWidget *focus = nullptr)
    {
        (focus ? focus : g_pManagerTree)->setFocus();
        return app->Router()->Execute(id);
    }
    bool Enabled(int id, QWidget *focus = nullptr)
    {
        (focus ? focus : g_pManagerTree)->setFocus();
        return app->Router()->QueryState(id).m_bEnabled;
    }
    QByteArray Saved(const QString &name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(doc->OnSaveDocument(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir dir;
    std::unique_ptr<TCGigdeckApp> app;
    TCGigdeckDoc *doc = nullptr;
    QString show;
};

} // namespace

// Where new groups, playlists and songs go for each kind of selected item.
TEST_F(EditingTest, TargetsFollowTheSelection)
{
    const QString x = testsupport::writeWav(dir, "songs/x.wav", 0.1);
    struct Case
    {
        const char *what;
        int g, p, s; // the selection; g < 0 for none
        const char *groups, *rockPlayLists, *set1;
    };
    const Case cases[] = {
        {"nothing", -1, -1, -1, "Rock,Jazz,N", "Set 1,Set 2", "a b c d"},
        {"group", 0, -1, -1, "Rock,N,Jazz", "Set 1,Set 2,N", "a b c d"},
        {"playlist", 0, 0, -1, "Rock,N,Jazz", "Set 1,N,Set 2", "a b c d x"},
        {"song", 0, 0, 1, "Rock,N,Jazz", "Set 1,N,Set 2", "a b x c d"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Reopen();
        const auto select = [&] { Select(c.g < 0 ? nullptr : Item(c.g, c.p, c.s)); };
        select();
        Edit().AddGroup(QStringLiteral("N"));
        EXPECT_EQ(Groups(), c.groups);
        // The new group's item is selected now; the playlist goes where the old selection said.
        Reopen();
        select();
        const bool placed = Edit().AddPlayList(QStringLiteral("N"));
        EXPECT_EQ(placed, c.g >= 0);
        EXPECT_EQ(PlayLists(0), c.rockPlayLists);
        Reopen();
        select();
        if (c.g >= 0 && c.p < 0) {
            AnswerPrompt(QStringLiteral("N")); // a song for a group asks for its playlist
            EXPECT_TRUE(Edit().AddSongAtSelection(x));
            EXPECT_EQ(PlayLists(0), "Set 1,Set 2,N");
            EXPECT_EQ(Songs(0, 2), "x");
        } else {
            EXPECT_EQ(Edit().AddSongAtSelection(x), c.g >= 0);
        }
        EXPECT_EQ(Songs(0, 0), c.set1);
        EXPECT_EQ(TreeText().count(QLatin1Char('x')), c.g >= 0 ? 1 : 0);
    }
}

TEST_F(EditingTest, AddedSongGoesAfterTheSelectedOneAndASecondAfterThatAndBadTypesAreRefused)
{
    const QString x = testsupport::writeWav(dir, "songs/x.wav", 0.1);
    const QString y = testsupport::writeWav(dir, "songs/y.wav", 0.1);
    Select(Item(0, 0, 0));
    ASSERT_TRUE(Edit().AddSongAtSelection(x));
    EXPECT_EQ(g_pManagerTree->currentItem(), Item(0, 0, 1));
    ASSERT_TRUE(Edit().AddSongAtSelection(y));
    EXPECT_EQ(Songs(0, 0), "a x y b c d");
    EXPECT_FALSE(Edit().AddSongAtSelection(dir.filePath("notes.txt")));
    EXPECT_EQ(Songs(0, 0), "a x y b c d");
    EXPECT_TRUE(TCGeneralReportsTab::Instance()->toPlainText().contains(
        "Invalid media file type (.xxx) for file: " + dir.filePath("notes.txt")));
}

// Songs get their lyric file whichever way they are added: also at the end of a playlist.
TEST_F(EditingTest, ASongAddedToAPlaylistGetsItsLyrics)
{
    const QString x = testsupport::writeWav(dir, "songs/x.wav", 0.1);
    testsupport::writeFile(dir, "songs/x.lrc", "[00:00.50]One\r\n[00:01.00]Two\r\n");
    Select(Item(0, 1));
    ASSERT_TRUE(Edit().AddSongAtSelection(x));
    EXPECT_EQ(g_Options.m_Groups.at(0).m_PlayLists.at(1).m_Songs.last().m_Lyrics.lines.size(), 2);
}

TEST_F(EditingTest, NewFoldersAndCommandsFollowTheirTargetsAndDisableEditing)
{
    Select(nullptr);
    EXPECT_FALSE(Enabled(Cmd::NewPlayListFolder));
    EXPECT_FALSE(Run(Cmd::NewPlayListFolder));
    EXPECT_TRUE(Run(Cmd::NewGroupFolder));
    EXPECT_EQ(Groups(), "Rock,Jazz,New Group Folder");
    Select(Item(1));
    EXPECT_TRUE(Run(Cmd::NewPlayListFolder));
    EXPECT_EQ(PlayLists(1), "Late,New Playlist Folder");
    EXPECT_EQ(g_pManagerTree->currentItem(), Item(1, 1));

    g_Options.m_nDisableEditing = 1;
    const QString before = TreeText();
    for (int id : {Cmd::NewGroupFolder, Cmd::NewPlayListFolder, Cmd::Duplicate, Cmd::Remove,
                   Cmd::Rename, Cmd::EditPaste, Cmd::CreateGroupList, Cmd::EditUndo}) {
        EXPECT_FALSE(Enabled(id)) << id;
        EXPECT_FALSE(Run(id)) << id;
    }
    DragInTree(Item(0, 0, 0), Item(0, 0, 2));
    Select(Item(0, 0, 0));
    g_pManagerTree->editItem(Item(0, 0, 0));
    EXPECT_FALSE(g_pManagerTree->isPersistentEditorOpen(Item(0, 0, 0)));
    EXPECT_EQ(g_pManagerTree->findChild<QLineEdit *>(), nullptr);
    EXPECT_EQ(TreeText(), before);
    EXPECT_EQ(Songs(0, 0), "a b c d");
}

TEST_F(EditingTest, DragOfASongOntoASongMovesItAndAPlaylistOntoASongMovesNothing)
{
    DragInTree(Item(0, 0, 0), Item(0, 0, 2));
    EXPECT_EQ(Songs(0, 0), "b c a d");
    EXPECT_EQ(TreeText(), "Rock[Set 1(b c a d)Set 2(e f)]Jazz[Late(g)]");
    EXPECT_EQ(g_pManagerTree->currentItem(), Item(0, 0, 2));
    // The view shows the current playlist as it is now.
    EXPECT_EQ(g_pView->model()->data(g_pView->model()->index(0, 4)).toString(), "b.wav");

    // Between playlists, a >= b: before the target.
    DragInTree(Item(0, 0, 3), Item(0, 1, 0));
    EXPECT_EQ(Songs(0, 1), "d e f");

    DragInTree(Item(0, 1), Item(0, 0, 0));
    EXPECT_EQ(TreeText(), "Rock[Set 1(b c a)Set 2(d e f)]Jazz[Late(g)]");
    EXPECT_FALSE(g_pManagerTree->m_bTreeDragActive);
    EXPECT_FALSE(g_pManagerTree->m_bButtonDown);
    EXPECT_EQ(g_pManagerTree->m_hDragSource, nullptr);

    // Groups: the whole tree is rebuilt, the current group follows.
    DragInTree(Item(1), Item(0));
    EXPECT_EQ(Groups(), "Jazz,Rock");
    EXPECT_EQ(g_Options.m_nCurrentGroup, 1);
    EXPECT_EQ(TreeText(), "Jazz[Late(g)]Rock[Set 1(b c a)Set 2(d e f)]");
}

TEST_F(EditingTest, ShiftDownHeldMovesTheSongStepByStep)
{
    Select(Item(0, 0, 0));
    for (int i = 0; i < 3; ++i) {
        const bool repeat = i > 0;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier, QString(), repeat);
        QApplication::sendEvent(g_pManagerTree, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::ShiftModifier, QString(), repeat);
        QApplication::sendEvent(g_pManagerTree, &release);
    }
    EXPECT_EQ(Songs(0, 0), "b c d a");
    EXPECT_EQ(g_pManagerTree->currentItem(), Item(0, 0, 3));
    QTest::keyClick(g_pManagerTree, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Songs(0, 0), "b c a d");
}

TEST_F(EditingTest, LabelEditingTrimsRefusesBlanksAndNamesTheFilesCannotHold)
{
    const auto editLabel = [](TreeItemHandle item, const QString &text) {
        g_pManagerTree->setCurrentItem(item);
        g_pManagerTree->editItem(item);
        QLineEdit *editor = g_pManagerTree->findChild<QLineEdit *>();
        ASSERT_TRUE(editor);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits on a queued call, and the rename follows on another.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    editLabel(Item(0, 0), QStringLiteral("   "));
    EXPECT_EQ(PlayLists(0), "Set 1,Set 2");
    EXPECT_EQ(Item(0, 0)->text(0), "Set 1");

    QString message;
    apptest::AnswerMessageBox(QMessageBox::Ok, &message);
    editLabel(Item(0, 0), QStringLiteral("Say \"Hi\""));
    EXPECT_TRUE(message.contains("double quote")) << message.toStdString();
    EXPECT_EQ(PlayLists(0), "Set 1,Set 2");
    EXPECT_EQ(Item(0, 0)->text(0), "Set 1");
    EXPECT_FALSE(doc->IsModified());

    editLabel(Item(0, 0), QStringLiteral("Set 1 ")); // the same name: no change to undo
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->Editing().UndoStack().canUndo());

    editLabel(Item(0, 0), QStringLiteral("  Encore  "));
    EXPECT_EQ(PlayLists(0), "Encore,Set 2");
    EXPECT_EQ(Item(0, 0)->text(0), "Encore");
    EXPECT_TRUE(doc->IsModified());
}

// A group's name becomes a folder of the show: one that climbs out of it is refused wherever it
// is typed, and nothing changes.
TEST_F(EditingTest, GroupNamesThatLeaveTheShowFolderAreRefusedInEveryPrompt)
{
    QString message;
    Select(Item(0));
    AnswerPrompt(QStringLiteral("..\\..\\x"), &message);
    EXPECT_FALSE(Edit().RenameItem(Item(0)));
    EXPECT_TRUE(message.contains("folder")) << message.toStdString();
    EXPECT_EQ(Groups(), "Rock,Jazz");
    EXPECT_EQ(g_Options.m_Groups.at(0).m_strFolder, QString());

    message.clear();
    AnswerPrompt(QStringLiteral("a/b"), &message);
    EXPECT_TRUE(Edit().CreateGroupList().isEmpty());
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(Groups(), "Rock,Jazz");

    message.clear();
    AnswerPrompt(QStringLiteral("My \"Set\""), &message);
    EXPECT_TRUE(Edit().CreatePlayList().isEmpty());
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(PlayLists(0), "Set 1,Set 2");

    AnswerPrompt(QStringLiteral("  Ballads "));
    EXPECT_TRUE(Edit().RenameItem(Item(0)));
    EXPECT_EQ(g_Options.m_Groups.at(0).m_strName, "Ballads");
    EXPECT_EQ(g_Options.m_Groups.at(0).m_strFolder, "./Ballads/");
    EXPECT_EQ(Item(0)->text(0), "Ballads");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(EditingTest, ARenamedSongIsCheckedAgainAtOnce)
{
    Select(Item(0, 0, 1));
    ASSERT_EQ(g_Options.m_Groups.at(0).m_PlayLists.at(0).m_Songs.at(1).m_strStatus, "Found");
    ASSERT_TRUE(Edit().RenameByTreeItem(Item(0, 0, 1), QStringLiteral("gone.wav")));
    EXPECT_EQ(g_Options.m_Groups.at(0).m_PlayLists.at(0).m_Songs.at(1).m_strStatus, "Not found");
    EXPECT_TRUE(
        g_pView->model()->data(g_pView->model()->index(1, 2)).toString().startsWith("Not found"));
    ASSERT_TRUE(Edit().RenameByTreeItem(Item(0, 0, 1), QStringLiteral("c.wav")));
    EXPECT_EQ(g_Options.m_Groups.at(0).m_PlayLists.at(0).m_Songs.at(1).m_strStatus, "Found");
}

TEST_F(EditingTest, AFolderDroppedOnASelectedPlaylistBecomesAPlaylistAfterIt)
{
    testsupport::writeWav(dir, "Encores/u.wav", 0.1);
    testsupport::writeWav(dir, "Encores/v.wav", 0.1);
    ASSERT_TRUE(doc->SetDroppedFiles({"\"" + dir.filePath("Encores") + "\" "}));
    // Moving over the tree makes the playlist under the mouse the target; the press places.
    SendMouse(g_pManagerTree->viewport(), QEvent::MouseMove, Centre(Item(0, 0)), Qt::NoButton);
    EXPECT_EQ(g_pManagerTree->currentItem(), Item(0, 0));
    ClickInTree(Item(0, 0));
    EXPECT_EQ(PlayLists(0), "Set 1,Encores,Set 2");
    EXPECT_EQ(Songs(0, 1), "u v");
    EXPECT_FALSE(doc->m_bDropPending);
    EXPECT_EQ(g_pManagerTree->currentItem(), Item(0, 0)); // the anchor
    // One undo takes the whole drop back.
    EXPECT_EQ(doc->Editing().UndoStack().count(), 1);
    Run(Cmd::EditUndo);
    EXPECT_EQ(PlayLists(0), "Set 1,Set 2");
}

TEST_F(EditingTest, PasteGoesToTheItemClickedNext)
{
    Select(Item(0, 0, 1));
    ASSERT_TRUE(Run(Cmd::EditCopy));
    ASSERT_TRUE(Run(Cmd::EditPaste));
    EXPECT_TRUE(doc->m_bDropPending);
    ClickInTree(Item(0, 1, 0));
    EXPECT_EQ(Songs(0, 1), "e b f");
    EXPECT_FALSE(doc->m_bDropPending);
    EXPECT_TRUE(doc->m_strPendingName.isEmpty());
}

TEST_F(EditingTest, CtrlDragFromTheViewCopiesIntoThePlaylistUnderTheMouseInTheTree)
{
    QWidget *vp = g_pView->viewport();
    g_pView->selectionModel()->clear();
    g_pView->SelectRow(0);
    g_pView->selectionModel()->select(g_pView->model()->index(2, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QPoint row0 = g_pView->visualRect(g_pView->model()->index(0, 1)).center();
    const QModelIndex row2 = g_pView->model()->index(2, 1);
    // The press keeps the selection when it lands on a selected row with Ctrl.
    SendMouse(vp, QEvent::MouseButtonPress, row0, Qt::LeftButton, Qt::ControlModifier);
    g_pView->selectionModel()->select(row2,
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    g_pView->selectionModel()->select(g_pView->model()->index(0, 1),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    SendMouse(vp, QEvent::MouseMove, row0 + QPoint(0, 4), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_TRUE(g_pView->m_bCopyDragActive);
    const QPoint overLate = g_pManagerTree->viewport()->mapToGlobal(Centre(Item(1, 0, 0)));
    SendMouse(vp, QEvent::MouseMove, {}, Qt::LeftButton, Qt::ControlModifier, &overLate);
    EXPECT_EQ(g_pManagerTree->currentItem(), Item(1, 0)); // a song's playlist is the target
    SendMouse(vp, QEvent::MouseButtonRelease, {}, Qt::NoButton, Qt::ControlModifier, &overLate);
    EXPECT_EQ(Songs(1, 0), "g a c");
    EXPECT_EQ(Songs(0, 0), "a b c d");
    EXPECT_FALSE(g_pView->m_bCopyDragActive);
    EXPECT_EQ(TreeText(), "Rock[Set 1(a b c d)Set 2(e f)]Jazz[Late(g a c)]");
}

TEST_F(EditingTest, RowDragMovesWithinTheViewAndMoveCommandsStepTheRow)
{
    QWidget *vp = g_pView->viewport();
    const auto rowPoint = [](int r) {
        return g_pView->visualRect(g_pView->model()->index(r, 1)).center();
    };
    SendMouse(vp, QEvent::MouseButtonPress, rowPoint(0), Qt::LeftButton);
    SendMouse(vp, QEvent::MouseMove, rowPoint(2), Qt::LeftButton);
    EXPECT_TRUE(g_pView->m_bMoveDragActive);
    SendMouse(vp, QEvent::MouseButtonRelease, rowPoint(2), Qt::NoButton);
    EXPECT_EQ(Songs(0, 0), "b c a d");
    EXPECT_EQ(g_pView->FirstSelectedRow(), 2);

    EXPECT_TRUE(Run(Cmd::MoveSongDown, g_pView));
    EXPECT_EQ(Songs(0, 0), "b c d a");
    EXPECT_EQ(g_pView->FirstSelectedRow(), 3);
    EXPECT_FALSE(Enabled(Cmd::MoveSongDown, g_pView)); // the last row
    EXPECT_TRUE(Run(Cmd::MoveSongUp, g_pView));
    EXPECT_EQ(Songs(0, 0), "b c a d");
    g_Options.m_nDisableEditing = 1;
    EXPECT_TRUE(Run(Cmd::MoveSongUp, g_pView)); // the selection still moves
    EXPECT_EQ(Songs(0, 0), "b c a d");
    EXPECT_EQ(g_pView->FirstSelectedRow(), 1);
}

TEST_F(EditingTest, RemovingRowsAsksPerSongAndTheViewFollows)
{
    g_Options.m_bConfirmFileRemove = true;
    g_pView->SelectRow(1);
    g_pView->selectionModel()->select(g_pView->model()->index(3, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // First question (b): No; the second (d), queued from inside the first: Yes.
    testsupport::answerNextModal(
        [](QDialog *d) {
            apptest::AnswerMessageBox(QMessageBox::Yes);
            if (auto *box = qobject_cast<QMessageBox *>(d))
                box->button(QMessageBox::No)->click();
        },
        false);
    EXPECT_TRUE(Run(Cmd::Remove, g_pView));
    EXPECT_EQ(Songs(0, 0), "a b c");
    EXPECT_EQ(g_pView->model()->rowCount(), 3);
    EXPECT_EQ(TreeText(), "Rock[Set 1(a b c)Set 2(e f)]Jazz[Late(g)]");
}

// The current group, playlist and song stay on their records across removes, so the playing
// song, the marks and auto advance never jump to another playlist.
TEST_F(EditingTest, RemovingKeepsTheCurrentRecordsAndThePlayingSongsPlace)
{
    // Set 2 is current with its song f.
    g_pView->SelectPlayListByTreeItem(Item(0, 1));
    g_pView->SelectSong(1, false);
    doc->Playback().m_bCaptureSongTime = true; // its length is still to be captured
    Select(Item(0, 0));
    Run(Cmd::Remove); // Set 1, before it
    EXPECT_EQ(g_Options.CurrentPlayList()->m_strName, "Set 2");
    EXPECT_EQ(g_pView->model()->data(g_pView->model()->index(1, 4)).toString(), "f.wav");
    EXPECT_TRUE(doc->Playback().m_bCaptureSongTime);

    // The current (playing) song removed: the capture must not write into another song, and
    // the show keeps a valid place to go on from.
    Select(Item(0, 0, 1));
    Run(Cmd::Remove);
    EXPECT_FALSE(doc->Playback().m_bCaptureSongTime);
    EXPECT_EQ(Songs(0, 0), "e");
    EXPECT_FALSE(doc->Playback().AdvanceAfterSongEnd());
    EXPECT_EQ(g_Options.CurrentPlayList()->m_strName, "Set 2");

    // The last song of the current playlist removed: the view shows no rows of it.
    Select(Item(0, 0, 0));
    Run(Cmd::Remove);
    EXPECT_EQ(g_pView->model()->rowCount(), 0);
}

TEST_F(EditingTest, DuplicateCancelAndShowSelectedPlaylist)
{
    Select(Item(0, 0, 1));
    ASSERT_TRUE(Run(Cmd::Duplicate));
    EXPECT_EQ(Songs(0, 0), "a b c d b");
    EXPECT_EQ(g_pView->model()->rowCount(), 5);
    Select(Item(0, 1));
    ASSERT_TRUE(Run(Cmd::Duplicate));
    EXPECT_EQ(PlayLists(0), "Set 1,Set 2,Set 2");
    Select(Item(1));
    ASSERT_TRUE(Run(Cmd::Duplicate));
    EXPECT_EQ(TreeText(), "Rock[Set 1(a b c d b)Set 2(e f)Set 2(e f)]Jazz[Late(g)]Jazz[Late(g)]");
    // The copies are found by their own items, the originals by theirs.
    int g, p, s;
    ASSERT_TRUE(g_Options.FindPlayListIndexByTreeItem(Item(1, 0), g, p));
    EXPECT_EQ(g, 1);
    ASSERT_TRUE(g_Options.FindSongIndexByTreeItem(Item(2, 0, 0), g, p, s));
    EXPECT_EQ(g, 2);

    // 32911 shows the selected playlist (a song's own).
    Select(Item(0, 1, 1));
    doc->OnCommand(Cmd::ShowSelectedPlayList);
    EXPECT_EQ(g_Options.m_nCurrentPlayList, 1);
    EXPECT_EQ(g_pView->model()->rowCount(), 2);

    // Cancel with the tree focused ends only a tree drag; the document's also ends a paste.
    ASSERT_TRUE(Run(Cmd::EditCopy));
    ASSERT_TRUE(Run(Cmd::EditPaste));
    g_pManagerTree->m_bTreeDragActive = true;
    Run(Cmd::Cancel);
    EXPECT_FALSE(g_pManagerTree->m_bTreeDragActive);
    EXPECT_TRUE(doc->m_bDropPending);
    Run(Cmd::Cancel, g_pView);
    EXPECT_FALSE(doc->m_bDropPending);
}

// Every kind of edit undone gives back a show that saves byte for byte as before; redone, as
// after. The modified mark follows the undo stack's saved state.
TEST_F(EditingTest, UndoAndRedoRestoreTheShowExactlyThroughASave)
{
    const QString x = testsupport::writeWav(dir, "songs/x.wav", 0.1);
    struct Step
    {
        const char *what;
        std::function<void()> edit;
    };
    const Step steps[] = {
        {"move song within", [] { g_pViewEditing->MoveByTreeItems(Item(0, 0, 3), Item(0, 0, 1)); }},
        {"move song", [] { g_pViewEditing->MoveByTreeItems(Item(0, 0, 0), Item(0, 1, 1)); }},
        {"move playlist", [] { g_pViewEditing->MoveByTreeItems(Item(0, 1), Item(1, 0)); }},
        {"move group", [] { g_pViewEditing->MoveByTreeItems(Item(1), Item(0)); }},
        {"remove playlist",
         [this] {
             Select(Item(0, 0));
             Run(Cmd::Remove);
         }},
        {"rename", [] { g_pViewEditing->RenameByTreeItem(Item(1), QStringLiteral("Blues")); }},
        {"duplicate group",
         [this] {
             Select(Item(0));
             Run(Cmd::Duplicate);
         }},
        {"add song",
         [this, x] {
             Select(Item(0, 0, 0));
             Edit().AddSongAtSelection(x);
         }},
        {"paste",
         [this] {
             Select(Item(0, 0, 0));
             Run(Cmd::EditCopy);
             Run(Cmd::EditPaste);
             ClickInTree(Item(1, 0));
         }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const QByteArray before = Saved("before.gdk");
        EXPECT_FALSE(doc->IsModified());
        step.edit();
        EXPECT_TRUE(doc->IsModified());
        const QString treeAfter = TreeText();
        const QByteArray after = Saved("after.gdk");
        ASSERT_NE(before, after);
        EXPECT_FALSE(doc->IsModified());
        ASSERT_TRUE(Run(Cmd::EditUndo));
        EXPECT_TRUE(doc->IsModified()); // away from the saved state
        EXPECT_EQ(Saved("undone.gdk"), before);
        ASSERT_TRUE(Run(Cmd::EditRedo));
        EXPECT_EQ(TreeText(), treeAfter);
        ASSERT_GE(g_pManagerTree->indexOfTopLevelItem(Item(0)), 0);
        EXPECT_EQ(Saved("redone.gdk"), after);
    }
}

TEST_F(EditingTest, UndoByKeyNamesTheEditAndComesBackToTheSavedState)
{
    ASSERT_TRUE(app->Router()->Action(Cmd::EditUndo));
    EXPECT_TRUE(app->Router()->Keys(Cmd::EditUndo).contains(QKeySequence(Qt::CTRL | Qt::Key_Z)));
    EXPECT_EQ(app->Router()->CommandForKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)),
              Cmd::EditRedo);
    EXPECT_EQ(app->Router()->CommandForKey(QKeySequence(Qt::Key_Z)), Cmd::SetRepeatStart);

    DragInTree(Item(0, 0, 0), Item(0, 0, 3));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(g_pMainFrame->windowTitle().endsWith("*"));
    EXPECT_TRUE(app->Router()->Action(Cmd::EditUndo)->text().startsWith("&Undo Move\t"));
    g_pMainFrame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(g_pMainFrame));
    g_pView->setFocus();
    QTest::keyClick(g_pView, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Songs(0, 0), "a b c d");
    EXPECT_EQ(g_pManagerTree->currentItem(), Item(0, 0, 0))
        << g_pManagerTree->currentItem()->text(0).toStdString() << " " << TreeText().toStdString();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(g_pMainFrame->windowTitle().endsWith("*"));
    EXPECT_TRUE(app->Router()->Action(Cmd::EditRedo)->text().startsWith("&Redo Move\t"));
    QTest::keyClick(g_pView, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Songs(0, 0), "b c d a");

    // A change the undo stack does not hold keeps the show modified until it is saved.
    doc->MarkModified();
    ASSERT_TRUE(Run(Cmd::EditUndo));
    EXPECT_EQ(Songs(0, 0), "a b c d");
    EXPECT_TRUE(doc->IsModified());
    Saved("saved.gdk");
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(Run(Cmd::EditRedo));

    // Refused while editing is disabled; a new show starts a new history.
    g_Options.m_nDisableEditing = 1;
    EXPECT_FALSE(Run(Cmd::EditUndo));
    EXPECT_EQ(Songs(0, 0), "b c d a");
    g_Options.m_nDisableEditing = 0;
    Reopen();
    EXPECT_FALSE(Enabled(Cmd::EditUndo));
}

// The tree's right-click menu sends its entries to the tree: each one that can act on a song
// shows enabled and works from there.
TEST_F(EditingTest, TheTreeMenuEntriesActOnTheClickedItem)
{
    Select(Item(0, 0, 1));
    QWidget *vp = g_pManagerTree->viewport();
    const QPoint at = Centre(Item(0, 0, 1));
    QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, {});
    QApplication::sendEvent(vp, &press);
    auto *menu = g_pManagerTree->findChild<QMenu *>();
    ASSERT_TRUE(menu);
    QHash<QString, QAction *> actions;
    for (QAction *action : menu->actions())
        actions.insert(PlainMenuText(action->text()), action);
    menu->hide();
    app->Router()->UpdateAll();
    for (const char *name : {"Copy Song", "Paste", "Dublicate", "Remove", "Rename",
                             "New Grouplist Folder", "New Playlist Folder", "Cancel"})
        ASSERT_TRUE(actions.contains(name)) << name;
    g_pManagerTree->setFocus();
    actions.value("Copy Song")->trigger();
    EXPECT_EQ(g_Options.m_strSongClipboard, "\"" + dir.filePath("songs/b.wav") + "\"");
    actions.value("Dublicate")->trigger();
    EXPECT_EQ(Songs(0, 0), "a b c d b");
    Select(Item(0, 0, 4));
    actions.value("Remove")->trigger();
    EXPECT_EQ(Songs(0, 0), "a b c d");
    Select(Item(0, 0, 0));
    actions.value("New Playlist Folder")->trigger();
    EXPECT_EQ(PlayLists(0), "Set 1,New Playlist Folder,Set 2");
    actions.value("New Grouplist Folder")->trigger();
    EXPECT_EQ(Groups(), "Rock,New Group Folder,Jazz");
    AnswerPrompt(QStringLiteral("Finale"));
    actions.value("Rename")->trigger();
    EXPECT_EQ(Groups(), "Rock,Finale,Jazz");
    // The menu's entries take their states as it opens: Paste now has something to paste.
    menu->popup(vp->mapToGlobal(at));
    EXPECT_TRUE(actions.value("Paste")->isEnabled());
    menu->hide();
    actions.value("Paste")->trigger();
    EXPECT_TRUE(doc->m_bDropPending);
    actions.value("Cancel")->trigger(); // the tree's own Cancel keeps the paste armed
    EXPECT_TRUE(doc->m_bDropPending);
    ClickInTree(Item(2, 0));
    EXPECT_EQ(Songs(2, 0), "g b");
}

// Songs added to an empty show ask for a group and a playlist first; a folder added with
// nothing selected becomes a group and a playlist of its own name.
TEST_F(EditingTest, AddingToAnEmptyShowMakesTheTargetFirst)
{
    const QString x = dir.filePath("songs/a.wav");
    ASSERT_TRUE(doc->OnNewDocument());
    ASSERT_TRUE(g_Options.m_Groups.isEmpty());
    testsupport::answerNextModal([](QDialog *first) {
        AnswerPrompt(QStringLiteral("Night 1")); // the playlist prompt comes next
        for (QLineEdit *e : first->findChildren<QLineEdit *>())
            if (!e->isReadOnly())
                e->setText(QStringLiteral("Tour"));
    });
    ASSERT_TRUE(Edit().AddSongsFromText("\"" + x + "\""));
    EXPECT_EQ(TreeText(), "Tour[Night 1(a)]");

    testsupport::writeWav(dir, "Encores/u.wav", 0.1);
    Select(nullptr);
    ASSERT_TRUE(Edit().AddSongsFromText("\"" + dir.filePath("Encores") + "\""));
    EXPECT_EQ(TreeText(), "Tour[Night 1(a)]Encores[Encores(u)]");
    EXPECT_EQ(g_pManagerTree->currentItem(), Item(1));
    // A cancelled prompt adds nothing.
    ASSERT_TRUE(doc->OnNewDocument());
    AnswerPrompt(QString());
    EXPECT_FALSE(Edit().AddSongsFromText("\"" + x + "\""));
    EXPECT_TRUE(g_Options.m_Groups.isEmpty());
}
