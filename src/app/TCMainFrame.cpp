#include "app/TCMainFrame.h"

#include "app/TCCustomizeDialog.h"

#include "app/LiveViewChrome.h"
#include "app/OptionsStore.h"
#include "app/TCGigdeckApp.h"
#include "app/TCGigdeckDoc.h"
#include "app/TCLiveViewCommands.h"
#include "app/ToolbarIcons.h"
#include "commands/CommandRouter.h"
#include "infopane/TCGeneralReportsTab.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "res/CommandTable.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "views/TCGigdeckView.h"
#include "views/TCLiveStage.h"
#include "views/TCPlayListManagerTreeView.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTimeEdit>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <utility>

TCMainFrame *g_pMainFrame = nullptr;
std::function<QWidget *(QWidget *parent)> TCMainFrame::playerPaneFactory;
std::function<QWidget *(QWidget *parent)> TCMainFrame::propertiesPaneFactory;
std::function<void(TCMainFrame &frame)> TCMainFrame::customizeDialog;

namespace {

const QString kCommandBars = QStringLiteral("CommandBars");
const QString kNormalLayout = QStringLiteral("NormalLayout");
const QString kBarState = QStringLiteral("State");
// saveState versions, so that a layout of another kind is refused rather than misread.
constexpr int kLayoutVersion = 1;

// The panes in the order they are created, shown and closed.
const QList<int> kPaneOrder = {Cmd::PaneManager, Cmd::PaneProperties, Cmd::PaneMediaPlayer,
                               Cmd::PaneInformation};

QSettings Profile()
{
    return QSettings(QStringLiteral("Corvane"), QStringLiteral("Gigdeck"));
}

int PaneTitleId(int paneId)
{
    switch (paneId) {
    case Cmd::PaneManager:
        return Ids::ManagerPaneTitle;
    case Cmd::PaneProperties:
        return Ids::PropertiesPaneTitle;
    case Cmd::PaneMediaPlayer:
        return Ids::MediaPlayerPaneTitle;
    default:
        return Ids::InformationPaneTitle;
    }
}

QTime TimeOfSeconds(int seconds)
{
    if (seconds < 0)
        return QTime(0, 0);
    return QTime(0, (seconds % 3600) / 60, seconds % 60);
}

// A mark in whole seconds: minutes and seconds only, as SetRepeat*Time shows it.
int SecondsOf(const QTimeEdit *control)
{
    if (!control)
        return 0;
    const QTime t = control->time();
    return t.minute() * 60 + t.second();
}

QString RecentEntryText(int index, const QString &path)
{
    QString shown = QDir::toNativeSeparators(path);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

} // namespace

TCMainFrame::TCMainFrame(CommandRouter &router, QWidget *parent)
    : QMainWindow(parent), m_router(router), m_pChrome(std::make_unique<LiveViewChrome>(*this))
{
    g_pMainFrame = this;
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(LoadString(Ids::ProgramName));
    setAcceptDrops(true);
    setDockNestingEnabled(true);
    // The manager pane runs the full height on the left, as it was first docked.
    setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);

    // Until a placement is restored the window takes most of the screen, centred: the
    // playlist has to read from across a stage.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, area.size() * 0.9, area));
    }

    // The playlist view, with the stage panel beside it in live view.
    setCentralWidget(new TCLiveStage(new TCGigdeckView, this));

    m_router.SetFrameTarget(this, this);
    m_router.SetActiveView(centralWidget());
    addActions(m_router.Actions()); // the keys work wherever the focus is in this window
    BuildCommandMap();

    CreateStatusBar();
    CreateMenus();
    CreateToolBars();
    if (RestoreWindowStateAllowed())
        RestoreCommandBars();
    CreatePanes();
    if (RestoreWindowStateAllowed())
        m_bLayoutRestored = RestoreNormalLayout();
    m_router.UpdateAll();
}

TCMainFrame::~TCMainFrame()
{
    m_router.SetFrameTarget(nullptr, nullptr);
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
}

void TCMainFrame::SetDocument(TCGigdeckDoc *document)
{
    if (!document)
        return;
    // The caption names group, playlist and song; what a title bar can show of it.
    connect(document, &TCGigdeckDoc::captionChanged, this,
            [this](const QString &caption) { setWindowTitle(ShownText(caption)); });
    if (!document->Caption().isEmpty())
        setWindowTitle(ShownText(document->Caption()));
}

