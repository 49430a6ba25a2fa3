#include "commands/CommandRouter.h"

#include "res/CommandTable.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

CommandRouter *g_pCommandRouter = nullptr;

namespace {

// Toolbar buttons follow their commands' states this often while the program is idle.
constexpr int kIdleUpdateMs = 200;

const char *const kIdProperty = "gigdeckCommandId";
const QString kKeysGroup = QStringLiteral("Keys");

QString KeysText(const QList<QKeySequence> &keys)
{
    QStringList texts;
    for (const QKeySequence &key : keys)
        texts << key.toString(QKeySequence::NativeText);
    return texts.join(QStringLiteral(", "));
}

// The menu text with its key hint replaced by `hint` (the text as written when the keys are the
// table's).
QString MenuTextWithHint(const QString &menuText, const QString &hint)
{
    const QString head = menuText.section(QLatin1Char('\t'), 0, 0);
    return hint.isEmpty() ? head : head + QLatin1Char('\t') + hint;
}

void SetCommandId(QAction *action, int id)
{
    action->setProperty(kIdProperty, id);
}

int CommandIdOf(const QAction *action)
{
    return action->property(kIdProperty).toInt();
}

// Without a desktop session Qt knows no icon theme and looks only in its resources; the
// freedesktop folders and Adwaita give the buttons their images there too. A desktop's own
// theme stays in charge, with Adwaita behind it.
void EnsureIconTheme()
{
    QStringList paths = QIcon::themeSearchPaths();
    QStringList dataDirs =
        qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (dataDirs.isEmpty())
        dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    bool changed = false;
    for (const QString &dir : std::as_const(dataDirs)) {
        const QString icons = dir + QStringLiteral("/icons");
        if (!paths.contains(icons)) {
            paths.append(icons);
            changed = true;
        }
    }
    if (changed)
        QIcon::setThemeSearchPaths(paths);
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QStringLiteral("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    else if (QIcon::fallbackThemeName().isEmpty())
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

} // namespace

CommandRouter::CommandRouter(QObject *parent) : QObject(parent)
{
    if (!g_pCommandRouter)
        g_pCommandRouter = this;
    EnsureIconTheme();

    for (const CommandInfo &info : Commands()) {
        if (info.kind == CommandKind::Control)
            continue;
        auto *action = new QAction(this);
        SetCommandId(action, info.id);
        action->setText(info.menuText.isEmpty() ? info.label() : info.menuText);
        action->setIconText(info.label());
        action->setToolTip(info.statusText.isEmpty() ? info.label() : info.statusText);
        action->setStatusTip(info.statusText);
        action->setCheckable(info.checkable);
        if (!info.iconName.isEmpty())
            action->setIcon(QIcon::fromTheme(info.iconName));
        // Menus show the key hint of the menu text; Qt must not add its own.
        action->setShortcutVisibleInContextMenu(false);
        action->setShortcutContext(Qt::WindowShortcut);
        const int id = info.id;
        connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
        m_Actions.insert(id, action);
        m_Ids.append(id);
        m_Keys.insert(id, info.keys);
        ApplyKeys(id);
    }

    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setInterval(kIdleUpdateMs);
    connect(m_pIdleTimer, &QTimer::timeout, this, &CommandRouter::UpdateAll);
    m_pIdleTimer->start();
    connect(qApp, &QApplication::focusChanged, this, &CommandRouter::OnFocusChanged);
    qApp->installEventFilter(this);
}

CommandRouter::~CommandRouter()
{
    qApp->removeEventFilter(this);
    if (g_pCommandRouter == this)
        g_pCommandRouter = nullptr;
}

void CommandRouter::SetFrameTarget(CommandTarget *frame, QWidget *frameWidget)
{
    m_pFrame = frame;
    m_pFrameWidget = frameWidget;
}

QList<QAction *> CommandRouter::Actions() const
{
    QList<QAction *> actions;
    actions.reserve(m_Ids.size());
    for (int id : m_Ids)
        actions.append(m_Actions.value(id));
    return actions;
}

QList<QKeySequence> CommandRouter::Keys(int id) const
{
    return m_Keys.value(id);
}

QList<QKeySequence> CommandRouter::DefaultKeys(int id) const
{
    const CommandInfo *info = FindCommand(id);
    return info ? info->keys : QList<QKeySequence>();
}

void CommandRouter::SetKeys(int id, const QList<QKeySequence> &keys)
{
    if (!m_Actions.contains(id))
        return;
    QList<QKeySequence> unique;
    for (const QKeySequence &key : keys) {
        if (!key.isEmpty() && !unique.contains(key))
            unique.append(key);
    }
    for (const QKeySequence &key : unique) {
        const int holder = CommandForKey(key);
        if (holder != 0 && holder != id) {
            m_Keys[holder].removeAll(key);
            ApplyKeys(holder);
        }
    }
    m_Keys[id] = unique;
    ApplyKeys(id);
    emit keysChanged();
}

void CommandRouter::ResetKeys()
{
    for (int id : m_Ids) {
        m_Keys[id] = DefaultKeys(id);
        ApplyKeys(id);
    }
    emit keysChanged();
}

int CommandRouter::CommandForKey(const QKeySequence &key) const
{
    for (int id : m_Ids) {
        if (m_Keys.value(id).contains(key))
            return id;
    }
    return 0;
}

void CommandRouter::SaveKeys(QSettings &settings) const
{
    settings.remove(kKeysGroup);
    settings.beginGroup(kKeysGroup);
    for (int id : m_Ids) {
        const QList<QKeySequence> keys = m_Keys.value(id);
        if (keys == DefaultKeys(id))
            continue;
        QStringList texts;
        for (const QKeySequence &key : keys)
            texts << key.toString(QKeySequence::PortableText);
        // An empty list is a command whose keys were all taken away.
        settings.setValue(QString::number(id), texts.isEmpty() ? QStringList{QString()} : texts);
    }
    settings.endGroup();
}

void CommandRouter::RestoreKeys(QSettings &settings)
{
    settings.beginGroup(kKeysGroup);
    const QStringList ids = settings.childKeys();
    QHash<int, QList<QKeySequence>> stored;
    for (const QString &idText : ids) {
        bool ok = false;
        const int id = idText.toInt(&ok);
        if (!ok || !m_Actions.contains(id))
            continue;
        QList<QKeySequence> keys;
        for (const QString &text : settings.value(idText).toStringList()) {
            const QKeySequence key = QKeySequence::fromString(text, QKeySequence::PortableText);
            if (!key.isEmpty())
                keys.append(key);
        }
        stored.insert(id, keys);
    }
    settings.endGroup();
    // Commands whose keys were cleared first, so that rebinding a key to another command does
    // not depend on the order the settings list them in.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        m_Keys[it.key()].clear();
        ApplyKeys(it.key());
    }
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        SetKeys(it.key(), it.value());
}

void CommandRouter::ApplyKeys(int id)
{
    QAction *action = m_Actions.value(id);
    if (!action)
        return;
    const QList<QKeySequence> keys = m_Keys.value(id);
    action->setShortcuts(keys);
    const CommandInfo *info = FindCommand(id);
    if (!info || info->menuText.isEmpty())
        return;
    // The hint names the keys bound now, not the table's text: the table's hints promise some
    // keys that belong to other commands.
    action->setText(MenuTextWithHint(info->menuText, KeysText(keys)));
}

CommandTarget *CommandRouter::ViewOf(QWidget *widget) const
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == m_pFrameWidget)
            return nullptr;
        auto *target = dynamic_cast<CommandTarget *>(w);
        if (target && target != m_pFrame && target != m_pDocument && target != m_pApplication)
            return target;
    }
    return nullptr;
}

