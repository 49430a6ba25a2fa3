#pragma once

#include "model/TCOptions.h"

#include <QList>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

// The information pane: a read-only log of short messages, and the lyric lines while a song
// plays. There is one per program; the main frame makes it the first time its docking pane
// is shown and owns it through Qt parenting. Until then every static operation below does
// nothing, so callers never test for the pane themselves. UI thread only.
//
// The text is a ring of the last m_nCapacity entries, oldest first; each entry is stored
// ending in carriage return and line feed, and shown as its own line(s), each in the colour it
// was written in. Lines are shown cut to what a screen can hold; the entries keep them whole.
// The newest entries stay in view, except while lyrics show: then the line being sung stays at
// the top.
class TCGeneralReportsTab : public QPlainTextEdit
{
    Q_OBJECT

public:
    // Makes the one pane as a child of `parent` and makes it the model's message sink.
    // Returns nullptr when the pane already exists.
    static TCGeneralReportsTab *Create(QWidget *parent);
    // The pane, or nullptr before Create.
    static TCGeneralReportsTab *Instance();

    ~TCGeneralReportsTab() override;

    // The pane's operations; each does nothing while there is no pane.
    static void ClearMessages();
    static void AppendLine(const QString &text);
    static void AppendMessage(int stringId);                      // the string-table text
    static void AppendMessage(int stringId, const QString &text); // that, a blank, `text`
    static void ApplyStyle(const QString &faceName, int pointSize, Colour textColour,
                           Colour backColour);
    // The voice colour of the lyric line written next: entries written from now on show in
    // it up to and including the next one that is not blank. Messages always show in the
    // pane's own text colour, so a duet's voices and the log stay apart.
    static void SetTextColour(Colour colour);

    // The colour set last, by ApplyStyle or by the lyric display.
    Colour m_crTextColour = Rgb(255, 255, 255);
    Colour m_crBackColour = Rgb(0, 0, 0);
    // The pane's own text colour (ApplyStyle).
    Colour m_crPaneTextColour = Rgb(255, 255, 255);

private:
    explicit TCGeneralReportsTab(QWidget *parent);

    void clearEntries();
    void appendEntry(const QString &text);
    void appendEntry(const QString &text, Colour colour, bool voiced);
    void scrollToShow();
    void applyStyle(const QString &faceName, int pointSize, Colour textColour, Colour backColour);
    void applyColours();

    QStringList m_Entries;
    QList<int> m_ShownLengths; // per slot: the characters its entry takes in the document
    int m_nEntryCount = 0;
    int m_nNextEntry = 0;
    int m_nCapacity = 0;
    bool m_bEnabled = false;
    bool m_bVoicePending = false; // SetTextColour came, its line not written yet
    int m_nSungLine = -1;         // first line of the lyric being sung; -1 when none shows
};
