/*
 * Builds the page once in its constructor and then keeps it in step with the MIDI control by
 * signals. The selected command drives the message list and the buttons; Learn and Remove change
 * the control or its bindings, and the resulting signals redraw the page, so the handlers do not
 * touch the lists themselves. Without a usable MIDI input the constructor stops after the status
 * line and connects nothing.
 */
#include "remote/TCMidiPage.h"

#include "commands/CommandRouter.h"
#include "commands/CommandTree.h"
#include "remote/TCMidiControl.h"
#include "res/CommandTable.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Holds a binding's key on its list row, from which OnRemove rebuilds the binding.
constexpr int kIdRole = Qt::UserRole;

// An id that is not in the command table is shown as its number, so a message still names
// something.
QString CommandLabel(int id)
{
    const CommandInfo *info = FindCommand(id);
    return info ? info->label() : QString::number(id);
}

// Two bindings become one cell with "; " between them; a command without bindings gets an empty
// cell.
QString BindingsText(const QList<MidiBinding> &bindings)
{
    QStringList texts;
    for (const MidiBinding &b : bindings)
        texts << b.Text();
    return texts.join(QStringLiteral("; "));
}

} // namespace

TCMidiPage::TCMidiPage(TCMidiControl *control, CommandRouter *router, QWidget *parent)
    : QWidget(parent), m_pControl(control), m_pRouter(router)
{
    setObjectName(QStringLiteral("midiPage"));
    m_ctlStatus = new QLabel(this);
    m_ctlStatus->setObjectName(QStringLiteral("midiStatus"));
    m_ctlStatus->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_ctlStatus);

    // Returning here leaves the pointers to the other widgets null. The private handlers use them
    // without a test, because nothing is connected to call them in that case.
    if (!m_pControl || !m_pControl->Input().IsAvailable()) {
        m_ctlStatus->setText(
            QStringLiteral("No MIDI system was found: no JACK server is running and this "
                           "computer has no ALSA sequencer. Start one and restart Gigdeck to use "
                           "pedals and controllers; everything else works without it."));
        layout->addStretch();
        return;
    }

    m_ctlSource = new QComboBox(this);
    m_ctlSource->setObjectName(QStringLiteral("midiSource"));
    auto *sourceLabel = new QLabel(QStringLiteral("Listen &to:"), this);
    sourceLabel->setBuddy(m_ctlSource);
    auto *sourceRow = new QHBoxLayout;
    sourceRow->addWidget(sourceLabel);
    sourceRow->addWidget(m_ctlSource, 1);
    layout->addLayout(sourceRow);

    m_ctlCommands = new QTreeWidget(this);
    m_ctlCommands->setObjectName(QStringLiteral("midiCommands"));
    m_ctlCommands->setColumnCount(2);
    m_ctlCommands->setHeaderLabels({QStringLiteral("Command"), QStringLiteral("MIDI")});
    m_ctlCommands->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_ctlCommands->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // A stretched last section would override ResizeToContents on the MIDI column and take the
    // room meant for the command names.
    m_ctlCommands->header()->setStretchLastSection(false);
    m_ctlCommands->setUniformRowHeights(true);

    m_ctlBindings = new QListWidget(this);
    m_ctlBindings->setObjectName(QStringLiteral("midiBindings"));
    // Room for five lines of text plus the frame at top and bottom: a line height of 16 and a
    // frame of 1 give 82 pixels.
    m_ctlBindings->setMaximumHeight(m_ctlBindings->fontMetrics().height() * 5 +
                                    2 * m_ctlBindings->frameWidth());
    m_ctlLearn = new QPushButton(QStringLiteral("L&earn"), this);
    m_ctlLearn->setObjectName(QStringLiteral("midiLearn"));
    m_ctlLearn->setToolTip(QStringLiteral("Bind the next pedal, key or controller you press"));
    m_ctlRemove = new QPushButton(QStringLiteral("Re&move"), this);
    m_ctlRemove->setObjectName(QStringLiteral("midiRemove"));
    m_ctlMessage = new QLabel(this);
    m_ctlMessage->setObjectName(QStringLiteral("midiMessage"));
    m_ctlMessage->setWordWrap(true);
    // In a dialog, push buttons are auto-default, so Enter could otherwise start a learn or remove
    // a binding.
    for (QPushButton *button : {m_ctlLearn, m_ctlRemove})
        button->setAutoDefault(false);

    auto *commandsLabel = new QLabel(QStringLiteral("&Commands:"), this);
    commandsLabel->setBuddy(m_ctlCommands);
    auto *currentLabel = new QLabel(QStringLiteral("Current &messages:"), this);
    currentLabel->setBuddy(m_ctlBindings);

    auto *left = new QVBoxLayout;
    left->addWidget(commandsLabel);
    left->addWidget(m_ctlCommands);
    auto *right = new QVBoxLayout;
    right->addWidget(currentLabel);
    right->addWidget(m_ctlBindings);
    right->addWidget(m_ctlRemove);
    right->addSpacing(8);
    right->addWidget(m_ctlLearn);
    right->addWidget(m_ctlMessage);
    right->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    layout->addLayout(columns, 1);

    connect(m_ctlCommands, &QTreeWidget::currentItemChanged, this,
            &TCMidiPage::ShowSelectedCommand);
    // Also runs when the list is cleared and the current row becomes -1, which disables Remove.
    connect(m_ctlBindings, &QListWidget::currentRowChanged, this,
            [this] { m_ctlRemove->setEnabled(m_ctlBindings->currentItem() != nullptr); });
    connect(m_ctlLearn, &QPushButton::clicked, this, &TCMidiPage::Learn);
    connect(m_ctlRemove, &QPushButton::clicked, this, &TCMidiPage::OnRemove);
    // activated comes from the user's choice and not from setCurrentIndex, so FillSources can
    // rebuild the box without writing a source back.
    connect(m_ctlSource, &QComboBox::activated, this, [this](int index) {
        // The item data is the plain source name; the shown text may carry the "not plugged in"
        // suffix.
        m_pControl->Bindings().SetChosenSource(m_ctlSource->itemData(index).toString());
        // Drops the row of an absent source once another has been chosen.
        FillSources();
    });
    connect(m_pControl, &TCMidiControl::learned, this, &TCMidiPage::OnLearned);
    connect(&m_pControl->Bindings(), &MidiBindings::bindingsChanged, this, [this] {
        RefreshBindingColumn();
        ShowSelectedCommand();
    });
    connect(&m_pControl->Input(), &MidiInput::sourcesChanged, this, &TCMidiPage::FillSources);

    // Filling comes last because it can change the current command and so call
    // ShowSelectedCommand, which needs the widgets above. The explicit call at the end sets the
    // buttons even when filling selected nothing.
    FillSources();
    FillCommandTree();
    ShowSelectedCommand();
}

