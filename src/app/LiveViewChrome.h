#pragma once

// What live view does to the main window around the playlist: with "Live View Full Screen"
// on, the window goes full screen and its menu bar, toolbars and status bar are hidden;
// leaving live view (or switching the option off) brings back exactly the bars that were
// shown and the window state it had. Escape plays no part: only Home and F11 change it.
// Owned by the frame it dresses; UI thread only.

#include <QHash>

class QMainWindow;
class QToolBar;

class LiveViewChrome
{
public:
    explicit LiveViewChrome(QMainWindow &frame);

    // Brings the window in line with live view and its full-screen option.
    void Apply();
    // Back to the normal window, whatever the options say (before the layout is saved).
    void Restore();
    bool IsDressed() const { return m_bDressed; }

private:
    void Dress();

    QMainWindow &m_frame;
    bool m_bDressed = false;
    bool m_bMenuBarShown = true;
    bool m_bStatusBarShown = true;
    QHash<QToolBar *, bool> m_ToolBarsShown;
    Qt::WindowStates m_SavedState;
};
