#pragma once

// The playlist view: the songs of the current playlist in large type, the previous,
// current and next song in their colours, and the program's one timer that drives the
// playback engine. Also holds the document-side operations that fill it and move the
// current-song mark (ShowPlaylist, RefreshPlayMarks, SelectSong, ...), which the document
// forwards here. One instance per process, reached through g_pView; the frame owns it
// as its central widget. UI thread only.

#include "commands/CommandTarget.h"
#include "model/TreeItemHandle.h"

#include <QBasicTimer>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QTableView>
#include <functional>

class PlaylistLayouter;
class PlaylistTableModel;
class QMenu;
struct TCPlayListItem;
struct TCPlayList;

// Refreshes the properties pane after a playlist is shown; set by the pane when it
// exists, empty before.
extern std::function<void()> g_RefreshProperties;
// Runs the song properties dialog for a song's tree item (command 32861); set by the
// application, empty before.
extern std::function<void(TreeItemHandle)> g_ShowSongProperties;

class TCGigdeckView : public QTableView, public CommandTarget
{
    Q_OBJECT

public:
    explicit TCGigdeckView(QWidget *parent = nullptr);
    ~TCGigdeckView() override;

    PlaylistTableModel *TableModel() const { return m_pModel; }
    // Column widths, type size in live view and the header band.
    PlaylistLayouter *Layouter() const { return m_pLayouter; }

    // List operations.
    void SetListFont(const QString &face, int pointSize);
    QFont ListFont() const { return m_listFont; }
    void SetRowTexts(int row, const TCPlayListItem &song);
    void SetSongTimeCell(int row, const QString &text); // empty text: nothing
    void ClearRows();
    // A song of the shown playlist moved from one row to another: the rows follow without
    // being rebuilt. False when the view does not show that many rows.
    bool MoveShownRow(int from, int to);
    void SetPlaylistHeader(const QString &text);
    void SelectRow(int row);
    int FirstSelectedRow() const;
    QList<int> SelectedRows() const;

    // Show operations (the document's, kept with the view they fill).
    void ShowPlaylist(int group, int playList);
    void RefreshPlayMarks();
    void SelectSong(int index, bool play);
    void SelectPlayListByTreeItem(TreeItemHandle item);
    void SelectSongByTreeItem(TreeItemHandle item);
    void LoadCurrentSong(); // command 32790

    // Column widths in QSettings("Corvane", "Gigdeck").
    void SaveColumnWidths() const;
    bool LoadColumnWidths();

    // Ends a left-button gesture (Remove and Cancel).
    void ResetDragState();

    // One timer message: the engine runs on every third.
    void OnTimerMessage();

    // Scrolls the current row into view with a row of context above and below where the
    // view has room; the view never scrolls sideways on its own.
    void KeepCurrentRowInView();
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    bool m_bTimerEnabled = false;
    int m_nTimerCount = 0;
    int m_nCurrentRow = 0;
    int m_nDragSourceRow = -1;
    bool m_bCtrlAtPress = false;
    bool m_bCopyDragActive = false;
    bool m_bMoveDragActive = false;

protected:
    // The two calls into the document's playback, apart so that a test can see them.
    virtual void CallPlaybackTick();
    virtual void CallPlayCurrentSong();

    void timerEvent(QTimerEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Position
    {
        int group = -1, playList = -1, song = -1;
        bool operator==(const Position &) const = default;
    };
    // The caption, the properties pane and the player follow a change of the current song.
    void FollowCurrentSong(bool shownWithPlaylist);
    void ShowPlaylistHeader(const TCPlayList &playList);

    void BuildCommandMap();
    void ShowContextMenu(const QPoint &globalPos);
    void RememberCurrentNames();
    void ApplyListColours();
    void ApplyCursor();
    int RowAt(const QPoint &viewportPos) const;

    PlaylistTableModel *m_pModel = nullptr;
    PlaylistLayouter *m_pLayouter = nullptr;
    QFont m_listFont;
    QPoint m_ptLastMouse;
    QBasicTimer m_timer;
    QMenu *m_pContextMenu = nullptr;
    Position m_followed;
    bool m_bShowingPlaylist = false;
};

extern TCGigdeckView *g_pView;
