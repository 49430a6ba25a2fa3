#include "app/TCGigdeckApp.h"

#include "app/CAboutDlg.h"
#include "app/OptionsStore.h"
#include "app/ShowReadTask.h"
#include "app/TCCustomizeDialog.h"
#include "app/TCGigdeckDoc.h"
#include "app/TCHelpWindow.h"
#include "app/TCMainFrame.h"
#include "app/TCPropertiesPane.h"
#include "app/TCSetListSheets.h"
#include "app/TCShowRecovery.h"
#include "app/TCSingleInstance.h"
#include "app/TCTestHooks.h"
#include "commands/CommandRouter.h"
#include "model/TCOptions.h"
#include "model/TextHelpers.h"
#include "playback/TCWMPPaneContainer.h"
#include "remote/MprisService.h"
#include "remote/TCMidiControl.h"
#include "res/CommandTable.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QSettings>
#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <utility>

#ifndef GIGDECK_VERSION
#define GIGDECK_VERSION "1.0.0"
#endif

TCGigdeckApp *g_pApp = nullptr;

namespace {

const QString kRecentFileSection = QStringLiteral("Recent File List");

QSettings Profile()
{
    return QSettings(QStringLiteral("Corvane"), QStringLiteral("Gigdeck"));
}

// What tells whether a file changed between two reads: its size and modification time, to
// the nanosecond; nothing for a file that cannot be looked at.
std::optional<std::pair<qint64, qint64>> FileStamp(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::make_pair(qint64(info.st_size),
                          qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec);
}

bool SameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    // QFileInfo takes any two missing files for the same one; compare their paths instead.
    if (fa.exists() && fb.exists())
        return fa == fb;
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

QPixmap DrawProgramIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 24, 28));
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
    // A quaver in the current-song green.
    const QColor note(0, 220, 90);
    p.setBrush(note);
    p.drawEllipse(QRectF(s * 0.22, s * 0.60, s * 0.30, s * 0.22));
    p.drawRect(QRectF(s * 0.46, s * 0.18, s * 0.07, s * 0.54));
    QPainterPath flag;
    flag.moveTo(s * 0.53, s * 0.18);
    flag.cubicTo(s * 0.62, s * 0.30, s * 0.80, s * 0.32, s * 0.74, s * 0.52);
    flag.cubicTo(s * 0.72, s * 0.40, s * 0.62, s * 0.36, s * 0.53, s * 0.34);
    flag.closeSubpath();
    p.drawPath(flag);
    p.end();
    return pixmap;
}

} // namespace

int RunGigdeckApp(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Corvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Gigdeck"));
    QCoreApplication::setApplicationVersion(QStringLiteral(GIGDECK_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("gigdeck"));
    QApplication::setWindowIcon(TCGigdeckApp::ProgramIcon());

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The show to open."),
                                 QStringLiteral("[file]"));
    parser.process(application);
    const QStringList positional = parser.positionalArguments();
    const QString file = positional.isEmpty() ? QString() : positional.constFirst();

    TCSingleInstance instance;
    if (instance.HandToRunningInstance(file))
        return 0;
    instance.Listen();

    TCGigdeckApp::Settings settings;
    settings.showAboutAtStart = qEnvironmentVariable("GIGDECK_NO_ABOUT") != QStringLiteral("1");
    TCGigdeckApp gigdeck(settings);
    QObject::connect(&instance, &TCSingleInstance::fileRequested, &gigdeck,
                     &TCGigdeckApp::OpenFromOtherInstance);
    const auto hooks = TCTestHooks::CreateIfAsked(); // before start-up, which may ask questions
    if (!gigdeck.InitInstance(file))
        return 1;
    if (hooks)
        hooks->Ready();
    return application.exec();
}

TCGigdeckApp::TCGigdeckApp() : TCGigdeckApp(Settings())
{
}

TCGigdeckApp::TCGigdeckApp(const Settings &settings) : m_settings(settings)
{
    g_pApp = this;
    BuildCommandMap();
}

TCGigdeckApp::~TCGigdeckApp()
{
    // The remote controls stop first, the frame and its views go before the document they
    // show, the router last.
    m_pMpris.reset();
    m_pMidi.reset();
    m_pRecovery.reset();
    m_pFrame.reset();
    m_pDoc.reset();
    m_pRouter.reset();
    if (g_pApp == this)
        g_pApp = nullptr;
}

