/*
 * Checks the way of a command from a key, a menu or Execute() to the first target that takes it,
 * and the way back from update handlers to the enabled and checked state of the actions. The
 * fixture joins a router to a window with a view, a text field and a time field, and to recorders
 * that write into one shared log. A test registers commands with Take(), sets the focus, sends
 * keys or triggers actions, and compares the log. An entry is the target's name and the command's
 * number, so the log proves who ran what and in which order.
 */
#include "AppTestSupport.h"

#include "commands/CommandRouter.h"
#include "res/CommandTable.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A target that records which commands reached it.
struct Recorder : CommandTarget
{
    // The log is borrowed and must outlive the recorder.
    explicit Recorder(QList<QString> *log, QString name) : m_log(log), m_name(std::move(name)) {}
    void Take(int id)
    {
        // The handler captures this, so the recorder must not move or die while the map can still
        // call it. For the document and Play it appends "doc:" and 32772 as "doc:32772".
        m_CommandMap.On(id, [this, id] { m_log->append(m_name + QString::number(id)); });
    }
    QList<QString> *m_log;
    QString m_name;
};

// Widget and command target in one. The fixture never hands it to the router, which has to find it
// through the focus.
class ViewWidget : public QWidget, public Recorder
{
public:
    ViewWidget(QWidget *parent, QList<QString> *log) : QWidget(parent), Recorder(log, "view:")
    {
        // A plain QWidget accepts no focus by default, and Focus() would fail on it.
        setFocusPolicy(Qt::StrongFocus);
        setMinimumSize(50, 50);
    }
};

class CommandRouterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window owns the layout and the three widgets, so the raw pointers to them are valid
        // only while it lives.
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        view = new ViewWidget(window.get(), &log);
        edit = new QLineEdit(window.get());
        time = new QTimeEdit(window.get());
        layout->addWidget(view);
        layout->addWidget(edit);
        layout->addWidget(time);
        router = std::make_unique<CommandRouter>();
        router->SetDocumentTarget(&doc);
        router->SetFrameTarget(&frame, window.get());
        router->SetApplicationTarget(&app);
        // Qt matches an action's shortcut only when the action is attached to a widget, here the
        // window that gets the key presses.
        window->addActions(router->Actions());
        window->show();
        window->activateWindow();
        // Focus changes and shortcuts need an active window; a failure here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The ASSERT leaves only this helper. After a failed focus change the calling test goes on,
    // with the failure recorded.
    void Focus(QWidget *w)
    {
        w->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w);
    }

    // The order of the members matters, as they are destroyed in reverse: first the router, then
    // the window with its view, then the recorders, and last the log they write to.
    QList<QString> log;
    Recorder doc{&log, "doc:"};
    Recorder frame{&log, "frame:"};
    Recorder app{&log, "app:"};
    std::unique_ptr<QWidget> window;
    ViewWidget *view = nullptr;
    QLineEdit *edit = nullptr;
    QTimeEdit *time = nullptr;
    std::unique_ptr<CommandRouter> router;
};

TEST_F(CommandRouterTest, FirstAcceleratorEntryOwnsAKey)
{
    // Enter and Ctrl+G are listed twice; only the first command gets them.
    struct Case
    {
        QKeySequence key;
        int owner;
        int loser;
    };
    const Case cases[] = {
        {QKeySequence(Qt::Key_Return), Cmd::LoadSong, Cmd::Play},
        {QKeySequence(Qt::Key_Enter), Cmd::LoadSong, Cmd::Play},
        {QKeySequence(Qt::CTRL | Qt::Key_G), Cmd::NewGroupFolder, Cmd::LoadLastFile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toString().toStdString());
        EXPECT_EQ(router->CommandForKey(c.key), c.owner);
        // The action must agree with the lookup: if two actions carried the same shortcut, Qt
        // would call it ambiguous and trigger neither.
        EXPECT_TRUE(router->Action(c.owner)->shortcuts().contains(c.key));
        EXPECT_FALSE(router->Action(c.loser)->shortcuts().contains(c.key));
    }
    // The Play command keeps its other keys.
    EXPECT_TRUE(router->Keys(Cmd::Play).contains(QKeySequence(Qt::Key_P)));
    EXPECT_TRUE(router->Keys(Cmd::Play).contains(QKeySequence(Qt::Key_F5)));
}

