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
// ending in carriage return and line feed, and shown as its own line(s).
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
    // Sets m_crTextColour; it shows when the text is next written.
    static void SetTextColour(Colour colour);

    // The whole pane is drawn in one colour: the one set last when text is written.
    Colour m_crTextColour = Rgb(255, 255, 255);
    Colour m_crBackColour = Rgb(0, 0, 0);

private:
    explicit TCGeneralReportsTab(QWidget *parent);

    void clearEntries();
    void appendEntry(const QString &text);
    void applyStyle(const QString &faceName, int pointSize, Colour textColour, Colour backColour);
    void applyColours();

    QStringList m_Entries;
    QList<int> m_ShownLengths; // per slot: the characters its entry takes in the document
    int m_nEntryCount = 0;
    int m_nNextEntry = 0;
    int m_nCapacity = 0;
    bool m_bEnabled = false;
};
