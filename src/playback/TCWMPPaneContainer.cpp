/*
 * Builds the pane around a media player and keeps one instance in g_pPlayerPane, which later
 * requests merely reparent. A supplied player gets its lost-output listener and its chosen output
 * before the pane takes ownership. A missing output goes unmentioned until
 * ReportMissingAudioOutput sets a shared flag; after that, ApplyAudioOutputOption writes the
 * message itself.
 */
#include "playback/TCWMPPaneContainer.h"

#include "infopane/TCGeneralReportsTab.h"
#include "model/TCOptions.h"
#include "platform/GstMediaPlayer.h"
#include "platform/MediaPlayer.h"
#include "playback/CWMPHost.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <QDockWidget>
#include <QVBoxLayout>

TCWMPPaneContainer *g_pPlayerPane = nullptr;

namespace {

constexpr int kInitialVolume = 100;

// Whether start-up has opened its show, so that a message written now stays in view.
bool &CanTellMissingOutput()
{
    static bool canTell = false;
    return canTell;
}

QString MissingOutputName()
{
    // The stored output value stands in when no readable name was saved with it.
    const QString &name = g_Options.m_strAudioOutputName;
    return name.isEmpty() ? g_Options.m_strAudioOutput : name;
}

QString &SinkDescriptionSetting()
{
    static QString description;
    return description;
}

} // namespace

TCWMPPaneContainer::TCWMPPaneContainer(std::unique_ptr<MediaPlayer> player, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TCWMPPaneContainer"));
    setWindowTitle(LoadString(Ids::MediaPlayerPaneTitle));
    // Must precede the move below, which leaves this pointer null.
    if (player)
        player->setVolume(kInitialVolume);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_wndHost = new CWMPHost(std::move(player), this);
    layout->addWidget(m_wndHost);
}

TCWMPPaneContainer::~TCWMPPaneContainer()
{
    // Clearing the pointer lets the next CreatePlayerPane build a new pane instead of reparenting
    // a destroyed one.
    if (g_pPlayerPane == this)
        g_pPlayerPane = nullptr;
}

MediaPlayer *TCWMPPaneContainer::Player() const
{
    return m_wndHost->Player();
}

QWidget *CreatePlayerPane(QWidget *parent, std::unique_ptr<MediaPlayer> player)
{
    // An existing pane keeps its own player; one passed in here is destroyed on return.
    if (g_pPlayerPane) {
        g_pPlayerPane->setParent(parent);
        return g_pPlayerPane;
    }
    if (player) {
        player->setOutputLostListener([](const QString &name) {
            TCGeneralReportsTab::AppendMessage(Ids::AudioOutputLost, name);
        });
        // The result is not needed: a player that missed its output is still used, on the system
        // default.
        ApplyAudioOutputOption(*player);
    }
    g_pPlayerPane = new TCWMPPaneContainer(std::move(player), parent);
    if (auto *dock = qobject_cast<QDockWidget *>(parent))
        dock->setWindowTitle(LoadString(Ids::MediaPlayerPaneTitle));
    return g_pPlayerPane;
}

QWidget *CreatePlayerPane(QWidget *parent)
{
    // Checked first so that no GStreamer player is created just to be thrown away.
    if (g_pPlayerPane)
        return CreatePlayerPane(parent, nullptr);
    return CreatePlayerPane(parent, GstMediaPlayer::create(PlayerSinkDescription()));
}

bool ApplyAudioOutputOption(MediaPlayer &player)
{
    if (player.setAudioOutput(g_Options.m_strAudioOutput))
        return true;
    if (CanTellMissingOutput())
        TCGeneralReportsTab::AppendMessage(Ids::AudioOutputMissing, MissingOutputName());
    return false;
}

void ReportMissingAudioOutput()
{
    CanTellMissingOutput() = true;
    MediaPlayer *player = g_pPlayerPane ? g_pPlayerPane->Player() : nullptr;
    // Compares the player's actual output with the option, so a failure from before the flag was
    // set needs no record of its own.
    if (player && !g_Options.m_strAudioOutput.isEmpty() &&
        player->audioOutput() != g_Options.m_strAudioOutput)
        TCGeneralReportsTab::AppendMessage(Ids::AudioOutputMissing, MissingOutputName());
}

void SetPlayerSinkDescription(const QString &description)
{
    SinkDescriptionSetting() = description;
}

QString PlayerSinkDescription()
{
    const QString &set = SinkDescriptionSetting();
    return set.isEmpty() ? qEnvironmentVariable("GIGDECK_AUDIO_SINK") : set;
}
