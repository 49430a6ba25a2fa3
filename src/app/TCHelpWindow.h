#pragma once

// The help window: the user guide (docs/user-guide.md, compiled into the program) rendered
// from Markdown. One window per program, opened by Help Topics (57667), F1 (57670) and
// Shift+F1 (57669); it stays open beside the main window and is raised when asked for again.
// UI thread only.

#include <QString>
#include <QWidget>

class CommandMap;
class QTextBrowser;
class QUrl;

class TCHelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TCHelpWindow(QWidget *parent = nullptr);
    ~TCHelpWindow() override;

    // The window, or null while none is open.
    static TCHelpWindow *Instance();

    // The guide's Markdown text as built into the program; empty if it is missing.
    static QString GuideText();

    QTextBrowser *Browser() const { return m_pBrowser; }

    // Scrolls to the heading whose GitHub-style anchor ("keys-on-stage") is `anchor`;
    // false when there is none.
    bool ScrollToHeading(const QString &anchor);

    // The anchor a heading text gets: lower case, blanks to "-", punctuation dropped.
    static QString HeadingAnchor(const QString &heading);

private:
    void OnAnchorClicked(const QUrl &url);

    QTextBrowser *m_pBrowser = nullptr;
};

// Opens (or raises) the help window beside `parent`'s window (null: the active window).
void ShowHelp(QWidget *parent);

// Registers the three help commands on `map`, each opening the window over `parent`
// (null: over whichever window is active then).
void InstallHelpCommands(CommandMap &map, QWidget *parent = nullptr);