// ---- Creation

void TCMainFrame::CreateStatusBar()
{
    m_pKeySummary = new QLabel(LoadString(Ids::StatusBarKeys), this);
    m_pKeySummary->setObjectName(QStringLiteral("StatusPane182"));
    m_pKeySummary->setMinimumWidth(0);
    statusBar()->addPermanentWidget(m_pKeySummary);
}

void TCMainFrame::CreateMenus()
{
    menuBar()->setWindowTitle(MenuBarCaption());
    for (const MenuEntry &top : MainMenu()) {
        QMenu *menu = menuBar()->addMenu(top.text);
        m_router.FillMenu(menu, top.items);
    }
    if (QAction *recent = m_router.Action(Cmd::RecentFile)) {
        for (QObject *owner : recent->associatedObjects()) {
            if (auto *menu = qobject_cast<QMenu *>(owner))
                m_pFileMenu = menu;
        }
    }
    if (QAction *toolbars = m_router.Action(Cmd::ViewToolbars)) {
        toolbars->setVisible(false); // stands in for the list of toolbars
        for (QObject *owner : toolbars->associatedObjects()) {
            if (auto *menu = qobject_cast<QMenu *>(owner))
                m_pToolbarListMenu = menu;
        }
    }
    if (m_pFileMenu)
        connect(m_pFileMenu, &QMenu::aboutToShow, this, &TCMainFrame::RebuildRecentFileMenu);
    if (m_pToolbarListMenu) {
        connect(m_pToolbarListMenu, &QMenu::aboutToShow, this,
                [this] { FillToolbarList(m_pToolbarListMenu); });
    }
}

void TCMainFrame::CreateToolBars()
{
    for (const ToolbarInfo &info : Toolbars()) {
        auto *bar = new QToolBar(info.caption, this);
        bar->setObjectName(QStringLiteral("ToolBar%1").arg(info.id));
        bar->setIconSize(info.id == 140 ? QSize(24, 24) : QSize(20, 20));
        bar->setStyleSheet(ToolbarIcons::CheckedButtonStyle());
        for (int id : info.buttons) {
            if (id == 0) {
                bar->addSeparator();
            } else if (id == Cmd::RepeatStartControl || id == Cmd::RepeatEndControl) {
                bar->addWidget(CreateRepeatControl(id));
            } else if (QAction *action = m_router.Action(id)) {
                ToolbarIcons::Dress(action, id);
                bar->addAction(action);
            }
        }
        addToolBar(info.area, bar);
        m_ToolBars.insert(info.id, bar);
    }
    // Every toggle shows a tick in the menus, also those on no toolbar.
    for (QAction *action : m_router.Actions()) {
        if (action->isCheckable())
            action->setIconVisibleInMenu(false);
    }
}

QTimeEdit *TCMainFrame::CreateRepeatControl(int id)
{
    auto *edit = new QTimeEdit(this);
    const bool start = id == Cmd::RepeatStartControl;
    edit->setObjectName(start ? QStringLiteral("RepeatStart") : QStringLiteral("RepeatEnd"));
    edit->setDisplayFormat(QStringLiteral("mm:ss"));
    edit->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    edit->setTimeRange(QTime(0, 0, 0), QTime(0, 59, 59));
    edit->setTime(QTime(0, 0));
    edit->setMinimumSize(64, 24);
    if (const CommandInfo *info = FindCommand(id)) {
        edit->setToolTip(info->label());
        edit->setStatusTip(info->label());
    }
    (start ? m_ctlRepeatStart : m_ctlRepeatEnd) = edit;
    return edit;
}

void TCMainFrame::CreatePanes()
{
    for (int id : kPaneOrder) {
        auto *dock = new QDockWidget(LoadString(PaneTitleId(id)), this);
        dock->setObjectName(QStringLiteral("Pane%1").arg(id));
        m_Panes.insert(id, dock);
        connect(dock, &QDockWidget::visibilityChanged, this, [this, id](bool visible) {
            if (visible)
                CreatePaneContent(id);
        });
    }
    QDockWidget *manager = m_Panes.value(Cmd::PaneManager);
    QDockWidget *properties = m_Panes.value(Cmd::PaneProperties);
    QDockWidget *player = m_Panes.value(Cmd::PaneMediaPlayer);
    QDockWidget *information = m_Panes.value(Cmd::PaneInformation);
    addDockWidget(Qt::LeftDockWidgetArea, manager);
    addDockWidget(Qt::BottomDockWidgetArea, properties);
    splitDockWidget(properties, player, Qt::Horizontal);
    splitDockWidget(player, information, Qt::Horizontal);
    ApplyCreatedPaneSizes();
}

