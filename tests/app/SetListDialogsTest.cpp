// The create set lists and song properties dialogs in the running program: opened by their
// keys from the tree, the playlist view and the document, filled and answered as a person
// would, the file picker answered with real files, and the faults they used to have.

#include "AppTestSupport.h"

#include "app/TCEditCommands.h"
#include "app/TCHelpWindow.h"
#include "dialogs/TCAddPlayItemsDlg.h"
#include "dialogs/TCDialogEnterUserText.h"
#include "dialogs/TCSongProperties.h"
#include "res/CommandTable.h"
#include "views/PlaylistTableModel.h"
#include "views/TCGigdeckView.h"
#include "views/TCPlayListManagerTreeView.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Reads the names from the stored show, not from the tree or the table, so a test can tell a
// change in the data from one in what is displayed. Indexes are zero based and must exist: with
// the fixture's show, FileNames(0, 1) gives "e.wav,f.wav".
QString FileNames(int g, int p)
{
    QStringList names;
    for (const TCPlayListItem &s : g_Options.m_Groups.at(g).m_PlayLists.at(p).m_Songs)
        names.append(s.m_strFileName);
    return names.join(QLatin1Char(','));
}

using apptest::Groups;
using apptest::PlayLists;

// The defaults of -1 choose the level: Item(1) is the Jazz group, Item(1, 0) its playlist Late,
// Item(0, 0, 2) the song c.wav. The handle is looked up in the stored show at the time of the
// call, so call it again after an edit instead of keeping an old handle.
TreeItemHandle Item(int g, int p = -1, int s = -1)
{
    const TCPlayGroups &group = g_Options.m_Groups.at(g);
    if (p < 0)
        return group.m_hTreeItem;
    const TCPlayList &playList = group.m_PlayLists.at(p);
    return s < 0 ? playList.m_hTreeItem : playList.m_Songs.at(s).m_hTreeItem;
}

template <typename T> T *Child(QDialog *d, const char *name)
{
    T *child = d->findChild<T *>(QLatin1String(name));
    // This has to be EXPECT and not ASSERT, because the fatal form needs a function that returns
    // void. A missing child is recorded under its object name and null is returned.
    EXPECT_TRUE(child) << name;
    return child;
}

QLineEdit *Field(QDialog *d, const char *name)
{
    return Child<QLineEdit>(d, name);
}

// Presses the button through click(), which emits the same signals as a mouse click but does
// nothing when the button is disabled. If the button opens a modal dialog of its own, the answer
// to that dialog must be set up before this call.
void Click(QDialog *d, const char *name)
{
    if (auto *button = Child<QAbstractButton>(d, name))
        button->click();
}

QString Items(QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items.join(QLatin1Char(','));
}

// Answers the next enter-text prompt with `text`; with `message`, also the message box that
// follows it, whose text lands there.
void AnswerPrompt(const QString &text, QString *message = nullptr)
{
    // The text is captured by value because the handler runs after this function has returned. The
    // `message` pointer is kept as it is, so the caller's string must live until the message box
    // has been answered.
    testsupport::answerNextModal([text, message](QDialog *dialog) {
        // Set up from inside the prompt's handler, while the prompt is already open, so that it
        // waits for the message box that follows and not for the prompt itself.
        if (message)
            apptest::AnswerMessageBox(QMessageBox::Ok, message);
        if (auto *prompt = qobject_cast<TCDialogEnterUserText *>(dialog))
            Field(prompt, "text")->setText(text);
    });
}

// Answers the next file picker with `names` typed into its name field (quoted for several),
// or cancels it.
void AnswerPicker(const QString &names, bool accept = true)
{
    testsupport::answerNextModal(
        [names](QDialog *dialog) {
            auto *picker = qobject_cast<QFileDialog *>(dialog);
            ASSERT_TRUE(picker);
            // "fileNameEdit" is the object name of the name field in Qt's own widget file dialog.
            // A native platform picker has no such child, so this works only while the program
            // shows Qt's version.
            picker->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(names);
        },
        accept);
}

QString Cell(int row, int column)
{
    // data() without a role asks for the display role, so this is the text the user sees in that
    // cell.
    return g_pView->TableModel()->index(row, column).data().toString();
}

