/*
 * Shows the built-in user guide in one top-level window. Help commands reach ShowHelp, which
 * raises the window s_window points to or builds a new one; the constructor sets that pointer and
 * the destructor clears it. Links within the guide are matched against anchors computed from its
 * headings, and other links go to the desktop.
 */
#include "app/TCHelpWindow.h"

#include "commands/CommandTarget.h"
#include "res/CommandTable.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QKeySequence>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

// The guide lives in a static library; naming its resource keeps the linker from dropping it.
static void InitHelpResource()
{
    // The macro declares a function in the enclosing scope, so this helper has to stay outside any
    // namespace.
    Q_INIT_RESOURCE(help);
}

namespace {

TCHelpWindow *s_window = nullptr;

const QString kGuidePath = QStringLiteral(":/help/user-guide.md");

} // namespace

TCHelpWindow::TCHelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    s_window = this;
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Gigdeck Help"));
    // Closing destroys the window, and so clears s_window; otherwise it would only be hidden and
    // keep its old scroll position.
    setAttribute(Qt::WA_DeleteOnClose);

    m_pBrowser = new QTextBrowser(this);
    m_pBrowser->setObjectName(QStringLiteral("guide"));
    // Every link comes to OnAnchorClicked: the guide's own anchors are headings, which the
    // Markdown reader does not name.
    m_pBrowser->setOpenLinks(false);
    connect(m_pBrowser, &QTextBrowser::anchorClicked, this, &TCHelpWindow::OnAnchorClicked);
    m_pBrowser->document()->setDocumentMargin(14);
    m_pBrowser->setSearchPaths({QStringLiteral(":/help")}); // the guide's pictures
    m_pBrowser->setMarkdown(GuideText());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pBrowser);

    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    resize(780, 680);
}

TCHelpWindow::~TCHelpWindow()
{
    // If a later window has taken over the pointer, it must stay registered.
    if (s_window == this)
        s_window = nullptr;
}

TCHelpWindow *TCHelpWindow::Instance()
{
    return s_window;
}

QString TCHelpWindow::GuideText()
{
    InitHelpResource();
    QFile file(kGuidePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString TCHelpWindow::HeadingAnchor(const QString &heading)
{
    QString anchor;
    // Each blank gives its own hyphen, so "Play & Stop" becomes "play--stop": the ampersand is
    // dropped and both blanks remain.
    for (const QChar c : heading.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            anchor += c;
        else if (c == QLatin1Char(' '))
            anchor += QLatin1Char('-');
    }
    return anchor;
}

bool TCHelpWindow::ScrollToHeading(const QString &anchor)
{
    QTextDocument *document = m_pBrowser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Level 0 is body text. When two headings give the same anchor, the first one wins.
        if (block.blockFormat().headingLevel() <= 0 || HeadingAnchor(block.text()) != anchor)
            continue;
        m_pBrowser->setTextCursor(QTextCursor(block));
        const QRectF where = document->documentLayout()->blockBoundingRect(block);
        // Placing the cursor only scrolls far enough to make it visible; this puts the heading at
        // the top, as far as the document's length allows.
        m_pBrowser->verticalScrollBar()->setValue(int(where.top()));
        return true;
    }
    return false;
}

void TCHelpWindow::OnAnchorClicked(const QUrl &url)
{
    // Only a bare "#keys-on-stage" counts as internal; "other.md#keys" has a path and is opened
    // outside.
    if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment()) {
        ScrollToHeading(url.fragment());
        return;
    }
    QDesktopServices::openUrl(url);
}

void ShowHelp(QWidget *parent)
{
    TCHelpWindow *window = TCHelpWindow::Instance();
    if (!window) {
        if (!parent)
            parent = QApplication::activeWindow();
        window = new TCHelpWindow(parent ? parent->window() : nullptr);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void InstallHelpCommands(CommandMap &map, QWidget *parent)
{
    // Becomes null if the widget is destroyed before the command runs, and ShowHelp then falls
    // back to the active window.
    const QPointer<QWidget> owner(parent);
    for (int id : {Cmd::HelpTopics, Cmd::Help, Cmd::ContextHelp})
        map.On(id, [owner] { ShowHelp(owner); });
}
