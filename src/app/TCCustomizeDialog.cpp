/*
 * Builds a tabbed dialog whose pages act on the main window's toolbars and on the command router
 * as soon as a control changes, and saves and restores those settings. The Keyboard page sends its
 * edits to the router, and the router's keysChanged signal then brings the key column and the
 * selected command's details up to date. The toolbar look is read back from the toolbars, which
 * carry their original icon size as a dynamic property. The page builders use the frame and router
 * pointers at once, so both are set before the first page is made.
 */
#include "app/TCCustomizeDialog.h"

#include "app/TCAudioOutputPage.h"
#include "commands/CommandRouter.h"
#include "commands/CommandTree.h"
#include "remote/TCMidiControl.h"
#include "remote/TCMidiPage.h"
#include "res/CommandTable.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kGroup = QStringLiteral("CommandBars");
const QString kLargeIconsKey = QStringLiteral("LargeIcons");
const QString kTextUnderIconsKey = QStringLiteral("TextUnderIcons");

// Holds a different value in each list: the toolbar's index in the toolbar list, the key's
// portable text in the key list.
constexpr int kIdRole = Qt::UserRole;

// Direct children only, so a toolbar inside another widget of the frame is not listed. The order
// of this list matters: FillToolbarList stores positions in it and the check boxes look the
// toolbars up by them. A null frame gives an empty list.
QList<QToolBar *> ToolbarsOf(const QMainWindow *frame)
{
    return frame ? frame->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly)
                 : QList<QToolBar *>();
}

// Text for the eye only, in the platform's own notation. Where a key has to be read back, the
// portable form is stored instead.
QString KeyText(const QKeySequence &key)
{
    return key.toString(QKeySequence::NativeText);
}

QString KeysText(const QList<QKeySequence> &keys)
{
    QStringList texts;
    for (const QKeySequence &key : keys)
        texts << KeyText(key);
    return texts.join(QStringLiteral(", "));
}

// A command the table does not know is shown by its number, so a message about a key's holder
// still names something.
QString CommandLabel(int id)
{
    const CommandInfo *info = FindCommand(id);
    return info ? info->label() : QString::number(id);
}

// Kept on the toolbar itself, so the size lives exactly as long as the toolbar and is shared by
// reading and changing the look.
const char *const kSmallIconProperty = "gigdeckSmallIconSize";

// The size a toolbar was made with, remembered the first time the look is read or changed.
QSize SmallIconSize(QToolBar *toolbar)
{
    const QVariant known = toolbar->property(kSmallIconProperty);
    // The first call has to come before the icons are enlarged, or the large size would be
    // remembered as the small one. ApplyToolbarLook keeps to this by asking for the size before it
    // sets a new one.
    if (known.isValid())
        return known.toSize();
    const QSize size = toolbar->iconSize();
    toolbar->setProperty(kSmallIconProperty, size);
    return size;
}

// Only the first key combination counts: the program's keys are single presses.
QKeySequence FirstCombination(const QKeySequence &key)
{
    // "Ctrl+K, Ctrl+C" becomes "Ctrl+K". An empty key stays empty, so callers can go on testing
    // isEmpty().
    return key.isEmpty() ? QKeySequence() : QKeySequence(key[0]);
}

// Takes one key combination and is done with it. The stock edit waits a second for up to three
// more before it reports anything, so the holder of the key and the Assign button would lag
// behind the key press; the program's keys are single presses anyway.
class SingleKeyEdit : public QKeySequenceEdit
{
public:
    using QKeySequenceEdit::QKeySequenceEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The stock handler records the press first; keySequence() then holds what was typed so
        // far.
        QKeySequenceEdit::keyPressEvent(event);
        const QKeySequence typed = keySequence();
        if (typed.isEmpty()) // a modifier on its own
            return;
        const QKeySequence single(typed[0]);
        setKeySequence(single); // ends the recording; the next press starts a new key
        // Emitted by hand because setKeySequence sends no signal when the field already holds that
        // key, which is the case after an ordinary single press.
        emit keySequenceChanged(single);
        emit editingFinished();
    }
};

} // namespace