// Every control lies on the Tab cycle, and every control that takes input has a mnemonic of
// its own (a button's or its label's); no letter is used twice.
void ExpectKeyboardReach(QDialog *d)
{
    // First collects what Tab can reach, then which letter leads to which control, and last
    // compares both with the input controls found in the dialog. The dialog must be open and have
    // a focus widget, as the walk starts there.
    QSet<QWidget *> cycle;
    QWidget *start = d->focusWidget();
    ASSERT_TRUE(start);
    QWidget *w = start;
    do {
        // TabFocus is a single bit that StrongFocus and WheelFocus also contain, so controls with
        // those policies count too, while click-only ones don't. The focus chain also passes
        // through hidden and disabled widgets, which Tab skips.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(d) && w->isEnabled())
            cycle.insert(w);
        // The focus chain is a ring, so coming back to the start ends the walk. The null test is
        // an extra stop.
        w = w->nextInFocusChain();
    } while (w && w != start);

    QMap<QWidget *, QChar> mnemonic;
    QList<QChar> letters;
    // "Find &Songs" gives 's'. Without an ampersand, or with one as the last character, the result
    // is a null QChar. Lower case is used because "&S" and "&s" answer to the same key and have to
    // count as a clash.
    const auto letterOf = [](const QString &text) {
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        return amp >= 0 && amp + 1 < text.size() ? text.at(amp + 1).toLower() : QChar();
    };
    for (QAbstractButton *b : d->findChildren<QAbstractButton *>()) {
        mnemonic[b] = letterOf(b->text());
        letters.append(mnemonic[b]);
    }
    for (QLabel *label : d->findChildren<QLabel *>()) {
        // Line edits and combo boxes have no caption of their own, so their letter comes from the
        // label that names them as its buddy. Labels without a buddy move no focus and are left
        // out.
        if (label->buddy()) {
            mnemonic[label->buddy()] = letterOf(label->text());
            letters.append(mnemonic[label->buddy()]);
        }
    }
    for (QWidget *control : d->findChildren<QWidget *>()) {
        const bool input = qobject_cast<QAbstractButton *>(control) ||
                           qobject_cast<QComboBox *>(control) || qobject_cast<QLineEdit *>(control);
        if (!input || !control->isVisibleTo(d))
            continue;
        EXPECT_TRUE(cycle.contains(control)) << control->objectName().toStdString();
        // The explanation texts, such as "line1" and "line2", are line edits as well. They must be
        // reachable by Tab, so that they can be read from the keyboard, but need no letter.
        const bool explanation = control->objectName().startsWith(QLatin1String("line"));
        if (!explanation) {
            EXPECT_FALSE(mnemonic.value(control).isNull()) << control->objectName().toStdString();
        }
    }
    // Button and label letters share one list, so a letter used by a button and again by a label
    // is counted as 2 and fails.
    for (QChar c : letters)
        EXPECT_EQ(letters.count(c), 1) << QString(c).toStdString();
}

