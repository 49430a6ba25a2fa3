// The customisation dialog: toolbars shown and reset, keys assigned, refused and removed, the
// toolbar look, and keeping all of it in the settings.

#include "AppTestSupport.h"
#include "app/TCCustomizeDialog.h"
#include "commands/CommandRouter.h"
#include "res/CommandTable.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Portable text reads the same on every platform and in every language, so the tests can name keys
// as plain literals.
QKeySequence Key(const char *text)
{
    return QKeySequence::fromString(QLatin1String(text), QKeySequence::PortableText);
}

// A frame with the first and the last toolbar of the table, made as the main frame makes them.
std::unique_ptr<QMainWindow> MakeFrame(CommandRouter &router)
{
    auto frame = std::make_unique<QMainWindow>();
    for (int id : {128, 154}) {
        // The result is used unchecked, so the ids in the loop must exist in the toolbar table.
        const ToolbarInfo *info = FindToolbar(id);
        auto *bar = new QToolBar(info->caption, frame.get());
        // The name carries the id, as in "ToolBar154"; the tests find the bars by it, and
        // QMainWindow needs such names to save and restore a layout.
        bar->setObjectName(QStringLiteral("ToolBar%1").arg(id));
        // The size that "small icons" has to bring back later.
        bar->setIconSize(QSize(20, 20));
        for (int command : info->buttons) {
            if (QAction *action = router.Action(command))
                bar->addAction(action);
        }
        frame->addToolBar(info->area, bar);
    }
    return frame;
}

// Each test gets a router with the table's keys, a frame with two toolbars and a dialog working on
// both. The dialog changes the live objects, so a test operates its widgets and reads the outcome
// from the router and the frame.
class CustomizeDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::IsolateUserFolders();
        router = std::make_unique<CommandRouter>();
        frame = MakeFrame(*router);
        // The reset callback only counts its calls, so a test can tell that the button ran it
        // without any layout being touched.
        dialog =
            std::make_unique<TCCustomizeDialog>(frame.get(), router.get(), [this] { ++resets; });
    }
    void TearDown() override
    {
        // The dialog was given plain pointers to the frame and the router, and the frame's bars
        // show the router's actions, so they go in this order.
        dialog.reset();
        frame.reset();
        router.reset();
    }

    // EXPECT is used because ASSERT cannot stand in a function that returns a value. A missing
    // widget is named in the failure, but null is still returned to the caller.
    template <class T> T *Find(const char *name) const
    {
        T *widget = dialog->findChild<T *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Sets the sequence in one step, without key events; what follows in the dialog comes from the
    // field's change.
    void Type(const char *key) { Find<QKeySequenceEdit>("newKey")->setKeySequence(Key(key)); }
    QString Message() const { return Find<QLabel>("message")->text(); }
    QStringList KeyList() const
    {
        QStringList keys;
        auto *list = Find<QListWidget>("keys");
        for (int i = 0; i < list->count(); ++i)
            keys << list->item(i)->text();
        return keys;
    }

    std::unique_ptr<CommandRouter> router;
    std::unique_ptr<QMainWindow> frame;
    std::unique_ptr<TCCustomizeDialog> dialog;
    int resets = 0;
};

} // namespace

TEST_F(CustomizeDialogTest, ListsEveryCommandByMenuWithItsKeys)
{
    auto *tree = Find<QTreeWidget>("commands");
    QStringList categories;
    QList<int> listed;
    for (int c = 0; c < tree->topLevelItemCount(); ++c) {
        const QTreeWidgetItem *category = tree->topLevelItem(c);
        categories << category->text(0);
        for (int i = 0; i < category->childCount(); ++i) {
            const QTreeWidgetItem *item = category->child(i);
            // The command's id travels in the user data of the first column, while the rows at the
            // top level are only categories.
            const int id = item->data(0, Qt::UserRole).toInt();
            listed << id;
            EXPECT_EQ(FindCommand(id)->category, category->text(0));
            if (id == Cmd::Play) {
                // The table also lists Enter for Play, but Load Song comes first there and owns
                // it, so two keys remain.
                EXPECT_EQ(item->text(1), "P, F5");
            }
        }
    }
    // Only the first seven categories are fixed by name and order; others may follow them.
    EXPECT_EQ(categories.mid(0, 7),
              QStringList({"File", "Edit", "Play", "Commands", "Options", "View", "Help"}));
    EXPECT_EQ(listed, router->Ids()) << "every command with an action, once, in table order";
}