// Looks at the first toolbar only, which stands for the rest because ApplyToolbarLook gives them
// all the same look. With no frame or no toolbars the default look comes back: small icons, no
// text.
ToolbarLook CurrentToolbarLook(const QMainWindow *frame)
{
    ToolbarLook look;
    const QList<QToolBar *> toolbars = ToolbarsOf(frame);
    if (toolbars.isEmpty())
        return look;
    QToolBar *first = toolbars.first();
    // Compared with the remembered size rather than a fixed one: a bar made with 20 pixels and now
    // showing 32 counts as large.
    look.largeIcons = first->iconSize().height() > SmallIconSize(first).height();
    look.textUnderIcons = first->toolButtonStyle() == Qt::ToolButtonTextUnderIcon;
    return look;
}

void ApplyToolbarLook(QMainWindow *frame, const ToolbarLook &look)
{
    const Qt::ToolButtonStyle style =
        look.textUnderIcons ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly;
    for (QToolBar *toolbar : ToolbarsOf(frame)) {
        const QSize small = SmallIconSize(toolbar);
        // Computed from the remembered size each time, so repeated calls do not add up: 20 becomes
        // 20 * 8 / 5 = 32, and a second call gives 32 again.
        toolbar->setIconSize(look.largeIcons ? small * 8 / 5 : small);
        toolbar->setToolButtonStyle(style);
    }
}

void ResetToolbarLayout(QMainWindow *frame)
{
    if (!frame)
        return;
    // Collected in the order of the command table, together with the edge each bar belongs to; a
    // table entry without a toolbar in the frame is skipped.
    QList<QPair<QToolBar *, Qt::ToolBarArea>> bars;
    for (const ToolbarInfo &info : Toolbars()) {
        if (auto *bar = frame->findChild<QToolBar *>(QStringLiteral("ToolBar%1").arg(info.id),
                                                     Qt::FindDirectChildrenOnly))
            bars.append({bar, info.area});
    }
    // Taken out first, so that adding them back lines them up as on the first start.
    for (const auto &bar : bars)
        frame->removeToolBar(bar.first);
    for (const auto &bar : bars) {
        // Each bar goes to the end of its area, so the table's order becomes the order on screen.
        // removeToolBar has hidden the bars without deleting them, hence the show() that follows.
        frame->addToolBar(bar.second, bar.first);
        bar.first->show();
    }
}

TCCustomizeDialog::TCCustomizeDialog(QMainWindow *frame, CommandRouter *router,
                                     std::function<void()> resetLayout, QWidget *parent)
    : QDialog(parent ? parent : frame), m_pFrame(frame), m_pRouter(router),
      m_ResetLayout(std::move(resetLayout))
{
    setObjectName(QStringLiteral("CustomizeDialog"));
    setWindowTitle(QStringLiteral("Customize"));

    // The page builders below read m_pFrame and m_pRouter and connect to this object. Their pages
    // are made without a parent and belong to the tab widget once addTab has taken them.
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pages"));
    tabs->addTab(MakeToolbarsPage(), QStringLiteral("&Toolbars"));
    tabs->addTab(MakeKeyboardPage(), QStringLiteral("&Keyboard"));
    tabs->addTab(MakeOptionsPage(), QStringLiteral("&Options"));
    tabs->addTab(new TCMidiPage(g_pMidiControl, m_pRouter), QStringLiteral("&MIDI"));
    tabs->addTab(new TCAudioOutputPage(tabs), QStringLiteral("&Audio Output"));

    // No default button: Enter in the key field is a key to record, not "close".
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    for (QAbstractButton *button : buttons->buttons()) {
        if (auto *push = qobject_cast<QPushButton *>(button)) {
            push->setAutoDefault(false);
            push->setDefault(false);
        }
    }
    // The Close button has the reject role, so its click arrives as rejected. It ends the dialog
    // with accept because the changes are already in force and there is nothing to take back.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    resize(720, 480);

    // Connected after the pages exist, because the handler writes to the Keyboard page's widgets.
    // AssignKey and RemoveKey do not refresh the page themselves; they rely on this signal.
    if (m_pRouter)
        connect(m_pRouter, &CommandRouter::keysChanged, this, [this] {
            RefreshKeyColumn();
            ShowSelectedCommand();
        });
}

// Toolbars page ------------------------------------------------------------------------------