// Rock: Set 1 (a b c d), Set 2 (e f); Jazz: Late (g). Real files, so statuses read "Found".
class SetListDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::FreshStart();
        // These settings come after FreshStart and before the program starts. Emptying the
        // remembered names keeps one test's choices from deciding what the dialogs of the next one
        // open on.
        g_Options.m_nDisableEditing = 0;
        g_Options.m_strLastGroupListName.clear();
        g_Options.m_strLastPlayListName.clear();
        g_Options.m_strLastMediaFileName.clear();
        g_Options.m_strLastMediaFileExtSpec.clear();
        app = apptest::StartProgram();
        doc = app->Document();
        show = apptest::WriteShow(dir, "Evening.gdk", apptest::EveningLines(dir));
        // A fatal failure here makes the test framework skip the test body, so the tests can use
        // the document, the tree and the view without checking them again.
        ASSERT_TRUE(app->OpenDocumentFile(show));
        ASSERT_TRUE(g_pManagerTree && g_pView);
        g_pMainFrame->resize(1200, 900);
        g_pManagerTree->expandAll();
        // A widget gets the keyboard focus only in the active window, so the window is activated
        // before the tree is given the focus.
        QApplication::setActiveWindow(g_pMainFrame);
        g_pManagerTree->setFocus();
        // The slash at the end matters: folders are stored and shown with it, and the tests
        // compare whole strings.
        songs = dir.filePath(QStringLiteral("songs/"));
    }
    void TearDown() override
    {
        // The help window is reached through a global instance, so one opened by a test could
        // still be there in the next. It is deleted while the program still exists.
        if (TCHelpWindow *help = TCHelpWindow::Instance())
            delete help;
        app.reset();
        g_Options.ClearShow();
    }
    bool Run(int id, QWidget *focus = nullptr)
    {
        // The focus is part of the test: with Cmd::Properties it decides whether the tree's song
        // or the view's selected row is meant. Dialogs run inside Execute, so their answers must
        // be set up before Run, and results filled in by a handler can be read as soon as it
        // returns.
        QApplication::setActiveWindow(g_pMainFrame);
        (focus ? focus : g_pManagerTree)->setFocus();
        return app->Router()->Execute(id);
    }
    void Select(TreeItemHandle item) { g_pManagerTree->setCurrentItem(item); }
    // Opens the song properties for a tree item, runs `fill` on the dialog, then OK or Cancel.
    void Properties(TreeItemHandle item, std::function<void(QDialog *)> fill, bool ok = true)
    {
        // The order counts: the item is selected first, since the command works on the tree's
        // current item, and the answer is in place before the command opens the dialog. `fill` may
        // capture the caller's locals by reference, because Run returns after the dialog has
        // closed.
        Select(item);
        testsupport::answerNextModal(std::move(fill), ok);
        Run(Cmd::Properties);
    }

    // Declared first and therefore destroyed last, so the files on disk outlive the program that
    // has them open.
    QTemporaryDir dir;
    std::unique_ptr<TCGigdeckApp> app;
    TCGigdeckDoc *doc = nullptr;
    QString show;
    QString songs;
};

} // namespace