QIcon TCGigdeckApp::ProgramIcon()
{
    QIcon icon = QIcon::fromTheme(QStringLiteral("gigdeck"));
    if (!icon.isNull())
        return icon;
    if (QFile::exists(QStringLiteral(":/icons/gigdeck.svg")))
        return QIcon(QStringLiteral(":/icons/gigdeck.svg"));
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(DrawProgramIcon(size));
    return icon;
}

void TCGigdeckApp::BuildCommandMap()
{
    m_CommandMap.On(Cmd::FileNew, [this] { OnFileNew(); });
    m_CommandMap.On(Cmd::FileOpen, [this] { OnFileOpen(); });
    m_CommandMap.On(Cmd::AppAbout, [this] { OnAppAbout(); });
    InstallHelpCommands(m_CommandMap);
    InstallPrintCommands(m_CommandMap, [] { return static_cast<QWidget *>(g_pMainFrame); });
    m_CommandMap.On(Cmd::AppExit, [this] {
        if (m_pFrame)
            m_pFrame->close();
    });
}

bool TCGigdeckApp::InitInstance(const QString &file)
{
    LoadRecentFileList();
    LoadOptions();
    InitDisplayDefaults();

    // Pane contents and the customisation sheet come from their own subsystems.
    TCMainFrame::propertiesPaneFactory = [](QWidget *parent) -> QWidget * {
        return CreatePropertiesPane(parent);
    };
    TCMainFrame::customizeDialog = [](TCMainFrame &frame) {
        ShowCustomizeDialog(&frame, [&frame] { ResetToolbarLayout(&frame); });
    };

    // The document, then the frame with its bars, panes and the view.
    m_pRouter = std::make_unique<CommandRouter>();
    m_pDoc = std::make_unique<TCGigdeckDoc>();
    m_pRouter->SetDocumentTarget(m_pDoc.get());
    m_pRouter->SetApplicationTarget(this);
    // Before the frame, which restores the MIDI bindings with the keys.
    m_pMidi = std::make_unique<TCMidiControl>(*m_pRouter);
    m_pFrame = std::make_unique<TCMainFrame>(*m_pRouter);
    m_pFrame->SetDocument(m_pDoc.get());
    m_pFrame->SetRecentFiles(m_RecentFiles);
    connect(m_pFrame.get(), &TCMainFrame::recentFileChosen, this, &TCGigdeckApp::OpenRecentFile);
    m_pRecovery = std::make_unique<TCShowRecovery>(*m_pDoc);
    m_pRecovery->WatchFrame(m_pFrame.get());

    // Taken before the first read, so that a change made while it reads counts as a change.
    const auto stampAtFirstRead = FileStamp(file);
    if (file.isEmpty())
        m_pDoc->OnNewDocument();
    else if (!OpenDocumentFile(file))
        return false;

    if (m_settings.showWindow)
        m_pFrame->show();

    // Opening the file again reloads it; reading a large show twice doubles the start, so an
    // unchanged file is not read again.
    const bool unchanged =
        stampAtFirstRead && FileStamp(file) == stampAtFirstRead && !m_pDoc->IsModified();
    if (!file.isEmpty() && !unchanged)
        OpenDocumentFile(file);
    // The last loaded file, or the show of a run that did not close cleanly, at its place.
    m_pRecovery->OpenLastShow(!file.isEmpty());

    if (g_Options.m_bLoadLastWindowState && g_Options.m_bOptionsFileFound) {
        RestoreWindowPlacement(m_pFrame.get(), OptionKey::MainWindowFrameLayout);
        if (g_Options.m_bLiveViewMode) {
            m_pFrame->CloseAllPanes();
            m_pFrame->ApplyLiveViewLook();
        }
    }
    m_pFrame->EndStartUp();

    m_pFrame->setAcceptDrops(true);
    m_pRecovery->OfferRecovery(m_pFrame.get());
    m_pMpris = std::make_unique<MprisService>(*m_pRouter, m_pFrame.get());
    m_pRouter->UpdateAll();
    ReportMissingAudioOutput();

    if (m_settings.showAboutAtStart)
        OnAppAbout();
    return true;
}