TEST_F(CustomizeDialogTest, AssignsAFreeKey)
{
    dialog->SelectCommand(Cmd::AutoSongAdvance);
    // The list shows the platform's own spelling, so the expected text goes through the same
    // conversion.
    EXPECT_EQ(KeyList(), QStringList({Key("Ctrl+K").toString(QKeySequence::NativeText)}));
    Type("Ctrl+Shift+K");
    EXPECT_EQ(Message(), "");
    Find<QPushButton>("assign")->click();
    // The new key is added behind the old one; assigning does not replace.
    EXPECT_EQ(router->Keys(Cmd::AutoSongAdvance), QList({Key("Ctrl+K"), Key("Ctrl+Shift+K")}));
    EXPECT_TRUE(router->Action(Cmd::AutoSongAdvance)->shortcuts().contains(Key("Ctrl+Shift+K")));
    EXPECT_EQ(KeyList().size(), 2);
    // The field is emptied after a success, ready for the next key.
    EXPECT_TRUE(Find<QKeySequenceEdit>("newKey")->keySequence().isEmpty());
}

TEST_F(CustomizeDialogTest, RefusesAKeyAnotherCommandHoldsAndNamesIt)
{
    dialog->SelectCommand(Cmd::AutoSongAdvance);
    Type("P");
    // The holder is named as soon as the key is entered. Pressing the button then turns this hint
    // into a refusal, and both commands keep the keys they had.
    EXPECT_EQ(Message(), "Currently assigned to: Play");
    Find<QPushButton>("assign")->click();
    EXPECT_EQ(Message(), "P is already assigned to \"Play\". Remove it there first.");
    EXPECT_EQ(router->CommandForKey(Key("P")), Cmd::Play);
    EXPECT_EQ(router->Keys(Cmd::AutoSongAdvance), QList({Key("Ctrl+K")}));

    QString why;
    EXPECT_FALSE(dialog->AssignKey(Cmd::ClearInformation, Key("Space"), &why));
    EXPECT_TRUE(why.contains("\"Pause - Continue\"")) << why.toStdString();
    // An empty sequence is refused as well, so an empty field cannot become a binding.
    EXPECT_FALSE(dialog->AssignKey(Cmd::ClearInformation, QKeySequence(), &why));
    EXPECT_TRUE(dialog->AssignKey(Cmd::Play, Key("P"))) << "a command's own key is no conflict";
    // Assigning P to Play again succeeded without listing it twice.
    EXPECT_EQ(router->Keys(Cmd::Play), QList({Key("P"), Key("F5")}));
}

TEST_F(CustomizeDialogTest, RemovesAKeySoAnotherCommandCanHaveIt)
{
    dialog->SelectCommand(Cmd::Play);
    auto *keys = Find<QListWidget>("keys");
    ASSERT_EQ(keys->count(), 2);
    // Nothing is selected yet although two keys are listed, so there is nothing the button could
    // remove.
    EXPECT_FALSE(Find<QPushButton>("remove")->isEnabled());
    keys->setCurrentRow(0);
    Find<QPushButton>("remove")->click();
    EXPECT_EQ(router->Keys(Cmd::Play), QList({Key("F5")}));
    // 0 is the answer for a key that no command holds.
    EXPECT_EQ(router->CommandForKey(Key("P")), 0);
    EXPECT_TRUE(router->Action(Cmd::Play)->shortcuts() == QList({Key("F5")}));

    EXPECT_TRUE(dialog->AssignKey(Cmd::ClearInformation, Key("P")));
    EXPECT_EQ(router->CommandForKey(Key("P")), Cmd::ClearInformation);

    Find<QPushButton>("resetKeys")->click();
    EXPECT_EQ(router->Keys(Cmd::Play), QList({Key("P"), Key("F5")}));
    EXPECT_EQ(router->Keys(Cmd::ClearInformation), QList({Key("I")}));
}