TEST_F(SetListDialogsTest, AddSongsOpensOnTheRememberedListsAndCreateAddsTypedSongsThere)
{
    const QString x = testsupport::writeWav(dir, "new/x y.wav", 0.1);
    const QString z = testsupport::writeWav(dir, "new/z.wav", 0.1);
    g_Options.m_strLastGroupListName = QStringLiteral("Rock");
    g_Options.m_strLastPlayListName = QStringLiteral("Set 2");
    ASSERT_FALSE(doc->IsModified());
    QString title, line1, line2, groups, group, playLists, playList, afterCreate;
    bool stillOpen = false;
    testsupport::answerNextModal([&](QDialog *d) {
        title = d->windowTitle();
        line1 = Field(d, "line1")->text();
        line2 = Field(d, "line2")->text();
        auto *g = Child<QComboBox>(d, "groups");
        auto *p = Child<QComboBox>(d, "playLists");
        groups = Items(g);
        group = g->currentText();
        playLists = Items(p);
        playList = p->currentText();
        // Covers both ways of writing a path in one field: the one with a space in quotes, the
        // other bare. The bare path relies on the temporary folder having no space in its own
        // name.
        Field(d, "songFiles")->setText(QLatin1Char('"') + x + QStringLiteral("\" ") + z);
        Click(d, "create");
        // Read while the dialog is still open, which shows that Create adds the songs at once and
        // doesn't wait for OK.
        afterCreate = FileNames(0, 1);
        stillOpen = d->isVisible();
        p->setCurrentIndex(0); // Set 1, kept by OK
    });
    ASSERT_TRUE(Run(Cmd::AddSongs));
    EXPECT_EQ(title, "Create Set Lists");
    EXPECT_EQ(line1, "Enter the full name and path of the song (s) to be added");
    EXPECT_EQ(line2, "or use the Find Songs button. Enclose each song in quotes there is a "
                     "space in the name");
    EXPECT_EQ(groups, "Rock,Jazz");
    EXPECT_EQ(group, "Rock");
    EXPECT_EQ(playLists, "Set 1,Set 2");
    EXPECT_EQ(playList, "Set 2");
    EXPECT_EQ(afterCreate, "e.wav,f.wav,x y.wav,z.wav");
    EXPECT_TRUE(stillOpen);
    // The songs went to Set 2, which was chosen when Create was pressed. What is remembered is the
    // choice at the time of OK, and by then it was Set 1.
    EXPECT_EQ(g_Options.m_strLastPlayListName, "Set 1");
    EXPECT_EQ(g_Options.m_strLastGroupListName, "Rock");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(SetListDialogsTest, ChoiceListsFollowTheRememberedNamesAndTheGroupChosen)
{
    struct Case
    {
        const char *lastGroup, *lastPlayList, *group, *playLists, *playList;
    };
    // An exact group name with no playlist name, a shortened name in another case, and names that
    // match nothing. The last falls back to the first entry of both lists.
    const Case cases[] = {
        {"Jazz", "", "Jazz", "Late", "Late"},
        {"ro", "set 2", "Rock", "Set 1,Set 2", "Set 2"}, // the lists' own prefix search
        {"Blues", "Nowhere", "Rock", "Set 1,Set 2", "Set 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lastGroup);
        g_Options.m_strLastGroupListName = QString::fromUtf8(c.lastGroup);
        g_Options.m_strLastPlayListName = QString::fromUtf8(c.lastPlayList);
        QString group, playLists, playList, otherGroup, otherPlayList;
        testsupport::answerNextModal(
            [&](QDialog *d) {
                auto *g = Child<QComboBox>(d, "groups");
                auto *p = Child<QComboBox>(d, "playLists");
                group = g->currentText();
                playLists = Items(p);
                playList = p->currentText();
                // Switches to the other of the two groups: Jazz at index 1 goes to 0, Rock at 0
                // goes to 1. This must refill the playlist box and choose its first entry, so the
                // Jazz case ends on "Set 1,Set 2/Set 1".
                g->setCurrentIndex(g->currentIndex() == 0 ? 1 : 0);
                otherGroup = g->currentText();
                otherPlayList = Items(p) + QLatin1Char('/') + p->currentText();
            },
            false);
        Run(Cmd::AddSongs, g_pView);
        EXPECT_EQ(group, c.group);
        EXPECT_EQ(playLists, c.playLists);
        EXPECT_EQ(playList, c.playList);
        EXPECT_EQ(otherPlayList, otherGroup == "Jazz" ? "Late/Late" : "Set 1,Set 2/Set 1");
    }
}

TEST_F(SetListDialogsTest, FindSongsFillsTheFieldFromThePickerAndCancelForgetsTheLastFile)
{
    const QString x = testsupport::writeWav(dir, "new/x.wav", 0.1);
    const QString y = testsupport::writeWav(dir, "new/y z.wav", 0.1);
    // The picker is answered with bare names, and they come out as files in new/, the folder of
    // this remembered file.
    g_Options.m_strLastMediaFileName = x;
    QString listed, lastName, lastType, afterCancel, lastAfterCancel;
    testsupport::answerNextModal(
        [&](QDialog *d) {
            // The picker's answer is set up here, inside the outer dialog's handler and just
            // before the click. Set up any earlier, it would be used on the outer dialog.
            AnswerPicker(QStringLiteral("\"x.wav\" \"y z.wav\""));
            Click(d, "findSongs");
            listed = Field(d, "songFiles")->text();
            lastName = g_Options.m_strLastMediaFileName;
            lastType = g_Options.m_strLastMediaFileExtSpec;
            AnswerPicker(QString(), false);
            Click(d, "findSongs");
            afterCancel = Field(d, "songFiles")->text();
            lastAfterCancel = g_Options.m_strLastMediaFileName;
        },
        false);
    Run(Cmd::AddSongs);
    EXPECT_EQ(listed, QLatin1Char('"') + x + QStringLiteral("\" \"") + y + QLatin1Char('"'));
    EXPECT_EQ(lastName, x);
    EXPECT_EQ(lastType, "wav");
    // A cancelled picker leaves the typed list alone but empties the remembered file name.
    EXPECT_EQ(afterCancel, listed);
    EXPECT_TRUE(lastAfterCancel.isEmpty());
    EXPECT_EQ(FileNames(0, 0), "a.wav,b.wav,c.wav,d.wav"); // Cancel added nothing
}

TEST_F(SetListDialogsTest, CreateGroupAndCreateSetMakeAndChooseTheNewListsAndRefuseBadNames)
{
    const QString x = testsupport::writeWav(dir, "new/x.wav", 0.1);
    Select(Item(1)); // Jazz: a new group goes after it
    QString afterGroup, afterSet, refusedGroup, refusedSet, groupMessage, setMessage, inRock;
    testsupport::answerNextModal([&](QDialog *d) {
        auto *g = Child<QComboBox>(d, "groups");
        auto *p = Child<QComboBox>(d, "playLists");
        AnswerPrompt(QStringLiteral("Encore"));
        Click(d, "createGroup");
        // Nothing follows the slash when the playlist box is empty, so "Encore/" shows both that
        // the new group was chosen and that it has no playlists yet.
        afterGroup = g->currentText() + QLatin1Char('/') + Items(p);
        // A group list without playlists takes no songs.
        Field(d, "songFiles")->setText(x);
        Click(d, "create");
        AnswerPrompt(QStringLiteral("Finale"));
        Click(d, "createSet");
        afterSet = g->currentText() + QLatin1Char('/') + p->currentText();
        // Filled in again so that this step doesn't depend on what the Create before it left in
        // the field.
        Field(d, "songFiles")->setText(x);
        Click(d, "create");

        AnswerPrompt(QStringLiteral("a/b"), &groupMessage);
        Click(d, "createGroup");
        // Read after the refusal: the list must have no new entry and the earlier choice must
        // still stand.
        refusedGroup = Items(g) + QLatin1Char('/') + g->currentText();
        AnswerPrompt(QStringLiteral("Say \"hi\""), &setMessage);
        Click(d, "createSet");
        refusedSet = Items(p);

        // A set goes into the group list chosen in the dialog, not the tree's selection.
        g->setCurrentIndex(0);
        AnswerPrompt(QStringLiteral("Extra"));
        Click(d, "createSet");
        inRock = g->currentText() + QLatin1Char('/') + p->currentText();
    });
    Run(Cmd::AddSongs);
    EXPECT_EQ(afterGroup, "Encore/");
    // The three lists are joined without a separator, which is why "d.wav" runs into "e.wav" and
    // "f.wav" into "g.wav". One comparison shows that x.wav landed in none of the playlists that
    // were there before.
    EXPECT_EQ(FileNames(0, 0) + FileNames(0, 1) + FileNames(1, 0),
              "a.wav,b.wav,c.wav,d.wave.wav,f.wavg.wav");
    EXPECT_EQ(afterSet, "Encore/Finale");
    EXPECT_EQ(Groups(), "Rock,Jazz,Encore");
    // A single x.wav: the Create pressed while Encore had no playlist was dropped, not kept for
    // later.
    EXPECT_EQ(FileNames(2, 0), "x.wav");
    EXPECT_EQ(refusedGroup, "Rock,Jazz,Encore/Encore");
    EXPECT_FALSE(groupMessage.isEmpty());
    EXPECT_EQ(refusedSet, "Finale");
    EXPECT_FALSE(setMessage.isEmpty());
    EXPECT_EQ(PlayLists(2), "Finale");
    EXPECT_EQ(inRock, "Rock/Extra");
    EXPECT_EQ(PlayLists(0), "Set 1,Set 2,Extra");
}

TEST_F(SetListDialogsTest, HelpOpensTheGuideAtAddingSongs)
{
    QString heading;
    bool picture = false;
    testsupport::answerNextModal(
        [&](QDialog *d) {
            Click(d, "help");
            if (TCHelpWindow *help = TCHelpWindow::Instance()) {
                // The text block at the cursor is the place the guide was opened at, so this
                // checks the jump to the section and not just that a window appeared.
                heading = help->Browser()->textCursor().block().text();
                // A picture that can't be found comes back as a null value, so this tests the
                // image itself and not the link to it in the text.
                picture = !help->Browser()
                               ->loadResource(QTextDocument::ImageResource,
                                              QUrl(QStringLiteral("add-songs-dialog.png")))
                               .isNull();
            }
        },
        false);
    Run(Cmd::AddSongs);
    EXPECT_EQ(heading, "Adding songs");
    EXPECT_TRUE(picture) << "the guide's screenshots are built in";
}

TEST_F(SetListDialogsTest, FilesDroppedOnTheSongFieldJoinItsQuotedList)
{
    const QString x = testsupport::writeWav(dir, "new/x.wav", 0.1);
    const QString y = testsupport::writeWav(dir, "new/y z.wav", 0.1);
    QString text;
    bool accepted = false;
    testsupport::answerNextModal(
        [&](QDialog *d) {
            QLineEdit *field = Field(d, "songFiles");
            // A path already in the field, which need not exist, shows that dropped files are
            // added to the list and don't replace it.
            field->setText(QStringLiteral("\"/music/a.wav\""));
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(x), QUrl::fromLocalFile(y)});
            const QPoint at = field->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            // Qt delivers a drop only to a widget that accepted the drag on entry, so the enter
            // event is sent first and its answer kept. Both events point to the same mime data,
            // which must outlive them.
            QApplication::sendEvent(field, &enter);
            accepted = enter.isAccepted();
            QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field, &drop);
            text = field->text();
        },
        false);
    Run(Cmd::AddSongs);
    EXPECT_TRUE(accepted);
    // One space between entries, and quotes even around x.wav, which has no space in its name.
    // Giving both paths to one arg() call keeps a percent sign in the first from being taken for a
    // placeholder.
    EXPECT_EQ(text, QStringLiteral("\"/music/a.wav\" \"%1\" \"%2\"").arg(x, y));
}