void TCMainFrame::ApplyCreatedPaneSizes()
{
    QDockWidget *manager = m_Panes.value(Cmd::PaneManager);
    QDockWidget *properties = m_Panes.value(Cmd::PaneProperties);
    QDockWidget *player = m_Panes.value(Cmd::PaneMediaPlayer);
    QDockWidget *information = m_Panes.value(Cmd::PaneInformation);
    resizeDocks({manager}, {400}, Qt::Horizontal);
    resizeDocks({properties, player, information}, {400, 400, 400}, Qt::Horizontal);
    resizeDocks({properties}, {200}, Qt::Vertical);
}

void TCMainFrame::CreatePaneContent(int id)
{
    QDockWidget *dock = m_Panes.value(id);
    if (!dock || dock->widget())
        return;
    QWidget *content = nullptr;
    switch (id) {
    case Cmd::PaneManager:
        if (!g_pManagerTree)
            g_pManagerTree = new TCPlayListManagerTreeView(dock);
        content = g_pManagerTree;
        break;
    case Cmd::PaneInformation: {
        TCGeneralReportsTab *pane = TCGeneralReportsTab::Create(dock);
        if (!pane)
            pane = TCGeneralReportsTab::Instance();
        content = pane;
        TCGeneralReportsTab::ApplyStyle(g_Options.m_strLyricsFontTypeName,
                                        g_Options.m_nLyricsFontSize, g_Options.m_crText,
                                        g_Options.m_crBackground);
        break;
    }
    case Cmd::PaneMediaPlayer:
        content = playerPaneFactory ? playerPaneFactory(dock) : nullptr;
        break;
    case Cmd::PaneProperties:
        content = propertiesPaneFactory ? propertiesPaneFactory(dock) : nullptr;
        break;
    default:
        break;
    }
    // A pane whose content cannot be made stays empty.
    if (!content)
        content = new QWidget(dock);
    dock->setWidget(content);
}

void TCMainFrame::BuildCommandMap()
{
    for (int id : kPaneOrder) {
        m_CommandMap.On(id, [this, id] { TogglePane(id); });
        m_CommandMap.OnUpdate(id, [this, id](CommandUI &ui) { ui.SetCheck(IsPaneOpen(id)); });
    }
    m_CommandMap.On(Cmd::LiveViewMode, [this] { ToggleLiveViewMode(); });
    m_CommandMap.OnUpdate(Cmd::LiveViewMode,
                          [](CommandUI &ui) { ui.SetCheck(g_Options.m_bLiveViewMode); });
    m_CommandMap.On(Cmd::ViewStatusBar,
                    [this] { statusBar()->setVisible(statusBar()->isHidden()); });
    m_CommandMap.OnUpdate(Cmd::ViewStatusBar,
                          [this](CommandUI &ui) { ui.SetCheck(!statusBar()->isHidden()); });
    m_CommandMap.On(Cmd::Customize, [this] {
        if (customizeDialog)
            customizeDialog(*this);
    });
    InstallLiveViewCommands(m_CommandMap, *m_pChrome);
}

// ---- Menus filled at run time

void TCMainFrame::FillToolbarList(QMenu *menu)
{
    QAction *placeholder = m_router.Action(Cmd::ViewToolbars);
    for (QAction *action : menu->actions()) {
        if (action->property("gigdeckToolbarToggle").toBool())
            menu->removeAction(action);
    }
    for (const ToolbarInfo &info : Toolbars()) {
        if (QToolBar *bar = m_ToolBars.value(info.id)) {
            QAction *toggle = bar->toggleViewAction();
            toggle->setProperty("gigdeckToolbarToggle", true);
            menu->insertAction(placeholder, toggle);
        }
    }
}

void TCMainFrame::SetRecentFiles(const QStringList &paths)
{
    m_RecentFiles = paths;
    RebuildRecentFileMenu();
}