TEST_F(CustomizeDialogTest, TakesOneKeyCombinationAtATime)
{
    dialog->SelectCommand(Cmd::ClearInformation);
    // A Qt key sequence can hold several combinations in a row. The dialog keeps the first, so
    // "Ctrl+J, Q" becomes Ctrl+J, and the message is about that shortened key.
    Find<QKeySequenceEdit>("newKey")->setKeySequence(QKeySequence("Ctrl+J, Q"));
    EXPECT_EQ(Find<QKeySequenceEdit>("newKey")->keySequence(), Key("Ctrl+J"));
    EXPECT_EQ(Message(), "Currently assigned to: Load Last Window State");
}

TEST_F(CustomizeDialogTest, APressedKeyCountsAtOnceAndTheNextPressReplacesIt)
{
    dialog->SelectCommand(Cmd::AutoSongAdvance);
    auto *edit = Find<QKeySequenceEdit>("newKey");
    // Left to itself, QKeySequenceEdit joins quick presses into one sequence, here P followed by
    // Ctrl+Shift+K. The checks come right after each press, without a wait, so neither a delay nor
    // a joined sequence would pass.
    QTest::keyClick(edit, Qt::Key_P);
    EXPECT_EQ(edit->keySequence(), Key("P"));
    EXPECT_EQ(Message(), "Currently assigned to: Play");
    EXPECT_TRUE(Find<QPushButton>("assign")->isEnabled());
    QTest::keyClick(edit, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->keySequence(), Key("Ctrl+Shift+K"));
    // The hint about Play must go together with the key it was about.
    EXPECT_EQ(Message(), "");
    Find<QPushButton>("assign")->click();
    EXPECT_EQ(router->Keys(Cmd::AutoSongAdvance), QList({Key("Ctrl+K"), Key("Ctrl+Shift+K")}));
}

TEST_F(CustomizeDialogTest, ToolbarsShowHideAndReset)
{
    auto *list = Find<QListWidget>("toolbars");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Standard toolbar");
    EXPECT_EQ(list->item(1)->text(), "Options");
    QToolBar *options = frame->findChild<QToolBar *>("ToolBar154");
    list->item(1)->setCheckState(Qt::Unchecked);
    // isHidden() is asked because the frame is never shown: isVisible() would be false for its
    // bars in either case.
    EXPECT_TRUE(options->isHidden());
    // The bar is moved away from its own area too, so the reset has both a hidden and a misplaced
    // bar to put right.
    frame->addToolBar(Qt::TopToolBarArea, options);

    // The frame's own reset is what the button runs; the list follows what it did.
    auto resetting = std::make_unique<TCCustomizeDialog>(
        frame.get(), router.get(), [this] { ResetToolbarLayout(frame.get()); });
    auto *resetList = resetting->findChild<QListWidget *>("toolbars");
    // A new dialog reads its check marks from the frame, so the bar hidden through the first
    // dialog starts unchecked here.
    EXPECT_EQ(resetList->item(1)->checkState(), Qt::Unchecked);
    resetting->findChild<QPushButton *>("resetToolbars")->click();
    EXPECT_FALSE(options->isHidden());
    EXPECT_EQ(frame->toolBarArea(options), Qt::RightToolBarArea);
    EXPECT_EQ(resetList->item(1)->checkState(), Qt::Checked);

    // Back to the fixture's dialog, whose callback only counts.
    Find<QPushButton>("resetToolbars")->click();
    EXPECT_EQ(resets, 1);
    // With an empty callback there is nothing to run, and the button has to be disabled.
    TCCustomizeDialog noReset(frame.get(), router.get(), {});
    EXPECT_FALSE(noReset.findChild<QPushButton *>("resetToolbars")->isEnabled());
}

