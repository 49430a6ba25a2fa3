#include "infopane/TCGeneralReportsTab.h"

#include "model/MessageSink.h"
#include "model/TextHelpers.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <QFont>
#include <QPalette>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

TCGeneralReportsTab *s_instance = nullptr;

const QString kLineEnd = QStringLiteral("\r\n");

QColor toQColor(Colour c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Entries keep their CR LF; on screen every line break is a plain new line, so a lone CR
// shows no stray character either.
QString displayForm(const QString &entry)
{
    QString shown = entry;
    shown.replace(kLineEnd, QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (shown.size() <= kShownTextChars)
        return shown;
    QStringList lines = shown.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = ShownText(line);
    return lines.join(QLatin1Char('\n'));
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

TCGeneralReportsTab::TCGeneralReportsTab(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("GeneralReportsTab"));
    // Lines are never wrapped; long ones scroll sideways.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // The log is rewritten by the program only; an undo history would just grow.
    setUndoRedoEnabled(false);
}

TCGeneralReportsTab::~TCGeneralReportsTab()
{
    if (s_instance == this) {
        s_instance = nullptr;
        SetMessageSink(nullptr);
    }
}

TCGeneralReportsTab *TCGeneralReportsTab::Create(QWidget *parent)
{
    if (s_instance)
        return nullptr;
    auto *pane = new TCGeneralReportsTab(parent);
    s_instance = pane;
    pane->setReadOnly(true);
    pane->m_bEnabled = true;
    pane->m_nCapacity = 1024;
    pane->clearEntries();
    pane->applyStyle(g_Options.m_strLyricsFontTypeName, g_Options.m_nLyricsFontSize,
                     g_Options.m_crText, g_Options.m_crBackground);
    pane->appendEntry(LoadString(Ids::InfoBanner));
    SetMessageSink([](const QString &line) {
        if (s_instance)
            s_instance->appendEntry(line, s_instance->m_crPaneTextColour, false);
    });
    return pane;
}

TCGeneralReportsTab *TCGeneralReportsTab::Instance()
{
    return s_instance;
}

void TCGeneralReportsTab::ClearMessages()
{
    if (s_instance)
        s_instance->clearEntries();
}

void TCGeneralReportsTab::AppendLine(const QString &text)
{
    if (s_instance)
        s_instance->appendEntry(text);
}

void TCGeneralReportsTab::AppendMessage(int stringId)
{
    if (s_instance)
        s_instance->appendEntry(LoadString(stringId), s_instance->m_crPaneTextColour, false);
}

void TCGeneralReportsTab::AppendMessage(int stringId, const QString &text)
{
    if (s_instance)
        s_instance->appendEntry(LoadString(stringId) + QLatin1Char(' ') + text,
                                s_instance->m_crPaneTextColour, false);
}

void TCGeneralReportsTab::ApplyStyle(const QString &faceName, int pointSize, Colour textColour,
                                     Colour backColour)
{
    if (s_instance)
        s_instance->applyStyle(faceName, pointSize, textColour, backColour);
}

void TCGeneralReportsTab::SetTextColour(Colour colour)
{
    if (!s_instance)
        return;
    s_instance->m_crTextColour = colour;
    s_instance->m_bVoicePending = true;
}

void TCGeneralReportsTab::clearEntries()
{
    if (!m_bEnabled)
        return;
    clear();
    m_Entries = QStringList(m_nCapacity, QString());
    m_ShownLengths = QList<int>(m_nCapacity, 0);
    m_nEntryCount = 0;
    m_nNextEntry = 0;
    m_bVoicePending = false;
    m_nSungLine = -1;
}

// A line from outside: in the voice colour the lyric display set for it, else a message.
void TCGeneralReportsTab::appendEntry(const QString &text)
{
    if (!m_bVoicePending) {
        appendEntry(text, m_crPaneTextColour, false);
        return;
    }
    const bool line = !isBlank(text);
    appendEntry(text, m_crTextColour, true);
    if (line)
        m_bVoicePending = false;
}

// The ring keeps the last m_nCapacity entries; the document mirrors it oldest first. A new
// entry is added at the end and, once the ring is full, the oldest one is cut from the
// start, instead of rewriting the whole text on every entry.
void TCGeneralReportsTab::appendEntry(const QString &text, Colour colour, bool voiced)
{
    if (!m_bEnabled)
        return;
    if (m_nNextEntry >= m_nCapacity)
        m_nNextEntry = 0;
    if (m_nEntryCount >= m_nCapacity)
        m_nEntryCount = m_nCapacity;

    QTextCursor cursor(document());
    if (m_nEntryCount == m_nCapacity) {
        // m_nNextEntry holds the oldest entry, the first one shown.
        const int before = document()->blockCount();
        cursor.setPosition(m_ShownLengths[m_nNextEntry], QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        if (m_nSungLine >= 0)
            m_nSungLine = std::max(0, m_nSungLine - (before - document()->blockCount()));
    }
    m_Entries[m_nNextEntry] = text + kLineEnd;
    cursor.movePosition(QTextCursor::End);
    const int start = cursor.position();
    if (voiced && m_nSungLine < 0 && !isBlank(text))
        m_nSungLine = cursor.blockNumber();
    // Messages take the palette's text colour, so a change of the pane's colours reaches them;
    // a lyric line keeps its voice.
    QTextCharFormat format;
    if (voiced)
        format.setForeground(toQColor(colour));
    cursor.insertText(displayForm(m_Entries[m_nNextEntry]), format);
    // Measured in the document, so cutting it later removes exactly this entry.
    m_ShownLengths[m_nNextEntry] = cursor.position() - start;

    m_nNextEntry = (m_nNextEntry + 1) % m_nCapacity;
    m_nEntryCount = qMin(m_nEntryCount + 1, m_nCapacity);

    scrollToShow();
}

void TCGeneralReportsTab::scrollToShow()
{
    QScrollBar *bar = verticalScrollBar();
    if (m_nSungLine >= 0)
        bar->setValue(std::min(m_nSungLine, bar->maximum()));
    else
        bar->setValue(bar->maximum());
}

void TCGeneralReportsTab::applyStyle(const QString &faceName, int pointSize, Colour textColour,
                                     Colour backColour)
{
    QFont font(faceName);
    // A size the user typed as 0 or less keeps the default size rather than an unusable font.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    m_crTextColour = textColour;
    m_crPaneTextColour = textColour;
    m_crBackColour = backColour;
    setFont(font);
    applyColours();
}

void TCGeneralReportsTab::applyColours()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Text, toQColor(m_crPaneTextColour));
    colours.setColor(QPalette::Base, toQColor(m_crBackColour));
    setPalette(colours);
}