QWidget *TCCustomizeDialog::MakeToolbarsPage()
{
    auto *page = new QWidget;
    m_ctlToolbars = new QListWidget(page);
    m_ctlToolbars->setObjectName(QStringLiteral("toolbars"));
    auto *reset = new QPushButton(QStringLiteral("&Reset"), page);
    reset->setObjectName(QStringLiteral("resetToolbars"));
    reset->setAutoDefault(false);
    // An empty callback leaves Reset greyed; the handler below tests it again before the call.
    reset->setEnabled(bool(m_ResetLayout));
    reset->setToolTip(QStringLiteral("Put the toolbars back as they are on the first start"));

    // Fires when a box is ticked or cleared. The toolbars are listed anew and the stored index is
    // checked against that list, so an index beyond its end does nothing.
    connect(m_ctlToolbars, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const QList<QToolBar *> toolbars = ToolbarsOf(m_pFrame);
        const int index = item->data(kIdRole).toInt();
        if (index >= 0 && index < toolbars.size())
            toolbars[index]->setVisible(item->checkState() == Qt::Checked);
    });
    connect(reset, &QPushButton::clicked, this, [this] {
        if (m_ResetLayout)
            m_ResetLayout();
        // The reset can change which bars are shown and how they are ordered, so the boxes and
        // their stored indexes are built again.
        FillToolbarList();
    });

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(reset);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(page);
    auto *list = new QVBoxLayout;
    list->addWidget(new QLabel(QStringLiteral("Toolb&ars:"), page));
    list->addWidget(m_ctlToolbars);
    // The label was added first and is therefore item 0 of the layout. As its buddy, the list gets
    // the focus from the label's Alt key.
    static_cast<QLabel *>(list->itemAt(0)->widget())->setBuddy(m_ctlToolbars);
    layout->addLayout(list, 1);
    layout->addLayout(buttons);
    FillToolbarList();
    return page;
}

// Rebuilds the list from the frame's present toolbars; called when the page is made and after a
// reset.
void TCCustomizeDialog::FillToolbarList()
{
    // Without the blocker, setting each check state would run the itemChanged handler and show or
    // hide toolbars while the list is only being filled.
    const QSignalBlocker blocker(m_ctlToolbars);
    m_ctlToolbars->clear();
    const QList<QToolBar *> toolbars = ToolbarsOf(m_pFrame);
    for (int i = 0; i < toolbars.size(); ++i) {
        auto *item = new QListWidgetItem(toolbars[i]->windowTitle(), m_ctlToolbars);
        item->setData(kIdRole, i);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // isHidden, not isVisible: the frame itself may not be on screen yet.
        item->setCheckState(toolbars[i]->isHidden() ? Qt::Unchecked : Qt::Checked);
    }
}

// Keyboard page ------------------------------------------------------------------------------

