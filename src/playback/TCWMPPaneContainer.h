#pragma once

// The content of the player pane (4000, "Media Player"): a plain container whose player host
// fills it. Made the first time the pane is shown and kept until the program ends; the host,
// and with it the player, is a child owned through Qt parenting. UI thread only.

#include <QWidget>
#include <memory>

class CWMPHost;
class MediaPlayer;

class TCWMPPaneContainer : public QWidget
{
    Q_OBJECT

public:
    // Takes the player (null when none could be made) and sets its volume to 100.
    explicit TCWMPPaneContainer(std::unique_ptr<MediaPlayer> player, QWidget *parent = nullptr);
    ~TCWMPPaneContainer() override;

    CWMPHost *Host() const { return m_wndHost; }
    MediaPlayer *Player() const;

private:
    CWMPHost *m_wndHost = nullptr;
};

// The player pane; null until it is made. Not owned.
extern TCWMPPaneContainer *g_pPlayerPane;

// The frame's maker for pane 4000: the pane with a GStreamer player on the audio output (or
// with none when GStreamer lacks playbin or codecs). The first pane made becomes
// g_pPlayerPane; later calls hand that one over to the new parent, since there is one player.
QWidget *CreatePlayerPane(QWidget *parent);
// The audio sink of the player CreatePlayerPane(parent) makes, as a gst-launch description:
// the one set here, else the environment's GIGDECK_AUDIO_SINK (so that a machine without
// sound, a benchmark or a test run can play into "fakesink sync=true"), else the audio output.
// Read when the player is made.
void SetPlayerSinkDescription(const QString &description);
QString PlayerSinkDescription();
// Puts `player` on the audio output the options name ("AudioOutput"). When that output is not
// present the player stays on the system default, a message names the output (once start-up
// has called ReportMissingAudioOutput), and the result is false. The panes' players get it
// when they are made.
bool ApplyAudioOutputOption(MediaPlayer &player);
// Start-up has opened its show: a stored output found missing so far is named now, and later
// ones at once.
void ReportMissingAudioOutput();
// The same with a given player (tests, other outputs); it is put on the chosen output, and
// an output lost later is told in the information pane.
QWidget *CreatePlayerPane(QWidget *parent, std::unique_ptr<MediaPlayer> player);
