#pragma once

// The properties pane (docking pane 4004): read-only facts about the show position, the
// document file, a few option values, the current song's lyric tags and the program's
// folders, as a two-column tree with the four categories as top-level rows.
//
// There is one pane per program. The main frame makes it with CreatePropertiesPane the first
// time the pane is shown and owns it through Qt parenting; its rows are kept in g_Options
// (m_pCat*, m_pItem*). Until it exists, and after it is destroyed, those handles are null and
// every refresh below does nothing, so callers never test for the pane. Values change only
// through the refreshes and SetLatencyText; nothing typed into the pane is read back.
// UI thread only.

#include <QString>
#include <QTreeWidget>

class QAction;

class TCPropertiesPane : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TCPropertiesPane(QWidget *parent = nullptr);
    ~TCPropertiesPane() override;

    // The pane, or null before CreatePropertiesPane.
    static TCPropertiesPane *Instance();

    // The value shown for a row (column 1); empty for a category or null.
    static QString ValueOf(const QTreeWidgetItem *item);

    // The divider between captions and values, as a share of the width.
    static constexpr double kDividerRatio = 0.4;

    // Copies the selected row's value (a category: its caption) to the clipboard.
    void CopySelectedValue() const;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void PlaceDivider();
};

// Makes the pane as a child of `parent` and fills it; returns the existing pane when there is
// one already.
TCPropertiesPane *CreatePropertiesPane(QWidget *parent);

// Every value: the position of the current song, options, document, folders and lyric tags.
void RefreshProperties();
// The group, playlist, song file name and song folder of song s of playlist p of group g;
// indices that name no song leave the rows as they are.
void RefreshPlaylistManagerInfo(int g, int p, int s);
// The nine lyric tags of the current song; no current song leaves them as they are.
void RefreshLyricsInfo();
// The latency prompt shows what was typed at once, before any refresh.
void SetLatencyText(const QString &text);