TEST_F(CustomizeDialogTest, OptionsPageSetsIconSizeAndText)
{
    QToolBar *standard = frame->findChild<QToolBar *>("ToolBar128");
    // The bars were made with 20 pixel icons, which the page must recognise as small.
    EXPECT_TRUE(Find<QRadioButton>("smallIcons")->isChecked());
    Find<QRadioButton>("largeIcons")->setChecked(true);
    EXPECT_EQ(standard->iconSize(), QSize(32, 32));
    Find<QCheckBox>("textUnderIcons")->setChecked(true);
    EXPECT_EQ(standard->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // The look is read back from the frame's bars, not from the dialog; large icons come first in
    // it, text second.
    EXPECT_EQ(CurrentToolbarLook(frame.get()), (ToolbarLook{true, true}));
    Find<QRadioButton>("smallIcons")->setChecked(true);
    EXPECT_EQ(standard->iconSize(), QSize(20, 20)) << "small is the size the bar was made with";
}

TEST_F(CustomizeDialogTest, KeysAndLookSurviveARestart)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Gigdeck.conf");
    dialog->SelectCommand(Cmd::AutoSongAdvance);
    Type("Ctrl+Shift+K");
    Find<QPushButton>("assign")->click();
    dialog->RemoveKey(Cmd::Play, Key("P"));
    Find<QRadioButton>("largeIcons")->setChecked(true);
    {
        // The scope ends the life of this QSettings, which writes its changes to the file; the
        // next one then reads what was stored.
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue("CommandBars/State", QByteArray("kept")); // the frame's own entry
        SaveCustomisation(settings, frame.get(), router.get());
    }
    {
        QSettings settings(file, QSettings::IniFormat);
        // Saving must leave other entries of the same group alone.
        EXPECT_EQ(settings.value("CommandBars/State").toByteArray(), "kept");
        EXPECT_TRUE(settings.value("CommandBars/LargeIcons").toBool());
        // Keys are stored under the command's number, which for Play gives CommandBars/Keys/32772.
        EXPECT_TRUE(settings.contains(QStringLiteral("CommandBars/Keys/%1").arg(Cmd::Play)));
    }

    // A new start: table keys and a frame as made.
    dialog.reset();
    // The frame goes before the router is replaced, because its bars still show the old router's
    // actions.
    frame.reset();
    router = std::make_unique<CommandRouter>();
    frame = MakeFrame(*router);
    // P is Play's again in the new router, so its absence after loading can only come from the
    // file.
    ASSERT_EQ(router->CommandForKey(Key("P")), Cmd::Play);
    QSettings settings(file, QSettings::IniFormat);
    LoadCustomisation(settings, frame.get(), router.get());
    EXPECT_EQ(router->Keys(Cmd::AutoSongAdvance), QList({Key("Ctrl+K"), Key("Ctrl+Shift+K")}));
    EXPECT_EQ(router->Keys(Cmd::Play), QList({Key("F5")}));
    EXPECT_EQ(router->CommandForKey(Key("P")), 0);
    // Only the icon size was changed before saving, so the text setting must come back as false.
    EXPECT_EQ(CurrentToolbarLook(frame.get()), (ToolbarLook{true, false}));
    EXPECT_EQ(frame->findChild<QToolBar *>("ToolBar154")->iconSize(), QSize(32, 32));
}

TEST_F(CustomizeDialogTest, LoadingEmptySettingsChangesNothing)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath("empty.conf"), QSettings::IniFormat);
    // A missing entry has to mean "as made": neither an empty key list nor another icon size may
    // come out of it.
    LoadCustomisation(settings, frame.get(), router.get());
    EXPECT_EQ(router->Keys(Cmd::Play), QList({Key("P"), Key("F5")}));
    EXPECT_EQ(CurrentToolbarLook(frame.get()), ToolbarLook{});
    EXPECT_EQ(frame->findChild<QToolBar *>("ToolBar128")->iconSize(), QSize(20, 20));
}

