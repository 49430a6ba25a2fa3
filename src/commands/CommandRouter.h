#pragma once

// The one place commands from menus, toolbars and keys go through. It makes one QAction per
// command of the command table (res/CommandTable.h) and offers each command to the targets in
// order: the active view (the CommandTarget widget that holds the keyboard focus or has a child
// that does, else the one that had it last), the document, the main frame, the application. A
// command that none of them takes shows disabled. Update handlers set enabled and check states
// before a menu opens and on a short idle timer for the toolbars.
//
// Keys: each key sequence belongs to one command at most (the table's first entry wins). Keys
// without a modifier, or with Shift only, never fire while a text field has the focus.
//
// The router owns its actions; the targets are not owned and must outlive the router or be
// cleared with the setters. UI thread only.

#include "commands/CommandTarget.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QMenu;
class QSettings;
class QTimer;
class QWidget;
struct MenuEntry;

class CommandRouter : public QObject
{
    Q_OBJECT

public:
    explicit CommandRouter(QObject *parent = nullptr);
    ~CommandRouter() override;

    // The targets after the focused view. The frame widget is skipped when looking for the
    // focused view (it is the ancestor of every view).
    void SetDocumentTarget(CommandTarget *document) { m_pDocument = document; }
    void SetFrameTarget(CommandTarget *frame, QWidget *frameWidget);
    void SetApplicationTarget(CommandTarget *application) { m_pApplication = application; }

    // The action of a command; null for an unknown id and for the toolbar controls.
    QAction *Action(int id) const { return m_Actions.value(id); }
    // Every id with an action, in command-table order.
    QList<int> Ids() const { return m_Ids; }
    QList<QAction *> Actions() const;

    // Key bindings. SetKeys takes the given keys away from any other command first, so no key
    // is ever ambiguous; the menu's key hint then names the new keys.
    QList<QKeySequence> Keys(int id) const;
    QList<QKeySequence> DefaultKeys(int id) const;
    void SetKeys(int id, const QList<QKeySequence> &keys);
    void ResetKeys();
    // The command a key sends now, or 0.
    int CommandForKey(const QKeySequence &key) const;
    // Bindings that differ from the table, for "CommandBars"; RestoreKeys ignores what it
    // cannot read.
    void SaveKeys(QSettings &settings) const;
    void RestoreKeys(QSettings &settings);

    // Runs a command as a menu choice would: through the routing order, and only when it is
    // enabled at that moment. Returns whether a handler ran.
    bool Execute(int id);
    // The same, offered first to `first` (the view that opened a context menu).
    bool ExecuteFrom(CommandTarget *first, int id);
    // The state the command would show now.
    CommandUI QueryState(int id, CommandTarget *first = nullptr) const;

    // Refreshes the enabled and check states of actions.
    void UpdateAction(int id);
    void UpdateAll();
    // Menus refresh their actions as they open.
    void WatchMenu(QMenu *menu);
    // Builds a menu from table entries with the router's actions.
    void FillMenu(QMenu *menu, const QList<MenuEntry> &entries);

    // The CommandTarget widget that has the focus itself or through a child, or null.
    CommandTarget *FocusedView() const;
    // The view commands go to: the focused view, else the view that last had the focus (or
    // the one set here), so that a click in another pane keeps the stage keys.
    CommandTarget *ActiveView() const;
    void SetActiveView(QWidget *view);

    // True when `widget` is a place where typing goes (single keys then stay with it).
    static bool IsTextEntry(const QWidget *widget);

signals:
    void keysChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<CommandTarget *> Chain(CommandTarget *first) const;
    CommandTarget *ViewOf(QWidget *widget) const;
    void OnFocusChanged(QWidget *old, QWidget *now);
    bool FilterTimeFieldKey(QWidget *field, QKeyEvent *key);
    void ApplyKeys(int id);
    void UpdateFromState(QAction *action, const CommandUI &ui);
    void ScheduleUpdate();

    QHash<int, QAction *> m_Actions;
    QList<int> m_Ids;
    QHash<int, QList<QKeySequence>> m_Keys;
    CommandTarget *m_pDocument = nullptr;
    CommandTarget *m_pFrame = nullptr;
    CommandTarget *m_pApplication = nullptr;
    QPointer<QWidget> m_pFrameWidget;
    QPointer<QWidget> m_pActiveView;
    QTimer *m_pIdleTimer = nullptr;
    bool m_bUpdateQueued = false;
};

// The program's router: the first one made, until it is destroyed.
extern CommandRouter *g_pCommandRouter;

// A context menu of the table (MenuId::TreeContext, MenuId::PlaylistContext) whose commands go
// to `first` before the usual order. The menu is a child of `parent`; null when the router does
// not exist or the menu is unknown.
QMenu *BuildContextMenu(int menuId, QWidget *parent, CommandTarget *first);