CommandTarget *CommandRouter::FocusedView() const
{
    return ViewOf(QApplication::focusWidget());
}

CommandTarget *CommandRouter::ActiveView() const
{
    if (CommandTarget *focused = FocusedView())
        return focused;
    return m_pActiveView ? ViewOf(m_pActiveView) : nullptr;
}

void CommandRouter::SetActiveView(QWidget *view)
{
    if (ViewOf(view))
        m_pActiveView = view;
}

void CommandRouter::OnFocusChanged(QWidget *, QWidget *now)
{
    // A click in another pane leaves the last view in charge, so the stage keys keep working.
    if (ViewOf(now))
        m_pActiveView = now;
    ScheduleUpdate();
}

QList<CommandTarget *> CommandRouter::Chain(CommandTarget *first) const
{
    QList<CommandTarget *> chain;
    const auto add = [&chain](CommandTarget *target) {
        if (target && !chain.contains(target))
            chain.append(target);
    };
    add(first);
    add(ActiveView());
    add(m_pDocument);
    add(m_pFrame);
    add(m_pApplication);
    return chain;
}

CommandUI CommandRouter::QueryState(int id, CommandTarget *first) const
{
    CommandUI ui(id);
    const QList<CommandTarget *> chain = Chain(first);
    // The first update handler along the route decides, as with the original command maps;
    // without one, the command is enabled when some target handles it.
    for (CommandTarget *target : chain) {
        if (target->OnUpdateCommand(ui))
            return ui;
    }
    ui.m_bEnabled = false;
    for (CommandTarget *target : chain) {
        if (target->HandlesCommand(id)) {
            ui.m_bEnabled = true;
            break;
        }
    }
    return ui;
}