void TCMainFrame::RebuildRecentFileMenu()
{
    QAction *placeholder = m_router.Action(Cmd::RecentFile);
    if (!m_pFileMenu || !placeholder)
        return;
    qDeleteAll(m_RecentActions);
    m_RecentActions.clear();
    for (int i = 0; i < m_RecentFiles.size(); ++i) {
        const QString path = m_RecentFiles.at(i);
        auto *action = new QAction(RecentEntryText(i, path), m_pFileMenu);
        action->setStatusTip(QDir::toNativeSeparators(path));
        connect(action, &QAction::triggered, this, [this, path] { emit recentFileChosen(path); });
        m_pFileMenu->insertAction(placeholder, action);
        m_RecentActions.append(action);
    }
    // With no entries the placeholder shows, disabled, as "Recent File".
    placeholder->setVisible(m_RecentFiles.isEmpty());
}

// ---- Repeat marks

void TCMainFrame::SetRepeatStartTime(int seconds)
{
    if (m_ctlRepeatStart)
        m_ctlRepeatStart->setTime(TimeOfSeconds(seconds));
}

void TCMainFrame::SetRepeatEndTime(int seconds)
{
    if (m_ctlRepeatEnd)
        m_ctlRepeatEnd->setTime(TimeOfSeconds(seconds));
}

int TCMainFrame::GetRepeatStartTime() const
{
    return SecondsOf(m_ctlRepeatStart);
}

int TCMainFrame::GetRepeatEndTime() const
{
    return SecondsOf(m_ctlRepeatEnd);
}

// ---- Panes and live view

bool TCMainFrame::IsPaneOpen(int id) const
{
    const QDockWidget *dock = m_Panes.value(id);
    return dock && dock->isVisibleTo(this);
}

void TCMainFrame::TogglePane(int id)
{
    QDockWidget *dock = m_Panes.value(id);
    if (!dock)
        return;
    if (IsPaneOpen(id)) {
        dock->close();
    } else {
        dock->show();
        dock->raise();
        // Shown while the window is hidden, the pane reports no visibility change yet.
        CreatePaneContent(id);
    }
}

void TCMainFrame::ShowAllPanes()
{
    // Back to the layout the panes had before they were all closed, not to Qt's guess at it,
    // which squeezes some pane a little more at every round.
    if (!m_LayoutBeforeClose.isEmpty()) {
        restoreState(m_LayoutBeforeClose, kLayoutVersion);
        m_LayoutBeforeClose.clear();
    }
    for (int id : kPaneOrder) {
        if (!IsPaneOpen(id))
            TogglePane(id);
    }
}

void TCMainFrame::CloseAllPanes()
{
    if (!m_StoredLayout.isEmpty())
        m_LayoutBeforeClose = std::exchange(m_StoredLayout, {});
    else if (std::any_of(kPaneOrder.cbegin(), kPaneOrder.cend(),
                         [this](int id) { return IsPaneOpen(id); }))
        m_LayoutBeforeClose = saveState(kLayoutVersion);
    for (int id : kPaneOrder) {
        if (QDockWidget *dock = m_Panes.value(id))
            dock->close();
    }
}

void TCMainFrame::ToggleLiveViewMode()
{
    g_Options.m_bLiveViewMode = !g_Options.m_bLiveViewMode;
    if (g_Options.m_bLiveViewMode) {
        m_PaneSizesBeforeLive.clear();
        for (int id : kPaneOrder) {
            if (IsPaneOpen(id))
                m_PaneSizesBeforeLive.insert(id, m_Panes.value(id)->size());
        }
        CloseAllPanes();
        ApplyLiveViewLook();
    } else {
        const bool wasFullScreen = isFullScreen();
        const QByteArray layout = m_LayoutBeforeClose;
        ApplyLiveViewLook();
        // Let the window system give the window its own size back before the panes' layout
        // is restored into it (no input is taken meanwhile).
        if (wasFullScreen)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ShowAllPanes();
        if (wasFullScreen && !layout.isEmpty()) {
            m_LayoutAfterFullScreen = layout;
            // A window system that keeps the size sends no resize; the layout then stands.
            QTimer::singleShot(1000, this, [this] { m_LayoutAfterFullScreen.clear(); });
        }
    }
}

