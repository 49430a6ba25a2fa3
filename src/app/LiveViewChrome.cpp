/*
 * Apply compares the two live view options with m_bDressed and acts only when they differ. Dress
 * records the bars and window state before changing them. Restore puts them back and does nothing
 * if the frame is not dressed.
 */
#include "app/LiveViewChrome.h"

#include "model/TCOptions.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

LiveViewChrome::LiveViewChrome(QMainWindow &frame) : m_frame(frame)
{
}

void LiveViewChrome::Apply()
{
    const bool wanted = g_Options.m_bLiveViewMode && g_Options.m_bLiveViewFullScreen;
    if (wanted && !m_bDressed)
        Dress();
    else if (!wanted && m_bDressed)
        Restore();
}

void LiveViewChrome::Dress()
{
    // isHidden tells whether the bar itself was hidden; isVisible would also be false while the
    // frame is not yet shown.
    m_bMenuBarShown = !m_frame.menuBar()->isHidden();
    m_bStatusBarShown = !m_frame.statusBar()->isHidden();
    m_ToolBarsShown.clear();
    for (QToolBar *bar : m_frame.findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
        m_ToolBarsShown.insert(bar, !bar->isHidden());
        bar->hide();
    }
    m_frame.menuBar()->hide();
    m_frame.statusBar()->hide();
    m_SavedState = m_frame.windowState();
    m_frame.setWindowState(m_SavedState | Qt::WindowFullScreen);
    m_bDressed = true;
}

void LiveViewChrome::Restore()
{
    if (!m_bDressed)
        return;
    m_bDressed = false;
    // Other saved bits, such as maximised, are kept.
    m_frame.setWindowState(m_SavedState & ~Qt::WindowFullScreen);
    m_frame.menuBar()->setVisible(m_bMenuBarShown);
    m_frame.statusBar()->setVisible(m_bStatusBarShown);
    for (auto it = m_ToolBarsShown.cbegin(); it != m_ToolBarsShown.cend(); ++it)
        it.key()->setVisible(it.value());
    m_ToolBarsShown.clear();
}