TEST_F(CommandRouterTest, PressedKeysReachTheirCommands)
{
    doc.Take(Cmd::LoadSong);
    doc.Take(Cmd::NewGroupFolder);
    // Play is taken too, so a Return that went to the wrong command would show up as 32772 instead
    // of being lost.
    doc.Take(Cmd::Play);
    Focus(view);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_G, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_P);
    EXPECT_EQ(log, (QList<QString>{"doc:32790", "doc:32904", "doc:32772"}));
}

TEST_F(CommandRouterTest, CommandsGoToTheFirstTargetThatTakesThem)
{
    // Which targets take the command, whether the view has the focus, who runs it.
    struct Case
    {
        bool view, doc, frame, app, viewFocused;
        QString expected;
    };
    // From the third row on, each row drops the foremost taker of the row before: without the view
    // the document runs the command, without the document the frame, and at last the application.
    const Case cases[] = {
        {true, true, true, true, true, "view:32772"},
        // Focus moved on to a field: the view that had it last still takes the command.
        {true, true, true, true, false, "view:32772"},
        {false, true, true, true, true, "doc:32772"},
        {false, false, true, true, true, "frame:32772"},
        {false, false, false, true, true, "app:32772"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // The maps live as long as the fixture, so handlers of the previous row must go first; a
        // leftover view handler would win the later rows too.
        for (CommandTarget *t :
             {static_cast<CommandTarget *>(view), static_cast<CommandTarget *>(&doc),
              static_cast<CommandTarget *>(&frame), static_cast<CommandTarget *>(&app)})
            t->GetCommandMap().Remove(Cmd::Play);
        if (c.view)
            view->Take(Cmd::Play);
        if (c.doc)
            doc.Take(Cmd::Play);
        if (c.frame)
            frame.Take(Cmd::Play);
        if (c.app)
            app.Take(Cmd::Play);
        Focus(c.viewFocused ? static_cast<QWidget *>(view) : static_cast<QWidget *>(edit));
        log.clear();
        EXPECT_TRUE(router->Execute(Cmd::Play));
        EXPECT_EQ(log, QList<QString>{c.expected});
    }
}

TEST_F(CommandRouterTest, UnhandledCommandShowsDisabledAndDoesNotRun)
{
    doc.Take(Cmd::Stop);
    router->UpdateAll();
    EXPECT_TRUE(router->Action(Cmd::Stop)->isEnabled());
    EXPECT_FALSE(router->Action(Cmd::EditCut)->isEnabled());
    EXPECT_FALSE(router->Execute(Cmd::EditCut));

    // An update handler that disables a command also stops its handler.
    doc.GetCommandMap().OnUpdate(Cmd::Stop, [](CommandUI &ui) { ui.Enable(false); });
    // There is no UpdateAll() after the new update handler: the refusal and the disabled action
    // below must come about without one.
    EXPECT_FALSE(router->Execute(Cmd::Stop));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(router->Action(Cmd::Stop)->isEnabled());
}

TEST_F(CommandRouterTest, UpdateHandlersSetCheckMarksBeforeAMenuOpens)
{
    bool on = false;
    doc.Take(Cmd::AutoRecycle);
    // The flag is captured by reference, so the test can change the handler's answer without
    // registering it again.
    doc.GetCommandMap().OnUpdate(Cmd::AutoRecycle, [&on](CommandUI &ui) { ui.SetCheck(on); });
    QMenu menu;
    router->FillMenu(&menu, {MenuEntry{MenuEntry::Kind::Command, Cmd::AutoRecycle, {}, {}}});
    router->UpdateAll();
    EXPECT_FALSE(router->Action(Cmd::AutoRecycle)->isChecked());
    on = true;
    // Qt emits this signal just before it shows a menu. Changing the flag alone does not touch the
    // action; the refresh comes with the signal.
    emit menu.aboutToShow();
    EXPECT_TRUE(router->Action(Cmd::AutoRecycle)->isChecked());

    // Triggering toggles the action, but the update handler has the last word.
    router->Action(Cmd::AutoRecycle)->trigger();
    EXPECT_EQ(log, QList<QString>{"doc:32954"});
    // The trigger turned the mark from true to false, and as the flag is still true the handler
    // set it back.
    EXPECT_TRUE(router->Action(Cmd::AutoRecycle)->isChecked());
}

TEST_F(CommandRouterTest, SingleKeysStayWithTextFields)
{
    // The document takes all the commands tried here, so an empty log means that the field kept
    // the key, not that nobody wanted the command.
    doc.Take(Cmd::Play);
    doc.Take(Cmd::LoadSong);
    doc.Take(Cmd::FocusManager);
    doc.Take(Cmd::NewGroupFolder);
    doc.Take(Cmd::Cancel);
    doc.Take(Cmd::PriorSong);

    Focus(edit);
    QTest::keyClick(edit, 'p');
    QTest::keyClick(edit, 'P', Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("pP"));
    EXPECT_TRUE(log.isEmpty());
    // A key with Ctrl is still a command.
    QTest::keyClick(edit, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(log, QList<QString>{"doc:32904"});

    // A time field takes only what it edits, its digits and its cursor; the stage keys pass
    // through it, and Enter ends the edit instead of loading a song.
    log.clear();
    time->setFocus();
    QCoreApplication::processEvents();
    // The focus may sit on the time field or on a child of it, so the keys below go to whichever
    // widget has it.
    ASSERT_TRUE(time->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == time);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_TRUE(log.isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Up ran PriorSong, 32853, instead of stepping the time, and P ran Play, 32772. Return left no
    // entry although LoadSong is taken.
    EXPECT_EQ(log, (QList<QString>{"doc:32853", "doc:32772"}));

    // A read-only field does not keep them.
    log.clear();
    edit->setReadOnly(true);
    Focus(edit);
    QTest::keyClick(edit, Qt::Key_P);
    EXPECT_EQ(log, QList<QString>{"doc:32772"});
}

TEST_F(CommandRouterTest, RebindingMovesAKeyAndPersists)
{
    const QKeySequence f7(Qt::Key_F7);
    const QKeySequence p(Qt::Key_P);
    // P belongs to Play until now. SetKeys() takes it away there, so that a key never has two
    // owners.
    router->SetKeys(Cmd::Stop, {QKeySequence(Qt::Key_S), p});
    EXPECT_EQ(router->CommandForKey(p), Cmd::Stop);
    EXPECT_FALSE(router->Keys(Cmd::Play).contains(p));
    EXPECT_TRUE(router->Action(Cmd::Stop)->text().endsWith(QStringLiteral("\tS, P")));
    router->SetKeys(Cmd::Play, {f7});

    QTemporaryDir dir;
    QSettings settings(dir.filePath("keys.ini"), QSettings::IniFormat);
    // The same QSettings object is written and read back, so the test does not depend on when the
    // file reaches the disk.
    router->SaveKeys(settings);

    // A new router starts with the table's keys, which shows that the later change comes from
    // RestoreKeys().
    CommandRouter fresh;
    EXPECT_TRUE(fresh.Keys(Cmd::Play).contains(p));
    fresh.RestoreKeys(settings);
    EXPECT_EQ(fresh.Keys(Cmd::Play), QList<QKeySequence>{f7});
    EXPECT_EQ(fresh.CommandForKey(p), Cmd::Stop);
    EXPECT_EQ(fresh.Keys(Cmd::LoadSong), fresh.DefaultKeys(Cmd::LoadSong));

    fresh.ResetKeys();
    EXPECT_EQ(fresh.CommandForKey(p), Cmd::Play);
    // The menu hint names the keys bound again: Enter is Load Song's, and "5" is in no table.
    EXPECT_EQ(fresh.Action(Cmd::Play)->text(), QStringLiteral("&Play\tP, F5"));
}

TEST_F(CommandRouterTest, ContextMenuCommandsGoToTheViewThatOpenedIt)
{
    // Both take the command, so the log tells which of them was asked.
    view->Take(Cmd::Remove);
    doc.Take(Cmd::Remove);
    Focus(edit); // the view does not have the focus
    // The view is passed along with the menu; going by the focus would not lead to it, as the text
    // field has that.
    std::unique_ptr<QMenu> menu(BuildContextMenu(MenuId::PlaylistContext, nullptr, view));
    ASSERT_TRUE(menu);
    QAction *remove = nullptr;
    for (QAction *a : menu->actions()) {
        // Only the start is compared, since a key hint may follow the name.
        if (a->text().startsWith(QStringLiteral("&Remove")))
            remove = a;
    }
    ASSERT_TRUE(remove);
    emit menu->aboutToShow();
    EXPECT_TRUE(remove->isEnabled());
    remove->trigger();
    EXPECT_EQ(log, QList<QString>{"view:32799"});
}

} // namespace