void TCMainFrame::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (!m_LayoutAfterFullScreen.isEmpty() && !isFullScreen()) {
        // Once the bars and panes have been laid out in the new size.
        QTimer::singleShot(0, this, [this, layout = m_LayoutAfterFullScreen] {
            restoreState(layout, kLayoutVersion);
            // The detour through the screen's size can leave a few pixels between the
            // docks; the sizes the panes had before live view settle them.
            QList<QDockWidget *> docks;
            QList<int> widths;
            QList<int> heights;
            for (auto it = m_PaneSizesBeforeLive.cbegin(); it != m_PaneSizesBeforeLive.cend();
                 ++it) {
                docks.append(m_Panes.value(it.key()));
                widths.append(it.value().width());
                heights.append(it.value().height());
            }
            resizeDocks(docks, widths, Qt::Horizontal);
            resizeDocks(docks, heights, Qt::Vertical);
        });
        m_LayoutAfterFullScreen.clear();
    }
}

void TCMainFrame::ApplyLiveViewLook()
{
    m_pChrome->Apply();
    if (auto *stage = qobject_cast<TCLiveStage *>(centralWidget()))
        stage->ApplyOptions();
}

// ---- Dropped files

void TCMainFrame::DropFiles(const QStringList &paths)
{
    activateWindow();
    QStringList entries;
    for (const QString &path : paths) {
        if (ExtensionOf(path).toLower() == LoadString(Ids::DocumentExtension)) {
            // A show replaces whatever else came with it.
            if (g_pApp)
                g_pApp->OpenDocumentFile(path);
            else if (g_pDoc)
                g_pDoc->OnOpenDocument(path);
            return;
        }
        entries.append(QLatin1Char('"') + path + QStringLiteral("\" "));
    }
    if (g_pDoc)
        g_pDoc->SetDroppedFiles(entries);
}

void TCMainFrame::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TCMainFrame::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    event->acceptProposedAction();
    DropFiles(paths);
}

// ---- Saved state

bool TCMainFrame::RestoreWindowStateAllowed() const
{
    return g_Options.m_bLoadLastWindowState && g_Options.m_bOptionsFileFound;
}

void TCMainFrame::RestoreCommandBars()
{
    QSettings settings = Profile();
    settings.beginGroup(kCommandBars);
    restoreState(settings.value(kBarState).toByteArray(), kLayoutVersion);
    settings.endGroup();
    LoadCustomisation(settings, this, &m_router);
}

bool TCMainFrame::RestoreNormalLayout()
{
    QSettings settings = Profile();
    const QByteArray layout = settings.value(kNormalLayout).toByteArray();
    if (!restoreState(layout, kLayoutVersion))
        return false;
    // Start-up closes the panes again in live view before the window has its restored size;
    // the stored layout, not the one squeezed into the first size, is what live view leaves
    // to. Once the program runs, closing the panes takes the layout as it then is. The end of
    // start-up is told, not guessed from the event loop: a long show read lets the loop turn.
    m_StoredLayout = layout;
    return true;
}

void TCMainFrame::SaveLayout() const
{
    QSettings settings = Profile();
    settings.beginGroup(kCommandBars);
    settings.setValue(kBarState, saveState(kLayoutVersion));
    settings.endGroup();
    SaveCustomisation(settings, this, &m_router);
    settings.setValue(kNormalLayout, saveState(kLayoutVersion));
}

void TCMainFrame::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Pane sizes asked for before the window has its size are not all kept; without a
    // restored layout the panes get their created sizes once the window is up.
    if (!m_bShownOnce) {
        m_bShownOnce = true;
        if (!m_bLayoutRestored)
            ApplyCreatedPaneSizes();
    }
}

void TCMainFrame::closeEvent(QCloseEvent *event)
{
    // The bars and the window state are saved as they are outside live view, and the panes
    // are laid out in the window's own size, not the screen's.
    if (m_pChrome->IsDressed()) {
        m_pChrome->Restore();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The stored layout holds the panes open; live view closes them again at the next start.
    if (g_Options.m_bLiveViewMode)
        ShowAllPanes();
    SaveLayout();
    SaveWindowPlacement(this, OptionKey::MainWindowFrameLayout);
    // After a reset the file is deleted instead, which also reads as false.
    const bool resetArmed = g_Options.m_nResetOnNextStart != 0;
    if (!SaveOptions() && !resetArmed) {
        QMessageBox::warning(this, LoadString(Ids::ProgramName),
                             LoadString(Ids::UnableToSaveFile) + QLatin1Char(' ') +
                                 QDir::toNativeSeparators(OptionsFilePath()));
    }
    if (g_pDoc && !g_pDoc->SaveModified()) {
        event->ignore();
        return;
    }
    event->accept();
}
