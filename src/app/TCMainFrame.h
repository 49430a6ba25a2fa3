#pragma once

// The main window: the playlist view in the middle, the menu bar and the five toolbars of the
// command table (the Play controls carry the two repeat-mark time controls), the status bar
// with the key summary, and the four docking panes whose content is made the first time each
// pane is shown. It switches live view mode, accepts dropped files and saves the bar and pane
// layout, the window placement and the options when it closes. Qt parenting owns every widget
// here; the router, the document and the view are not owned. UI thread only.

#include "commands/CommandTarget.h"

#include <QByteArray>
#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

class CommandRouter;
class LiveViewChrome;
class QDockWidget;
class QLabel;
class QMenu;
class QTimeEdit;
class QToolBar;
class TCGigdeckDoc;

class TCMainFrame : public QMainWindow, public CommandTarget
{
    Q_OBJECT

public:
    // Builds bars and panes (the creation steps). The router's actions become the frame's
    // menus, buttons and keys, and the frame joins the routing order.
    explicit TCMainFrame(CommandRouter &router, QWidget *parent = nullptr);
    ~TCMainFrame() override;

    // Makers of the content of the player pane (4000) and the properties pane (4004), set by
    // the subsystems that own them; each gets the pane as parent. Without one the pane holds
    // an empty placeholder.
    static std::function<QWidget *(QWidget *parent)> playerPaneFactory;
    static std::function<QWidget *(QWidget *parent)> propertiesPaneFactory;
    // Runs the customisation dialog (35001); set by the dialog's subsystem.
    static std::function<void(TCMainFrame &frame)> customizeDialog;

    // Shows the document's caption from now on.
    void SetDocument(TCGigdeckDoc *document);

    // Repeat marks: whole seconds shown as mm:ss (hours dropped; negative shows 00:00).
    void SetRepeatStartTime(int seconds);
    void SetRepeatEndTime(int seconds);
    int GetRepeatStartTime() const;
    int GetRepeatEndTime() const;
    QTimeEdit *RepeatStartControl() const { return m_ctlRepeatStart; }
    QTimeEdit *RepeatEndControl() const { return m_ctlRepeatEnd; }

    // Panes by id (4000, 4002, 4003, 4004).
    QDockWidget *Pane(int id) const { return m_Panes.value(id); }
    bool IsPaneOpen(int id) const;
    void TogglePane(int id);
    // Makes a pane's content if it has none yet, without showing the pane.
    void CreatePaneContent(int id);
    void ShowAllPanes();
    void CloseAllPanes();
    void ToggleLiveViewMode();
    // Start-up is over: from now on closing the panes keeps the layout they have then.
    void EndStartUp() { m_StoredLayout.clear(); }
    // Full screen without bars while live view and its full-screen option are on.
    void ApplyLiveViewLook();
    LiveViewChrome &Chrome() const { return *m_pChrome; }

    // Files dropped on the window, as local paths in the order given.
    void DropFiles(const QStringList &paths);

    // The recent-file entries of the File menu follow this list.
    void SetRecentFiles(const QStringList &paths);

    QToolBar *ToolBar(int id) const { return m_ToolBars.value(id); }
    QLabel *KeySummaryPane() const { return m_pKeySummary; }

    // The layout saved under "CommandBars" and "NormalLayout".
    void SaveLayout() const;

signals:
    void recentFileChosen(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void CreateStatusBar();
    void CreateMenus();
    void CreateToolBars();
    void CreatePanes();
    QTimeEdit *CreateRepeatControl(int id);
    void FillToolbarList(QMenu *menu);
    void RebuildRecentFileMenu();
    void BuildCommandMap();
    bool RestoreWindowStateAllowed() const;
    void RestoreCommandBars();
    bool RestoreNormalLayout();
    void ApplyCreatedPaneSizes();

    CommandRouter &m_router;
    std::unique_ptr<LiveViewChrome> m_pChrome;
    QTimeEdit *m_ctlRepeatStart = nullptr;
    QTimeEdit *m_ctlRepeatEnd = nullptr;
    QLabel *m_pKeySummary = nullptr;
    QHash<int, QDockWidget *> m_Panes;
    QHash<int, QToolBar *> m_ToolBars;
    QMenu *m_pFileMenu = nullptr;
    QMenu *m_pToolbarListMenu = nullptr;
    QList<QAction *> m_RecentActions;
    QStringList m_RecentFiles;
    QByteArray m_LayoutBeforeClose; // the layout CloseAllPanes found, for ShowAllPanes
    QByteArray m_StoredLayout;      // the layout restored at creation, until the program runs
    // Leaving full-screen live view: the panes' layout, restored again once the window has
    // its own size back (the window system resizes it after the panes are shown).
    QByteArray m_LayoutAfterFullScreen;
    QHash<int, QSize> m_PaneSizesBeforeLive;
    bool m_bLayoutRestored = false;
    bool m_bShownOnce = false;
};

// The program's main window; null before it is made.
extern TCMainFrame *g_pMainFrame;