bool CommandRouter::Execute(int id)
{
    return ExecuteFrom(nullptr, id);
}

bool CommandRouter::ExecuteFrom(CommandTarget *first, int id)
{
    bool ran = false;
    if (QueryState(id, first).m_bEnabled) {
        for (CommandTarget *target : Chain(first)) {
            if (target->OnCommand(id)) {
                ran = true;
                break;
            }
        }
    }
    // A checkable action toggled itself when it was triggered; the update handler has the
    // last word on what it shows.
    UpdateAction(id);
    return ran;
}

void CommandRouter::UpdateFromState(QAction *action, const CommandUI &ui)
{
    if (action->isEnabled() != ui.m_bEnabled)
        action->setEnabled(ui.m_bEnabled);
    if (action->isCheckable() && action->isChecked() != ui.m_bChecked)
        action->setChecked(ui.m_bChecked);
}

void CommandRouter::UpdateAction(int id)
{
    if (QAction *action = m_Actions.value(id))
        UpdateFromState(action, QueryState(id));
}

void CommandRouter::UpdateAll()
{
    m_bUpdateQueued = false;
    for (int id : m_Ids)
        UpdateAction(id);
}

void CommandRouter::ScheduleUpdate()
{
    if (m_bUpdateQueued)
        return;
    m_bUpdateQueued = true;
    QTimer::singleShot(0, this, &CommandRouter::UpdateAll);
}

void CommandRouter::WatchMenu(QMenu *menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction *action : menu->actions()) {
            const int id = CommandIdOf(action);
            if (id != 0 && m_Actions.value(id) == action)
                UpdateAction(id);
        }
    });
}

void CommandRouter::FillMenu(QMenu *menu, const QList<MenuEntry> &entries)
{
    for (const MenuEntry &entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuEntry::Kind::Popup: {
            QMenu *sub = menu->addMenu(entry.text);
            FillMenu(sub, entry.items);
            break;
        }
        case MenuEntry::Kind::Command:
            if (QAction *action = m_Actions.value(entry.id))
                menu->addAction(action);
            break;
        }
    }
    WatchMenu(menu);
}

bool CommandRouter::IsTextEntry(const QWidget *widget)
{
    if (!widget)
        return false;
    if (auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    return false;
}

namespace {

QAbstractSpinBox *TimeFieldOf(QObject *watched)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return nullptr;
    if (qobject_cast<QDateTimeEdit *>(widget))
        return static_cast<QAbstractSpinBox *>(widget);
    return qobject_cast<QDateTimeEdit *>(widget->parentWidget());
}

// What a time field edits: its digits and its cursor. Everything else, Up and Down included
// (its spin buttons step it), is a stage key.
bool IsTimeFieldKey(const QKeyEvent *key)
{
    const Qt::KeyboardModifiers others =
        key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (others != Qt::NoModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Colon:
        return true;
    default:
        return key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9;
    }
}

bool IsFinishKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
           key->key() == Qt::Key_Escape;
}

