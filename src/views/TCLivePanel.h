#pragma once

// The stage screen beside the playlist in live view: the time of day, what is left of the
// set, the playing song's elapsed and remaining time in very large digits, the lyric lines
// being sung in their voice colours, and a "Next:" line naming what starts next; a volume
// change shows for a moment over it. Each part can be hidden by its option. It paints a
// snapshot (LiveState) that its stage refreshes a few times a second, and repaints only when
// that changes. UI thread only.

#include "lyrics/TCLyric.h"
#include "model/TCOptions.h"

#include <QList>
#include <QString>
#include <QWidget>

struct LiveState
{
    QString timeOfDay;    // "21:34"
    bool hasSong = false; // a song is loaded or current
    bool playing = false; // the playing song has started (also while paused)
    bool paused = false;
    int elapsedSeconds = 0;
    int remainingSeconds = 0;
    int durationSeconds = 0;
    int setLeftSeconds = 0;
    QString songName;      // the playing (else current) song's file name
    QList<TCLyric> lyrics; // lines to show, the sung one first
    QString next;          // the "Next:" text after the label; empty at the end of the set
    bool nextIsEnd = false;
    int volume = -1; // shown while the volume notice lasts
    bool showVolume = false;
    bool operator==(const LiveState &) const = default;
};

class TCLivePanel : public QWidget
{
    Q_OBJECT

public:
    explicit TCLivePanel(QWidget *parent = nullptr);

    void SetState(const LiveState &state);
    const LiveState &State() const { return m_State; }
    // True when at least one of its parts is switched on.
    static bool HasAnythingToShow();

    // Texts as shown, for the screen and for tests.
    static QString ClockText(int seconds);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LiveState m_State;
};
