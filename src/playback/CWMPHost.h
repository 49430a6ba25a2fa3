#pragma once

// The player host: owns the program's one MediaPlayer (or none, when GStreamer cannot play)
// and shows what a performer reads at a glance: the loaded file's name, the elapsed and the
// remaining time in large digits, and a position bar. While visible it polls the player about
// five times a second; the player reports nothing by itself. UI thread only.

#include "model/TCOptions.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

class MediaPlayer;
class QBoxLayout;
class QLabel;
class QProgressBar;

class CWMPHost : public QWidget
{
    Q_OBJECT

public:
    // `player` may be null: the host then says that no player is available.
    explicit CWMPHost(std::unique_ptr<MediaPlayer> player, QWidget *parent = nullptr);
    ~CWMPHost() override;

    MediaPlayer *Player() const { return m_pPlayer.get(); }

    // Reads the player and updates what is shown (the refresh timer calls it).
    void Refresh();

    static constexpr int kRefreshIntervalMs = 200;
    static constexpr int kVolumeNoticeMs = 2000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FitDigits();
    void ShowFileName();
    void ApplyColours();
    void ShowVolume(int volume);

    std::unique_ptr<MediaPlayer> m_pPlayer;
    QTimer m_refreshTimer;
    // Children, owned through Qt parenting.
    QLabel *m_lblNoPlayer = nullptr;
    QWidget *m_wndDisplay = nullptr;
    QLabel *m_lblFileName = nullptr;
    QString m_strFileName;
    // The paths behind the name shown and the loaded file's name, kept so that a refresh does
    // not search a long path for its name again.
    QString m_strShownPath;
    QString m_strLoadedUrl;
    QString m_strLoadedName;
    QLabel *m_lblElapsed = nullptr;
    QLabel *m_lblRemaining = nullptr;
    QProgressBar *m_barPosition = nullptr;
    QLabel *m_lblVolume = nullptr;
    int m_nShownVolume = -1;
    QElapsedTimer m_volumeChanged;
    QBoxLayout *m_layTimes = nullptr;
    std::array<Colour, 4> m_ShownColours = {}; // background, text, remaining, bar
    bool m_bColoursShown = false;
    qsizetype m_nLongestDigits = 0; // characters of the longer time shown; fitted for it
};