QWidget *TCCustomizeDialog::MakeKeyboardPage()
{
    auto *page = new QWidget;
    m_ctlCommands = new QTreeWidget(page);
    m_ctlCommands->setObjectName(QStringLiteral("commands"));
    m_ctlCommands->setColumnCount(2);
    m_ctlCommands->setHeaderLabels({QStringLiteral("Command"), QStringLiteral("Keys")});
    m_ctlCommands->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_ctlCommands->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // The last section would otherwise stretch too and take room from the command column, which is
    // meant to get whatever the keys leave over.
    m_ctlCommands->header()->setStretchLastSection(false);
    m_ctlCommands->setUniformRowHeights(true);

    m_ctlDescription = new QLabel(page);
    m_ctlDescription->setObjectName(QStringLiteral("description"));
    m_ctlDescription->setWordWrap(true);
    m_ctlDescription->setTextFormat(Qt::RichText);
    m_ctlKeys = new QListWidget(page);
    m_ctlKeys->setObjectName(QStringLiteral("keys"));
    // A command has a key or two; a short list leaves the key field next to it.
    m_ctlKeys->setMaximumHeight(m_ctlKeys->fontMetrics().height() * 5 +
                                2 * m_ctlKeys->frameWidth());
    m_ctlNewKey = new SingleKeyEdit(page);
    m_ctlNewKey->setObjectName(QStringLiteral("newKey"));
    m_ctlNewKey->setClearButtonEnabled(true);
    m_ctlMessage = new QLabel(page);
    m_ctlMessage->setObjectName(QStringLiteral("message"));
    m_ctlMessage->setWordWrap(true);
    m_ctlAssign = new QPushButton(QStringLiteral("&Assign"), page);
    m_ctlAssign->setObjectName(QStringLiteral("assign"));
    m_ctlRemove = new QPushButton(QStringLiteral("&Remove"), page);
    m_ctlRemove->setObjectName(QStringLiteral("remove"));
    auto *resetAll = new QPushButton(QStringLiteral("Reset A&ll"), page);
    resetAll->setObjectName(QStringLiteral("resetKeys"));
    resetAll->setToolTip(QStringLiteral("Give every command the keys it has on the first start"));
    for (QPushButton *button : {m_ctlAssign, m_ctlRemove, resetAll})
        button->setAutoDefault(false);

    auto *keyLabel = new QLabel(QStringLiteral("Press &new shortcut key:"), page);
    keyLabel->setBuddy(m_ctlNewKey);
    auto *currentLabel = new QLabel(QStringLiteral("C&urrent keys:"), page);
    currentLabel->setBuddy(m_ctlKeys);
    auto *commandsLabel = new QLabel(QStringLiteral("&Commands:"), page);
    commandsLabel->setBuddy(m_ctlCommands);

    auto *left = new QVBoxLayout;
    left->addWidget(commandsLabel);
    left->addWidget(m_ctlCommands);
    auto *right = new QVBoxLayout;
    right->addWidget(m_ctlDescription);
    right->addWidget(currentLabel);
    right->addWidget(m_ctlKeys);
    right->addWidget(m_ctlRemove);
    right->addSpacing(8);
    right->addWidget(keyLabel);
    right->addWidget(m_ctlNewKey);
    right->addWidget(m_ctlMessage);
    right->addWidget(m_ctlAssign);
    right->addStretch();
    right->addWidget(resetAll);
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);

    connect(m_ctlCommands, &QTreeWidget::currentItemChanged, this,
            &TCCustomizeDialog::ShowSelectedCommand);
    // Clearing the key list leaves no current item, so Remove is switched off along with it.
    connect(m_ctlKeys, &QListWidget::currentRowChanged, this,
            [this] { m_ctlRemove->setEnabled(m_ctlKeys->currentItem() != nullptr); });
    // The handler runs for a typed key, for the clear button and for the clear() after a
    // successful assignment.
    connect(m_ctlNewKey, &QKeySequenceEdit::keySequenceChanged, this,
            &TCCustomizeDialog::OnKeyEdited);
    connect(m_ctlAssign, &QPushButton::clicked, this, &TCCustomizeDialog::OnAssign);
    connect(m_ctlRemove, &QPushButton::clicked, this, &TCCustomizeDialog::OnRemove);
    connect(resetAll, &QPushButton::clicked, this, [this] {
        if (m_pRouter)
            m_pRouter->ResetKeys();
        m_ctlMessage->clear();
    });

    // Both calls need the widgets made above. The second sets the starting state: with no command
    // selected the description is empty and both Assign and Remove are off.
    FillCommandTree();
    ShowSelectedCommand();
    return page;
}

void TCCustomizeDialog::FillCommandTree()
{
    m_ctlCommands->clear();
    if (!m_pRouter)
        return;
    CommandTree::Fill(m_ctlCommands, *m_pRouter, KeysTextOf());
}

// Rewrites only the key texts of the rows that are there, without filling the tree again.
void TCCustomizeDialog::RefreshKeyColumn()
{
    if (!m_pRouter)
        return;
    CommandTree::RefreshBindings(m_ctlCommands, KeysTextOf());
}

// The returned function reads the router without a null check and holds this dialog's pointer.
// Callers test m_pRouter first and use the function while the dialog lives.
CommandTree::BindingText TCCustomizeDialog::KeysTextOf() const
{
    return [this](int id) { return KeysText(m_pRouter->Keys(id)); };
}

int TCCustomizeDialog::SelectedCommand() const
{
    return CommandTree::Selected(m_ctlCommands);
}

void TCCustomizeDialog::SelectCommand(int id)
{
    CommandTree::Select(m_ctlCommands, id);
}

