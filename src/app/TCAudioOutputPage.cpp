/*
 * Lets the user pick the audio output that songs play on, and applies the choice at once instead
 * of waiting for the dialog to be accepted. Each row carries an output id, with the empty id
 * standing for the system default. A click or a call to Choose ends in OnChosen, which checks that
 * the output still exists, stores its id and name in g_Options and hands the id to the player if
 * there is one. Refresh rebuilds the rows from the connected outputs and marks the stored choice.
 */
#include "app/TCAudioOutputPage.h"

#include "model/TCOptions.h"
#include "platform/AudioOutputs.h"
#include "platform/MediaPlayer.h"
#include "playback/TCWMPPaneContainer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kIdRole = Qt::UserRole;

// Null while there is no player pane; a choice is then only stored in the options.
MediaPlayer *CurrentPlayer()
{
    return g_pPlayerPane ? g_pPlayerPane->Player() : nullptr;
}

} // namespace

TCAudioOutputPage::TCAudioOutputPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AudioOutputPage"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Songs play on:"), this));
    m_ctlOutputs = new QListWidget(this);
    m_ctlOutputs->setObjectName(QStringLiteral("AudioOutputs"));
    layout->addWidget(m_ctlOutputs, 1);
    m_ctlMessage = new QLabel(this);
    m_ctlMessage->setWordWrap(true);
    layout->addWidget(m_ctlMessage);

    auto *buttons = new QHBoxLayout;
    m_ctlTest = new QPushButton(QStringLiteral("&Test"), this);
    m_ctlTest->setToolTip(QStringLiteral("Plays a short tone on the chosen output"));
    m_ctlRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    m_ctlRefresh->setToolTip(QStringLiteral("Lists the outputs again, after plugging one in"));
    buttons->addWidget(m_ctlTest);
    buttons->addWidget(m_ctlRefresh);
    buttons->addStretch();
    layout->addLayout(buttons);

    // Clicking or activating a row chooses it. Moving through the list with the arrow keys does
    // not, and neither does the setCurrentItem call in Refresh, so rebuilding the list never
    // changes the option.
    connect(m_ctlOutputs, &QListWidget::itemClicked, this, &TCAudioOutputPage::OnChosen);
    connect(m_ctlOutputs, &QListWidget::itemActivated, this, &TCAudioOutputPage::OnChosen);
    connect(m_ctlTest, &QPushButton::clicked, this, [this] { TestOutput(); });
    connect(m_ctlRefresh, &QPushButton::clicked, this, &TCAudioOutputPage::Refresh);
    // Comes last because it fills the list and writes to the message label, which must exist by
    // then.
    Refresh();
}

void TCAudioOutputPage::Refresh()
{
    m_ctlOutputs->clear();
    const QString &chosen = g_Options.m_strAudioOutput;
    auto add = [this, &chosen](const QString &text, const QString &id, const QString &tip) {
        auto *item = new QListWidgetItem(text, m_ctlOutputs);
        item->setData(kIdRole, id);
        item->setToolTip(tip);
        if (id == chosen)
            m_ctlOutputs->setCurrentItem(item);
        return item;
    };
    add(QStringLiteral("System default"), QString(),
        QStringLiteral("Whatever output the desktop's sound settings choose"));
    // An empty choice counts as listed from the start, since the system default row was added
    // above.
    bool chosenListed = chosen.isEmpty();
    const QList<AudioOutputs::Output> outputs = AudioOutputs::list();
    for (const AudioOutputs::Output &output : outputs) {
        // Two outputs of the same name (two of one interface) are told apart by their ids.
        const bool twin = std::count_if(outputs.begin(), outputs.end(),
                                        [&](const auto &o) { return o.name == output.name; }) > 1;
        // Two outputs both called "USB Audio" with ids a1 and b2 are shown as "USB Audio (a1)" and
        // "USB Audio (b2)"; a name that occurs once stands alone.
        add(twin ? QStringLiteral("%1 (%2)").arg(output.name, output.id) : output.name, output.id,
            output.id);
        chosenListed = chosenListed || output.id == chosen;
    }
    if (!chosenListed) {
        // An absent output cannot be asked for its name, so the one stored with the choice is
        // used, or the id if none was stored.
        const QString name =
            g_Options.m_strAudioOutputName.isEmpty() ? chosen : g_Options.m_strAudioOutputName;
        QListWidgetItem *missing = add(name + QStringLiteral(" (not connected)"), chosen, chosen);
        // Disabled, so the row shows the stored choice but cannot be picked. The option itself is
        // kept, and a Refresh after the output is plugged in again finds it as a normal row.
        missing->setFlags(missing->flags() & ~Qt::ItemIsEnabled);
        m_ctlMessage->setText(
            QStringLiteral("%1 is not connected: songs play on the system default.").arg(name));
    } else {
        m_ctlMessage->clear();
    }
}

bool TCAudioOutputPage::Choose(const QString &id)
{
    for (int row = 0; row < m_ctlOutputs->count(); ++row) {
        QListWidgetItem *item = m_ctlOutputs->item(row);
        if (item->data(kIdRole).toString() == id && (item->flags() & Qt::ItemIsEnabled)) {
            m_ctlOutputs->setCurrentItem(item);
            OnChosen(item);
            // The answer is read from the options because OnChosen can refuse the output. `item`
            // must not be used here: a refusal rebuilds the list, which deletes its rows.
            return g_Options.m_strAudioOutput == id;
        }
    }
    return false;
}

void TCAudioOutputPage::OnChosen(QListWidgetItem *item)
{
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    // Copied out of the row before a Refresh below can delete it.
    const QString id = item->data(kIdRole).toString();
    const QString name = id.isEmpty() ? QString() : AudioOutputs::nameOf(id);
    // An id without a name is taken as an output unplugged since the list was built; the earlier
    // choice stays in force.
    if (!id.isEmpty() && name.isEmpty()) {
        m_ctlMessage->setText(QStringLiteral("That output has just gone; the list is new."));
        Refresh();
        return;
    }
    g_Options.m_strAudioOutput = id;
    g_Options.m_strAudioOutputName = name;
    if (MediaPlayer *player = CurrentPlayer())
        player->setAudioOutput(id);
    m_ctlMessage->clear();
}

// Plays on the stored choice, which can differ from the highlighted row after moving with the
// arrow keys. The result tells whether the tone started.
bool TCAudioOutputPage::TestOutput()
{
    const bool started =
        AudioOutputs::playTestTone(g_Options.m_strAudioOutput, PlayerSinkDescription());
    m_ctlMessage->setText(started ? QString()
                                  : QStringLiteral("The test tone could not play on this output."));
    return started;
}