TCMidiPage::~TCMidiPage()
{
    // A learn left open with the dialog would bind the next press behind the user's back.
    if (m_pControl && m_pControl->LearningCommand() != 0)
        m_pControl->StopLearning();
}

// Rebuilds the source box and the status line together, from what the input reports now and the
// source stored in the bindings.
void TCMidiPage::FillSources()
{
    MidiInput &input = m_pControl->Input();
    const QString chosen = m_pControl->Bindings().ChosenSource();
    const QStringList present = input.Sources();

    m_ctlSource->clear();
    m_ctlSource->addItem(QStringLiteral("All sources"), QString());
    for (const QString &source : present)
        m_ctlSource->addItem(source, source);
    // A chosen source that is unplugged keeps a row, so the choice stays visible. With "Pedal"
    // chosen and only "Keys" present, the rows are "All sources", "Keys" and "Pedal (not plugged
    // in)", and index 2 is selected.
    if (!chosen.isEmpty() && !present.contains(chosen))
        m_ctlSource->addItem(QStringLiteral("%1 (not plugged in)").arg(chosen), chosen);
    // findData gives -1 for no match, which would leave the box blank; the first row is taken
    // instead.
    m_ctlSource->setCurrentIndex(std::max(0, m_ctlSource->findData(chosen)));

    const QStringList connected = input.ConnectedSources();
    QString text = QStringLiteral("Input port \"%1\" on %2. ")
                       .arg(QLatin1String(MidiInput::kPortName), input.SystemName());
    if (!input.IsRunning())
        text += QStringLiteral("The JACK server has stopped; Gigdeck connects again as soon as "
                               "it is back.");
    else
        text += connected.isEmpty()
                    ? QStringLiteral("No source is connected yet; new ones are found as they are "
                                     "plugged in.")
                    : QStringLiteral("Listening to: %1.").arg(connected.join(QStringLiteral(", ")));
    m_ctlStatus->setText(text);
}