// Shows the description and keys of the selected command. With none selected, or a category row,
// the id is 0 and both are emptied. It runs when the selection changes and again when the router
// reports changed keys.
void TCCustomizeDialog::ShowSelectedCommand()
{
    const int id = SelectedCommand();
    const CommandInfo *info = FindCommand(id);
    // The command's name over what it does, as the status bar says it.
    m_ctlDescription->setText(
        info ? QStringLiteral("<b>%1</b><br>%2")
                   .arg(info->label().toHtmlEscaped(), info->statusText.toHtmlEscaped())
             : QString());
    m_ctlKeys->clear();
    if (id != 0 && m_pRouter) {
        for (const QKeySequence &key : m_pRouter->Keys(id)) {
            auto *item = new QListWidgetItem(KeyText(key), m_ctlKeys);
            // OnRemove turns this text back into a key; the visible text depends on the platform
            // and is not meant for that.
            item->setData(kIdRole, key.toString(QKeySequence::PortableText));
        }
    }
    m_ctlRemove->setEnabled(false);
    // A key may still stand in the new-key field from before; its Assign button and holder message
    // have to match the command now selected.
    OnKeyEdited();
}

// Brings the holder message and the Assign button in line with the key in the field. It only
// informs: Assign stays available for a key that is taken, and AssignKey then refuses it.
void TCCustomizeDialog::OnKeyEdited()
{
    const QKeySequence typed = m_ctlNewKey->keySequence();
    const QKeySequence key = FirstCombination(typed);
    if (key != typed) {
        // Stop recording after one combination; the edit would otherwise take up to four.
        const QSignalBlocker blocker(m_ctlNewKey);
        m_ctlNewKey->setKeySequence(key);
    }
    // 0 means that no command holds the key, or that there is no router or no key to ask about.
    const int holder = m_pRouter && !key.isEmpty() ? m_pRouter->CommandForKey(key) : 0;
    m_ctlMessage->setText(
        holder ? QStringLiteral("Currently assigned to: %1").arg(CommandLabel(holder)) : QString());
    m_ctlAssign->setEnabled(SelectedCommand() != 0 && !key.isEmpty());
}

// Checks in order: something to assign, then who holds the key. Only a free key reaches SetKeys,
// so a refusal changes nothing.
bool TCCustomizeDialog::AssignKey(int id, const QKeySequence &key, QString *why)
{
    const QKeySequence single = FirstCombination(key);
    if (!m_pRouter || !m_pRouter->Action(id) || single.isEmpty()) {
        if (why)
            *why = QStringLiteral("Choose a command and press the key to give it.");
        return false;
    }
    const int holder = m_pRouter->CommandForKey(single);
    // The command already has this key. That counts as success, and adding it again would list it
    // twice.
    if (holder == id)
        return true;
    if (holder != 0) {
        if (why)
            *why = QStringLiteral("%1 is already assigned to \"%2\". Remove it there first.")
                       .arg(KeyText(single), CommandLabel(holder));
        return false;
    }
    // The new key goes behind the present ones; those stay valid.
    m_pRouter->SetKeys(id, m_pRouter->Keys(id) << single);
    return true;
}

void TCCustomizeDialog::RemoveKey(int id, const QKeySequence &key)
{
    if (!m_pRouter)
        return;
    QList<QKeySequence> keys = m_pRouter->Keys(id);
    // The router is told only when a key was really taken out, so an unknown key causes no change.
    if (keys.removeAll(key) > 0)
        m_pRouter->SetKeys(id, keys);
}

void TCCustomizeDialog::OnAssign()
{
    QString why;
    if (AssignKey(SelectedCommand(), m_ctlNewKey->keySequence(), &why)) {
        // Emptying the field runs OnKeyEdited, which switches Assign off. The message is cleared
        // last because the assignment itself may have refreshed it with the key's new holder.
        // After a refusal the key stays in the field, with the reason below it.
        m_ctlNewKey->clear();
        m_ctlMessage->clear();
    } else {
        m_ctlMessage->setText(why);
    }
}

void TCCustomizeDialog::OnRemove()
{
    const QListWidgetItem *item = m_ctlKeys->currentItem();
    if (!item)
        return;
    // The key is built from the item's data before RemoveKey runs. The change can rebuild the list
    // and delete the item, so it must not be used after this call.
    RemoveKey(SelectedCommand(),
              QKeySequence::fromString(item->data(kIdRole).toString(), QKeySequence::PortableText));
}

