#pragma once

// View > Toolbars > Customize... (35001): four pages.
// - Toolbars: show or hide each toolbar of the main window; Reset puts the bars back where a
//   first run has them (through the callback the frame gives).
// - Keyboard: every command by menu category with its keys. A key can be added to a command
//   or taken from it; a key another command holds is refused, naming that command, so no key
//   is ever silently moved. Reset All returns to the program's own table.
// - Options: small or large toolbar icons, text under the icons.
// - MIDI: pedals and controllers bound to commands (remote/TCMidiPage).
// - Audio Output: the output songs play on (TCAudioOutputPage).
// Changes apply at once through the command router and the frame; the dialog keeps nothing
// itself. SaveCustomisation/LoadCustomisation keep keys and options in the "CommandBars"
// group of the program's settings. UI thread only.

#include "commands/CommandTree.h"

#include <QDialog>
#include <QKeySequence>
#include <functional>

class CommandRouter;
class QButtonGroup;
class QCheckBox;
class QKeySequenceEdit;
class QLabel;
class QListWidget;
class QMainWindow;
class QPushButton;
class QRadioButton;
class QSettings;
class QTreeWidget;
class QTreeWidgetItem;

// How the toolbars draw their buttons. Small icons are the size each toolbar was made with;
// large ones are 8/5 of that (a 20-pixel bar gets 32 pixels).
struct ToolbarLook
{
    bool largeIcons = false;
    bool textUnderIcons = false;

    bool operator==(const ToolbarLook &) const = default;
};

ToolbarLook CurrentToolbarLook(const QMainWindow *frame);
void ApplyToolbarLook(QMainWindow *frame, const ToolbarLook &look);

// Shows every toolbar of the command table and docks them again in the order and on the edges
// a first run gives them. The frame's toolbars are found by their object names
// ("ToolBar<id>"); other toolbars are left alone.
void ResetToolbarLayout(QMainWindow *frame);

class TCCustomizeDialog : public QDialog
{
    Q_OBJECT

public:
    // `frame` and `router` must outlive the dialog; `resetLayout` may be empty (Reset is then
    // unavailable).
    TCCustomizeDialog(QMainWindow *frame, CommandRouter *router, std::function<void()> resetLayout,
                      QWidget *parent = nullptr);

    // Keyboard page operations, also behind its buttons. AssignKey returns false and leaves
    // every binding as it was when the key is empty or held by another command; `why` then
    // says so in the program's words.
    bool AssignKey(int id, const QKeySequence &key, QString *why = nullptr);
    void RemoveKey(int id, const QKeySequence &key);
    // The command picked in the command list; 0 for none or a category row.
    int SelectedCommand() const;
    void SelectCommand(int id);

private:
    QWidget *MakeToolbarsPage();
    QWidget *MakeKeyboardPage();
    QWidget *MakeOptionsPage();

    void FillToolbarList();
    void FillCommandTree();
    void ShowSelectedCommand();
    void RefreshKeyColumn();
    CommandTree::BindingText KeysTextOf() const;
    void OnKeyEdited();
    void OnAssign();
    void OnRemove();
    void OnLookChanged();

    QMainWindow *m_pFrame;
    CommandRouter *m_pRouter;
    std::function<void()> m_ResetLayout;

    QListWidget *m_ctlToolbars = nullptr;
    QTreeWidget *m_ctlCommands = nullptr;
    QLabel *m_ctlDescription = nullptr;
    QListWidget *m_ctlKeys = nullptr;
    QKeySequenceEdit *m_ctlNewKey = nullptr;
    QLabel *m_ctlMessage = nullptr;
    QPushButton *m_ctlAssign = nullptr;
    QPushButton *m_ctlRemove = nullptr;
    QRadioButton *m_ctlSmallIcons = nullptr;
    QRadioButton *m_ctlLargeIcons = nullptr;
    QCheckBox *m_ctlTextUnderIcons = nullptr;
};

// Runs the dialog modally over `frame`. Nothing happens without the command router.
void ShowCustomizeDialog(QMainWindow *frame, std::function<void()> resetLayout);

// The keys that differ from the program's table, the MIDI bindings and the toolbar look, in the
// group "CommandBars" of `settings` (given at its top level). Load ignores what it cannot read.
void SaveCustomisation(QSettings &settings, const QMainWindow *frame, const CommandRouter *router);
void LoadCustomisation(QSettings &settings, QMainWindow *frame, CommandRouter *router);