// Without a router the tree stays empty.
void TCMidiPage::FillCommandTree()
{
    m_ctlCommands->clear();
    if (!m_pRouter)
        return;
    CommandTree::Fill(m_ctlCommands, *m_pRouter, BindingsTextOf());
}

void TCMidiPage::RefreshBindingColumn()
{
    CommandTree::RefreshBindings(m_ctlCommands, BindingsTextOf());
}

// The returned function captures the page, so it must not outlive it, and it reads the bindings
// anew at each call. It needs no null test on the control, since the tree is filled and refreshed
// only after the constructor has found one.
CommandTree::BindingText TCMidiPage::BindingsTextOf() const
{
    return [this](int id) { return BindingsText(m_pControl->Bindings().BindingsOf(id)); };
}

int TCMidiPage::SelectedCommand() const
{
    return CommandTree::Selected(m_ctlCommands);
}

void TCMidiPage::SelectCommand(int id)
{
    CommandTree::Select(m_ctlCommands, id);
}

// The message label does not exist when no MIDI system was found; the status label is created in
// either case.
QString TCMidiPage::MessageText() const
{
    return m_ctlMessage ? m_ctlMessage->text() : QString();
}

QString TCMidiPage::StatusText() const
{
    return m_ctlStatus->text();
}

// Runs on a change of selection and on a change of bindings, so it rebuilds the list from the
// bindings each time.
void TCMidiPage::ShowSelectedCommand()
{
    const int id = SelectedCommand();
    m_ctlBindings->clear();
    for (const MidiBinding &b : m_pControl->Bindings().BindingsOf(id)) {
        auto *item = new QListWidgetItem(b.Text(), m_ctlBindings);
        item->setData(kIdRole, b.Key());
    }
    // The rebuilt list has no current row yet; picking one enables Remove again.
    m_ctlRemove->setEnabled(false);
    m_ctlLearn->setEnabled(id != 0);
    // Picking another command ends a learn that was waiting.
    if (m_pControl->LearningCommand() != 0 && m_pControl->LearningCommand() != id) {
        // The prompt goes with the learn, as it names the command that was left. A redraw for the
        // same command keeps both.
        m_pControl->StopLearning();
        m_ctlMessage->clear();
    }
}

void TCMidiPage::Learn()
{
    const int id = SelectedCommand();
    if (!m_pControl || id == 0)
        return;
    // Replaces a learn already waiting, since the control holds one id at a time. The next press
    // then comes back through OnLearned.
    m_pControl->StartLearning(id);
    m_ctlMessage->setText(
        QStringLiteral("Press the pedal, key or controller for \"%1\"...").arg(CommandLabel(id)));
}

// The control has already ended the learn when this runs, so after a refusal the user must press
// Learn again.
void TCMidiPage::OnLearned(int id, const MidiBinding &binding, int holder)
{
    if (holder != 0) {
        m_ctlMessage->setText(QStringLiteral("%1 is already assigned to \"%2\". Remove it there "
                                             "first.")
                                  .arg(binding.Text(), CommandLabel(holder)));
        return;
    }
    m_ctlMessage->setText(
        QStringLiteral("%1 now runs \"%2\".").arg(binding.Text(), CommandLabel(id)));
}

void TCMidiPage::OnRemove()
{
    const QListWidgetItem *item = m_ctlBindings->currentItem();
    if (!item)
        return;
    // The list shows the selected command's bindings, so the row and SelectedCommand belong
    // together. A key that does not parse removes nothing.
    if (const std::optional<MidiBinding> b = MidiBinding::FromKey(item->data(kIdRole).toString()))
        m_pControl->Bindings().Remove(SelectedCommand(), *b);
}