bool IsItemView(QObject *watched)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    return widget && (qobject_cast<QAbstractItemView *>(widget) ||
                      qobject_cast<QAbstractItemView *>(widget->parentWidget()));
}

} // namespace

bool CommandRouter::FilterTimeFieldKey(QWidget *field, QKeyEvent *key)
{
    if (key->type() == QEvent::ShortcutOverride) {
        // Accepted: the field gets the key press; otherwise the shortcuts see it first.
        if (IsTimeFieldKey(key) || IsFinishKey(key)) {
            key->accept();
            return true;
        }
        // Not accepted, and kept from the field, which would claim every printable key.
        key->ignore();
        return true;
    }
    if (key->type() == QEvent::KeyPress && IsFinishKey(key)) {
        // Enter and Esc end the edit and hand the keys back to the playlist.
        static_cast<QAbstractSpinBox *>(field)->interpretText();
        if (auto *frame = qobject_cast<QMainWindow *>(m_pFrameWidget.data())) {
            if (QWidget *view = frame->centralWidget())
                view->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }
    return false;
}

bool CommandRouter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    auto *widget = qobject_cast<QWidget *>(watched);
    const bool inFrame = widget && m_pFrameWidget && widget->window() == m_pFrameWidget;

    if (QAbstractSpinBox *field = TimeFieldOf(watched); field && inFrame && !field->isReadOnly())
        return FilterTimeFieldKey(field, key);

    if (type == QEvent::ShortcutOverride) {
        const Qt::KeyboardModifiers others =
            key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        // The event goes to the focus widget; a spin box's line edit counts as the spin box.
        const bool typing =
            IsTextEntry(widget) ||
            (widget && IsTextEntry(qobject_cast<QAbstractSpinBox *>(widget->parentWidget())));
        if (others == Qt::NoModifier && typing) {
            // Accepted: the key stays a key press for the field, no shortcut sees it.
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

    // A key press that gets here passed the shortcuts: its command, if it has one, is
    // disabled. It must not act as the list's type-to-find or its cursor keys instead.
    if (inFrame && IsItemView(watched)) {
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool plain = (mods & ~Qt::ShiftModifier) == Qt::NoModifier;
        if (plain && CommandForKey(QKeySequence(QKeyCombination(mods, Qt::Key(key->key())))) != 0)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

QMenu *BuildContextMenu(int menuId, QWidget *parent, CommandTarget *first)
{
    const QList<MenuEntry> &entries = ContextMenu(menuId);
    if (!g_pCommandRouter || entries.isEmpty())
        return nullptr;
    CommandRouter *router = g_pCommandRouter;
    auto *menu = new QMenu(parent);
    // Own actions, so that the states shown and the route taken start at `first`.
    std::function<void(QMenu *, const QList<MenuEntry> &)> fill =
        [&fill, router, first](QMenu *into, const QList<MenuEntry> &items) {
            for (const MenuEntry &entry : items) {
                if (entry.kind == MenuEntry::Kind::Separator) {
                    into->addSeparator();
                } else if (entry.kind == MenuEntry::Kind::Popup) {
                    fill(into->addMenu(entry.text), entry.items);
                } else if (QAction *shared = router->Action(entry.id)) {
                    auto *action = into->addAction(shared->icon(), shared->text());
                    action->setStatusTip(shared->statusTip());
                    action->setCheckable(shared->isCheckable());
                    SetCommandId(action, entry.id);
                    const int id = entry.id;
                    QObject::connect(action, &QAction::triggered, router,
                                     [router, first, id] { router->ExecuteFrom(first, id); });
                }
            }
            QObject::connect(into, &QMenu::aboutToShow, router, [router, first, into] {
                for (QAction *action : into->actions()) {
                    if (const int id = CommandIdOf(action)) {
                        const CommandUI ui = router->QueryState(id, first);
                        action->setEnabled(ui.m_bEnabled);
                        if (action->isCheckable())
                            action->setChecked(ui.m_bChecked);
                        if (QAction *shared = router->Action(id))
                            action->setText(shared->text());
                    }
                }
            });
        };
    fill(menu, entries);
    return menu;
}