// Options page -------------------------------------------------------------------------------

QWidget *TCCustomizeDialog::MakeOptionsPage()
{
    auto *page = new QWidget;
    auto *icons = new QGroupBox(QStringLiteral("Toolbar buttons"), page);
    m_ctlSmallIcons = new QRadioButton(QStringLiteral("&Small icons"), icons);
    m_ctlSmallIcons->setObjectName(QStringLiteral("smallIcons"));
    m_ctlLargeIcons = new QRadioButton(QStringLiteral("&Large icons"), icons);
    m_ctlLargeIcons->setObjectName(QStringLiteral("largeIcons"));
    m_ctlTextUnderIcons = new QCheckBox(QStringLiteral("Show &text under icons"), icons);
    m_ctlTextUnderIcons->setObjectName(QStringLiteral("textUnderIcons"));

    // Set before the connections below, so that showing the present look does not apply it again.
    const ToolbarLook look = CurrentToolbarLook(m_pFrame);
    (look.largeIcons ? m_ctlLargeIcons : m_ctlSmallIcons)->setChecked(true);
    m_ctlTextUnderIcons->setChecked(look.textUnderIcons);

    auto *box = new QVBoxLayout(icons);
    box->addWidget(m_ctlSmallIcons);
    box->addWidget(m_ctlLargeIcons);
    box->addWidget(m_ctlTextUnderIcons);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(icons);
    layout->addStretch();

    // The two radio buttons exclude each other, so choosing Small also toggles Large. One
    // connection therefore covers both directions and runs the handler once per change.
    connect(m_ctlLargeIcons, &QRadioButton::toggled, this, &TCCustomizeDialog::OnLookChanged);
    connect(m_ctlTextUnderIcons, &QCheckBox::toggled, this, &TCCustomizeDialog::OnLookChanged);
    return page;
}

// Applies both settings together, since ApplyToolbarLook always sets icon size and button style.
void TCCustomizeDialog::OnLookChanged()
{
    ToolbarLook look;
    look.largeIcons = m_ctlLargeIcons->isChecked();
    look.textUnderIcons = m_ctlTextUnderIcons->isChecked();
    ApplyToolbarLook(m_pFrame, look);
}

// Entry points -------------------------------------------------------------------------------

void ShowCustomizeDialog(QMainWindow *frame, std::function<void()> resetLayout)
{
    if (!g_pCommandRouter)
        return;
    TCCustomizeDialog dialog(frame, g_pCommandRouter, std::move(resetLayout));
    dialog.exec();
}

void SaveCustomisation(QSettings &settings, const QMainWindow *frame, const CommandRouter *router)
{
    // Router, MIDI control and toolbar look write into this one group; endGroup at the end returns
    // the settings to the level the caller handed them over at.
    settings.beginGroup(kGroup);
    if (router)
        router->SaveKeys(settings);
    if (g_pMidiControl)
        g_pMidiControl->Save(settings);
    if (frame) {
        // Taken from the toolbars as they are now, so it is right even if the dialog was never
        // opened.
        const ToolbarLook look = CurrentToolbarLook(frame);
        settings.setValue(kLargeIconsKey, look.largeIcons);
        settings.setValue(kTextUnderIconsKey, look.textUnderIcons);
    }
    settings.endGroup();
}

void LoadCustomisation(QSettings &settings, QMainWindow *frame, CommandRouter *router)
{
    settings.beginGroup(kGroup);
    if (router)
        router->RestoreKeys(settings);
    if (g_pMidiControl)
        g_pMidiControl->Restore(settings);
    // With neither value stored the toolbars are left as made. With only one stored, the other
    // keeps its present state, because the current look supplies the defaults below.
    if (frame && (settings.contains(kLargeIconsKey) || settings.contains(kTextUnderIconsKey))) {
        ToolbarLook look = CurrentToolbarLook(frame);
        look.largeIcons = settings.value(kLargeIconsKey, look.largeIcons).toBool();
        look.textUnderIcons = settings.value(kTextUnderIconsKey, look.textUnderIcons).toBool();
        ApplyToolbarLook(frame, look);
    }
    settings.endGroup();
}