// The running program: a key given in the dialog, and one taken away, still hold after the
// window is closed and the program starts again.
TEST(CustomizeInTheProgramTest, AKeyReboundInTheDialogRunsItsCommandAfterARestart)
{
    apptest::FreshStart();
    // A plain label takes the place of the player pane. The factory is static and outlives this
    // test, so it has to be cleared at the end.
    TCMainFrame::playerPaneFactory = [](QWidget *parent) { return new QLabel(parent); };
    const QKeySequence newKey = Key("Ctrl+Shift+R");
    const QKeySequence oldKey = Key("Ctrl+F");
    auto app = apptest::StartProgram();
    // Both are conditions for the steps below: a key already held would be refused, and the old
    // key must be the one that gets removed.
    ASSERT_EQ(app->Router()->CommandForKey(newKey), 0);
    ASSERT_EQ(app->Router()->CommandForKey(oldKey), Cmd::AutoRecycle);

    // View > Toolbars > Customize..., Keyboard page: pick Auto Recycle, remove Ctrl+F, press
    // Ctrl+Shift+R and assign it.
    bool answered = false;
    // Set up before the command runs, because the dialog is modal and Execute() comes back only
    // after it is closed.
    testsupport::answerNextModal([&answered](QDialog *dialog) {
        if (!qobject_cast<TCCustomizeDialog *>(dialog))
            return;
        // Set only for the right dialog. A failed ASSERT further down leaves just this lambda, so
        // the keys are checked again once the command has returned.
        answered = true;
        // The keyboard page must be in front, as the clicks below aim at positions in widgets that
        // are laid out and visible.
        dialog->findChild<QTabWidget *>("pages")->setCurrentIndex(1);
        auto *commands = dialog->findChild<QTreeWidget *>("commands");
        // The search is recursive because the commands sit one level below their categories.
        const QList<QTreeWidgetItem *> found = commands->findItems(
            FindCommand(Cmd::AutoRecycle)->label(), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        commands->scrollToItem(found.first());
        // Item views receive their mouse events on the viewport, and the item's rectangle is given
        // in its coordinates; hence the scrolling first.
        QTest::mouseClick(commands->viewport(), Qt::LeftButton, {},
                          commands->visualItemRect(found.first()).center());
        auto *keys = dialog->findChild<QListWidget *>("keys");
        ASSERT_EQ(keys->count(), 1);
        // Selecting the row is what makes the remove button usable.
        QTest::mouseClick(keys->viewport(), Qt::LeftButton, {},
                          keys->visualItemRect(keys->item(0)).center());
        QTest::mouseClick(dialog->findChild<QPushButton *>("remove"), Qt::LeftButton);
        auto *edit = dialog->findChild<QKeySequenceEdit *>("newKey");
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::mouseClick(dialog->findChild<QPushButton *>("assign"), Qt::LeftButton);
    });
    ASSERT_TRUE(app->Router()->Execute(Cmd::Customize));
    ASSERT_TRUE(answered);
    ASSERT_EQ(app->Router()->Keys(Cmd::AutoRecycle), QList({newKey}));

    ASSERT_TRUE(app->MainFrame()->close());
    app.reset();
    // The second program builds its own router, so it can know the new key only from what the
    // first one stored.
    app = apptest::StartProgram();
    TCMainFrame *frame = app->MainFrame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // Keys go to the widget that has the focus, as real typing would, or to the frame when none
    // has it.
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : frame;

    // The option may start either way, so the test looks for a change and not for a fixed value.
    const bool before = g_Options.m_bAutoRecycle;
    QTest::keyClick(focus, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(g_Options.m_bAutoRecycle, !before) << "the new key runs Auto Recycle";
    QTest::keyClick(focus, Qt::Key_F, Qt::ControlModifier);
    // The value is still the toggled one; had Ctrl+F kept its command, the option would have
    // flipped back.
    EXPECT_EQ(g_Options.m_bAutoRecycle, !before) << "the key taken from it runs nothing";

    // The program ends while its factory is still set; only then are the globals put back for the
    // tests that follow.
    app.reset();
    TCMainFrame::playerPaneFactory = nullptr;
    apptest::FreshStart();
}