TCGigdeckDoc *TCGigdeckApp::OpenDocumentFile(const QString &path)
{
    TCGigdeckDoc *doc = m_pDoc.get();
    if (!doc || path.isEmpty())
        return nullptr;
    if (ShowReadTask::IsRunning()) {
        // Another start handed a file over while a show is read: it opens after.
        ShowReadTask::AfterRead(this, [this, path] { OpenDocumentFile(path); });
        return nullptr;
    }
    const QString remembered = doc->GetPathName();
    const QString full = QFileInfo(path).absoluteFilePath();

    if (SameFile(full, remembered)) {
        // Already open: the framework would only bring it forward. The same path text reloads
        // it from disk, but unsaved edits are not thrown away without asking.
        RaiseMainWindow();
        if (path == remembered) {
            if (!doc->SaveModified())
                return nullptr;
            doc->OnOpenDocument(path);
        }
        return doc;
    }

    if (!doc->SaveModified())
        return nullptr;
    doc->OnOpenDocument(full);
    doc->SetPathName(full);
    // Setting the path name put the bare title back into the caption.
    doc->UpdateTitle();
    return doc;
}

void TCGigdeckApp::AddToRecentFileList(const QString &path)
{
    if (ExtensionOf(path).toLower() != LoadString(Ids::DocumentExtension))
        return;
    const QString full = QFileInfo(path).absoluteFilePath();
    m_RecentFiles.erase(std::remove_if(m_RecentFiles.begin(), m_RecentFiles.end(),
                                       [&full](const QString &p) { return SameFile(p, full); }),
                        m_RecentFiles.end());
    m_RecentFiles.prepend(full);
    while (m_RecentFiles.size() > kMaxRecentFiles)
        m_RecentFiles.removeLast();
    SaveRecentFileList();
    if (m_pFrame)
        m_pFrame->SetRecentFiles(m_RecentFiles);
}

void TCGigdeckApp::LoadRecentFileList()
{
    QSettings settings = Profile();
    settings.beginGroup(kRecentFileSection);
    m_RecentFiles.clear();
    for (int i = 1; i <= kMaxRecentFiles; ++i) {
        const QString path = settings.value(QStringLiteral("File%1").arg(i)).toString();
        if (!path.isEmpty() && ExtensionOf(path).toLower() == LoadString(Ids::DocumentExtension))
            m_RecentFiles.append(path);
    }
}

void TCGigdeckApp::SaveRecentFileList() const
{
    QSettings settings = Profile();
    settings.remove(kRecentFileSection);
    settings.beginGroup(kRecentFileSection);
    for (int i = 0; i < m_RecentFiles.size(); ++i)
        settings.setValue(QStringLiteral("File%1").arg(i + 1), m_RecentFiles.at(i));
}

void TCGigdeckApp::OpenRecentFile(const QString &path)
{
    OpenDocumentFile(path);
}

void TCGigdeckApp::OnFileNew()
{
    if (!m_pDoc || !m_pDoc->SaveModified())
        return;
    m_pDoc->OnNewDocument();
}

void TCGigdeckApp::OnFileOpen()
{
    QFileDialog dialog(m_pFrame.get(), QStringLiteral("Open"), QString(),
                       TCGigdeckDoc::FileDialogFilter());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    OpenDocumentFile(dialog.selectedFiles().constFirst());
}

void TCGigdeckApp::OnAppAbout()
{
    CAboutDlg about(m_pFrame.get());
    about.exec();
    // Without a window manager (a kiosk) nobody gives the focus back, and no key would work.
    if (m_pFrame && m_settings.showWindow && m_pFrame->isVisible()) {
        m_pFrame->raise();
        m_pFrame->activateWindow();
    }
}

void TCGigdeckApp::RaiseMainWindow()
{
    if (!m_pFrame || !m_settings.showWindow)
        return;
    if (m_pFrame->isMinimized())
        m_pFrame->showNormal();
    m_pFrame->show();
    m_pFrame->raise();
    m_pFrame->activateWindow();
}

void TCGigdeckApp::OpenFromOtherInstance(const QString &path)
{
    RaiseMainWindow();
    if (!path.isEmpty())
        OpenDocumentFile(path);
}
