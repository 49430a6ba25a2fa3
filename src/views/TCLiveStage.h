#pragma once

// The frame's central widget: the playlist view, and beside it in live view the stage panel
// (clocks, lyrics, next song). A few times a second it reads the player (position, length,
// volume, error) and the show, read only, and hands the panel a fresh snapshot; it notices a
// file the player gave up on and marks that song failed in the list; it relays option
// changes to the view's layout. Owned by the frame (Qt parent); owns neither the view's
// document nor the player. UI thread only.

#include "views/TCLivePanel.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class TCGigdeckView;

class TCLiveStage : public QWidget
{
    Q_OBJECT

public:
    // Takes the view as its child.
    explicit TCLiveStage(TCGigdeckView *view, QWidget *parent = nullptr);
    ~TCLiveStage() override;

    // The one stage; null before it is made.
    static TCLiveStage *Instance();

    TCGigdeckView *View() const { return m_pView; }
    TCLivePanel *Panel() const { return m_pPanel; }

    // Live view or an option of the stage changed: show or hide the panel and lay the
    // playlist out again.
    void ApplyOptions();
    // Reads the player and the show now (the refresh timer calls it).
    void Refresh();
    // The snapshot the panel would show now.
    LiveState ReadState();

    static constexpr int kRefreshIntervalMs = 200;
    static constexpr int kVolumeNoticeMs = 2000;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void NoticeFailure();
    void NoticeVolume(int volume);

    TCGigdeckView *m_pView;
    TCLivePanel *m_pPanel;
    QTimer m_refreshTimer;
    bool m_bShownLive = false;
    bool m_bShownWhiteOnBlack = true;
    // Pause is told by a position that stands still while a song is under way.
    double m_dLastPosition = -1.0;
    QElapsedTimer m_positionStill;
    int m_nLastVolume = -1;
    QElapsedTimer m_volumeShown;
    QString m_strLastFailedUrl;
    // Where the playing file was last found in the show; checked on every use.
    int m_nCacheGroup = -1;
    int m_nCachePlayList = -1;
    int m_nCacheSong = -1;
};