TEST_F(SetListDialogsTest, BothDialogsAreReachedByTabAndMnemonicsAndGrowTheirPathFields)
{
    const auto check = [](QDialog *d, const char *pathField) {
        ExpectKeyboardReach(d);
        QLineEdit *field = Field(d, pathField);
        const int before = field->width();
        d->resize(d->width() + 200, d->height());
        // The layout moves the fields when the resize is processed, so without this the width
        // could still be the old one.
        QApplication::processEvents();
        EXPECT_GT(field->width(), before) << pathField;
    };
    testsupport::answerNextModal([&](QDialog *d) { check(d, "songFiles"); }, false);
    Run(Cmd::AddSongs);
    Properties(
        Item(0, 0, 0), [&](QDialog *d) { check(d, "songFolder"); }, false);
}

TEST_F(SetListDialogsTest, PropertiesShowTheSongAndOkAppliesItUndoablyAndMarksTheShowModified)
{
    testsupport::writeWav(dir, "songs/x.wav", 0.1);
    ASSERT_FALSE(doc->IsModified());
    QString title, folder, name, time, playListFile, groupFile;
    // Starts as the opposite of what is expected, so the test fails if the dialog never opens and
    // the handler never runs.
    bool folderForAll = true, extensionForAll = true;
    Properties(Item(0, 0, 1), [&](QDialog *d) {
        title = d->windowTitle();
        folder = Field(d, "songFolder")->text();
        name = Field(d, "songFileName")->text();
        time = Field(d, "songTime")->text();
        playListFile = Field(d, "playListFile")->text();
        groupFile = Field(d, "groupListFile")->text();
        folderForAll = Child<QCheckBox>(d, "useFolderForAll")->isChecked();
        extensionForAll = Child<QCheckBox>(d, "useExtensionForAll")->isChecked();
        Field(d, "songFileName")->setText(QStringLiteral("x.wav"));
    });
    const TCPlayList &set1 = g_Options.m_Groups.at(0).m_PlayLists.at(0);
    const TCPlayGroups &rock = g_Options.m_Groups.at(0);
    EXPECT_EQ(title, "Song properties");
    EXPECT_EQ(folder, songs);
    EXPECT_EQ(name, "b.wav");
    EXPECT_EQ(time, "03:00");
    EXPECT_EQ(playListFile, set1.m_strFolder + "Set 1.gdkpl");
    EXPECT_EQ(groupFile, rock.m_strFolder + "Rock.gdkgl");
    EXPECT_FALSE(folderForAll || extensionForAll);
    EXPECT_EQ(FileNames(0, 0), "a.wav,x.wav,c.wav,d.wav");
    EXPECT_EQ(set1.m_Songs.at(1).m_strStatus, "Found");
    // The new name is checked in the stored show, in the tree and in the table, as these are
    // separate copies of the text that must change together.
    EXPECT_EQ(Item(0, 0, 1)->text(0), "x.wav");
    EXPECT_EQ(Cell(1, PlaylistTableModel::FileColumn), "x.wav");
    EXPECT_TRUE(doc->IsModified());

    // One OK makes one undo step. Undo moves the index back to 0, and with it the show counts as
    // unmodified again.
    EXPECT_EQ(doc->Editing().UndoStack().count(), 1);
    EXPECT_TRUE(doc->Editing().UndoStack().canUndo());
    doc->Editing().Undo();
    EXPECT_EQ(doc->Editing().UndoStack().index(), 0);
    EXPECT_EQ(FileNames(0, 0), "a.wav,b.wav,c.wav,d.wav");
    EXPECT_FALSE(doc->IsModified());

    // Cancel changes nothing.
    Properties(
        Item(0, 0, 1),
        [&](QDialog *d) { Field(d, "songFileName")->setText(QStringLiteral("gone.wav")); }, false);
    EXPECT_EQ(FileNames(0, 0), "a.wav,b.wav,c.wav,d.wav");
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(SetListDialogsTest, PropertiesComeFromTheViewTheTreeAndTheDocumentAndRewriteOnlyTheirRow)
{
    // The view shows Set 1 with its first row selected.
    g_pView->SelectRow(0);
    // Returns the name the dialog opened with, which tells which song the command picked, and
    // renames that song to a file that doesn't exist. If no dialog opens, the result is an empty
    // string.
    const auto opened = [&](std::function<void()> run) {
        QString name;
        testsupport::answerNextModal([&](QDialog *d) {
            name = Field(d, "songFileName")->text();
            Field(d, "songFileName")->setText(QStringLiteral("missing.wav"));
        });
        run();
        return name;
    };
    // From the tree, a song of another playlist: the view's rows stay as they are.
    Select(Item(0, 1, 0));
    EXPECT_EQ(opened([&] { Run(Cmd::Properties); }), "e.wav");
    EXPECT_EQ(FileNames(0, 1), "missing.wav,f.wav");
    // Row 0 is the row that would be overwritten if the song's index in Set 2 were used on the
    // playlist shown.
    EXPECT_EQ(Cell(0, PlaylistTableModel::FileColumn), "a.wav");
    EXPECT_EQ(Cell(0, PlaylistTableModel::StatusColumn), "Found");

    // From the tree, a song of the playlist on show: that song's row, not the selected one.
    Select(Item(0, 0, 2));
    EXPECT_EQ(opened([&] { Run(Cmd::Properties); }), "c.wav");
    EXPECT_EQ(Cell(2, PlaylistTableModel::FileColumn), "missing.wav");
    EXPECT_EQ(Cell(2, PlaylistTableModel::StatusColumn), "Not found");
    EXPECT_EQ(Cell(0, PlaylistTableModel::FileColumn), "a.wav");

    // From the view: its first selected row's song.
    g_pView->clearSelection();
    g_pView->SelectRow(3);
    EXPECT_EQ(opened([&] { Run(Cmd::Properties, g_pView); }), "d.wav");
    EXPECT_EQ(Cell(3, PlaylistTableModel::FileColumn), "missing.wav");

    // From the document: the tree's selection; a group or playlist opens nothing.
    Select(Item(1, 0, 0));
    // Calls the document directly, past the router and without setting the focus, so here the
    // tree's current item alone decides.
    EXPECT_EQ(opened([&] { doc->OnCommand(Cmd::Properties); }), "g.wav");
    EXPECT_EQ(FileNames(1, 0), "missing.wav");
    Select(Item(1, 0));
    bool openedForPlayList = false;
    testsupport::answerNextModal([&](QDialog *) { openedForPlayList = true; }, false, 300);
    doc->OnCommand(Cmd::Properties);
    // Waits longer than the 300 given to the helper, so that a dialog opening late would still be
    // noticed.
    QTest::qWait(350);
    EXPECT_FALSE(openedForPlayList);
}

TEST_F(SetListDialogsTest, FolderForAllMovesThePlaylistChecksEverySongAndIsRememberedPerPlaylist)
{
    const QString moved = dir.filePath(QStringLiteral("moved/"));
    // d.wav is left out on purpose: after the move a, b and c are found and d is not. The lyrics
    // file beside a.wav adds "\\Lyrics" to that song's status alone.
    for (const char *s : {"a", "b", "c"})
        testsupport::writeWav(dir, QStringLiteral("moved/%1.wav").arg(s), 0.1);
    testsupport::writeFile(dir, "moved/a.lrc", "[00:01.00]Hello\r\n");
    Properties(Item(0, 0, 0), [&](QDialog *d) {
        Field(d, "songFolder")->setText(moved);
        Child<QCheckBox>(d, "useFolderForAll")->setChecked(true);
    });
    const TCPlayList &set1 = g_Options.m_Groups.at(0).m_PlayLists.at(0);
    QStringList statuses;
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(set1.m_Songs.at(row).m_strFolder, moved);
        statuses.append(Cell(row, PlaylistTableModel::StatusColumn));
    }
    EXPECT_EQ(statuses.join(QLatin1Char(',')), "Found\\Lyrics,Found,Found,Not found");
    // The folder is applied to the playlist of the edited song; Set 2 in the same group keeps its
    // own.
    EXPECT_EQ(g_Options.m_Groups.at(0).m_PlayLists.at(1).m_Songs.at(0).m_strFolder, songs);

    bool again = false, otherPlayList = true;
    // The box was ticked from song a and is read back from song c, which shows that it belongs to
    // the playlist and not to the song.
    Properties(
        Item(0, 0, 2),
        [&](QDialog *d) { again = Child<QCheckBox>(d, "useFolderForAll")->isChecked(); }, false);
    Properties(
        Item(0, 1, 0),
        [&](QDialog *d) { otherPlayList = Child<QCheckBox>(d, "useFolderForAll")->isChecked(); },
        false);
    EXPECT_TRUE(again);
    EXPECT_FALSE(otherPlayList);
}

