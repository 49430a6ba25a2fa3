#pragma once

// The application object: start-up in its fixed order (options, frame with document and view,
// the file to open, the restored window, the About box), the commands New, Open, Exit and
// About, the open-file step that reloads the file already open, and the recent-file list of
// document files. It owns the router, the document and the main frame for the life of the
// program. UI thread only; the QApplication must exist first.

#include "commands/CommandTarget.h"

#include <QIcon>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class CommandRouter;
class MprisService;
class TCMidiControl;
class TCGigdeckDoc;
class TCMainFrame;
class TCShowRecovery;

// Runs the windowed program: a QApplication, the hand-off to an instance that already runs,
// then TCGigdeckApp and the event loop. Returns the process exit code.
int RunGigdeckApp(int argc, char **argv);

class TCGigdeckApp : public QObject, public CommandTarget
{
    Q_OBJECT

public:
    struct Settings
    {
        // The About box at the end of start-up (GIGDECK_NO_ABOUT=1 turns it off).
        bool showAboutAtStart = true;
        // Show the main window; tests on the offscreen platform keep this on as well.
        bool showWindow = true;
    };

    TCGigdeckApp();
    explicit TCGigdeckApp(const Settings &settings);
    ~TCGigdeckApp() override;

    static constexpr int kMaxRecentFiles = 8;

    // Start-up. `file` is the command line's file argument, empty for none. False ends the
    // program.
    bool InitInstance(const QString &file = QString());

    // The framework's open with its reload rule; null when the user cancelled the save prompt.
    TCGigdeckDoc *OpenDocumentFile(const QString &path);
    // Only ".gdk" files enter the list (kept in QSettings("Corvane", "Gigdeck")).
    void AddToRecentFileList(const QString &path);
    QStringList RecentFiles() const { return m_RecentFiles; }

    // Commands.
    void OnFileNew();
    void OnFileOpen();
    void OnAppAbout();

    // A file handed over by a second start; empty only brings the window forward.
    void OpenFromOtherInstance(const QString &path);

    CommandRouter *Router() const { return m_pRouter.get(); }
    TCGigdeckDoc *Document() const { return m_pDoc.get(); }
    TCMainFrame *MainFrame() const { return m_pFrame.get(); }
    TCShowRecovery *Recovery() const { return m_pRecovery.get(); }

    // The window icon: the theme's "gigdeck" icon, else the bundled one, else one drawn here.
    static QIcon ProgramIcon();

private:
    void BuildCommandMap();
    void LoadRecentFileList();
    void SaveRecentFileList() const;
    void OpenRecentFile(const QString &path);
    void RaiseMainWindow();

    Settings m_settings;
    std::unique_ptr<CommandRouter> m_pRouter;
    std::unique_ptr<TCGigdeckDoc> m_pDoc;
    std::unique_ptr<TCMainFrame> m_pFrame;
    std::unique_ptr<TCShowRecovery> m_pRecovery;
    // Pedals and the desktop's media bus; both run commands through the router.
    std::unique_ptr<TCMidiControl> m_pMidi;
    std::unique_ptr<MprisService> m_pMpris;
    QStringList m_RecentFiles;
};

// The program's application object; null outside its lifetime.
extern TCGigdeckApp *g_pApp;
