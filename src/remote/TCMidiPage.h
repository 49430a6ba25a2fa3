#pragma once

// The MIDI page of the Customize dialog: every command with its MIDI messages, Learn (the next
// message received is bound to the selected command; one that another command holds is
// refused and that command is named, as on the keyboard page), Remove, and the choice of
// source. Without a MIDI system it says so and offers nothing else. Changes apply at once
// through the MIDI control; the page keeps nothing itself. UI thread only.

#include "commands/CommandTree.h"

#include <QWidget>

class CommandRouter;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class TCMidiControl;
struct MidiBinding;

class TCMidiPage : public QWidget
{
    Q_OBJECT

public:
    // `control` may be null (the program started without one); both must outlive the page.
    TCMidiPage(TCMidiControl *control, CommandRouter *router, QWidget *parent = nullptr);
    ~TCMidiPage() override;

    int SelectedCommand() const;
    void SelectCommand(int id);
    // Learn for the selected command, as the button does.
    void Learn();
    // The message line under the buttons (refusals, learn prompts), and the line at the top
    // (the MIDI system, the sources listened to, or that there is no MIDI system).
    QString MessageText() const;
    QString StatusText() const;

private:
    void FillCommandTree();
    void RefreshBindingColumn();
    CommandTree::BindingText BindingsTextOf() const;
    void ShowSelectedCommand();
    void FillSources();
    void OnLearned(int id, const MidiBinding &binding, int holder);
    void OnRemove();

    TCMidiControl *m_pControl;
    CommandRouter *m_pRouter;
    QLabel *m_ctlStatus = nullptr;
    QComboBox *m_ctlSource = nullptr;
    QTreeWidget *m_ctlCommands = nullptr;
    QListWidget *m_ctlBindings = nullptr;
    QPushButton *m_ctlLearn = nullptr;
    QPushButton *m_ctlRemove = nullptr;
    QLabel *m_ctlMessage = nullptr;
};