TEST_F(SetListDialogsTest, ExtensionForAllGivesEverySongTheNamesExtension)
{
    Properties(Item(0, 0, 0), [&](QDialog *d) {
        Field(d, "songFileName")->setText(QStringLiteral("a.mp3"));
        Child<QCheckBox>(d, "useExtensionForAll")->setChecked(true);
    });
    // The other songs keep their base names and take over just the extension: b.wav becomes b.mp3.
    // No such files exist, hence "Not found" below.
    EXPECT_EQ(FileNames(0, 0), "a.mp3,b.mp3,c.mp3,d.mp3");
    EXPECT_EQ(Cell(3, PlaylistTableModel::FileColumn), "d.mp3");
    EXPECT_EQ(Cell(3, PlaylistTableModel::StatusColumn), "Not found");
    EXPECT_EQ(Item(0, 0, 3)->text(0), "d.mp3");
    EXPECT_TRUE(g_Options.m_Groups.at(0).m_PlayLists.at(0).m_bUseExtensionForAll);
}

TEST_F(SetListDialogsTest, SetDirChangesTheFolderFieldOnlyAndCancelForgetsTheLastFile)
{
    const QString picked = testsupport::writeWav(dir, "moved/other.wav", 0.1);
    g_Options.m_strLastMediaFileName = picked;
    QString folder, name, lastName, lastType, lastAfterCancel, folderAfterCancel;
    Properties(
        Item(0, 0, 0),
        [&](QDialog *d) {
            // A name differing from both the stored one and the picked file shows that picking
            // other.wav takes its folder and leaves the typed name alone.
            Field(d, "songFileName")->setText(QStringLiteral("typed.wav"));
            AnswerPicker(QStringLiteral("other.wav"));
            Click(d, "setDir");
            folder = Field(d, "songFolder")->text();
            name = Field(d, "songFileName")->text();
            lastName = g_Options.m_strLastMediaFileName;
            lastType = g_Options.m_strLastMediaFileExtSpec;
            AnswerPicker(QString(), false);
            Click(d, "setDir");
            folderAfterCancel = Field(d, "songFolder")->text();
            lastAfterCancel = g_Options.m_strLastMediaFileName;
        },
        false);
    EXPECT_EQ(folder, dir.filePath(QStringLiteral("moved/")));
    EXPECT_EQ(name, "typed.wav");
    EXPECT_EQ(lastName, picked);
    EXPECT_EQ(lastType, "wav");
    EXPECT_EQ(folderAfterCancel, folder);
    EXPECT_TRUE(lastAfterCancel.isEmpty());
    // Neither the typed name nor the picked folder reaches the song, since the properties dialog
    // itself is cancelled.
    EXPECT_EQ(FileNames(0, 0), "a.wav,b.wav,c.wav,d.wav");
}

TEST_F(SetListDialogsTest, AddSongsOpensNothingWhileEditingIsDisabled)
{
    g_Options.m_nDisableEditing = 1;
    bool opened = false;
    testsupport::answerNextModal([&](QDialog *) { opened = true; }, false, 300);
    Run(Cmd::AddSongs);
    QTest::qWait(500);
    // The setting is global, so it is put back before the check.
    g_Options.m_nDisableEditing = 0;
    EXPECT_FALSE(opened);
}
