#pragma once

// The program's one document: new, open and save of the show (which itself lives in
// g_Options), the modified flag with its save prompt, the main window caption that names the
// current group, playlist and song, and the files dropped on the window while they wait for a
// target. Most commands are routed here; their handlers are added to this command map by the
// subsystems that own them. Created once at start-up and reached through g_pDoc; it owns
// nothing but its own state. UI thread only.

#include "commands/CommandTarget.h"
#include "model/TCGroupNamesLists.h"
#include "model/TreeItemHandle.h"
#include "views/ViewHost.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class PlaybackHost;
class QWidget;
class TCEditCommands;
class TCPlayback;
class TCStageSafety;

class TCGigdeckDoc : public QObject, public CommandTarget, public ViewHost
{
    Q_OBJECT

public:
    explicit TCGigdeckDoc(QObject *parent = nullptr);
    ~TCGigdeckDoc() override;

    // The document's path name (empty for a new show) and title (the caption's first part).
    QString GetPathName() const { return m_strPathName; }
    // Sets the path name and the title from it; a document file enters the recent-file list.
    void SetPathName(const QString &path, bool addToRecentFiles = true);
    QString GetTitle() const { return m_strTitle; }
    // The framework's caption: the title, " - " and the program name.
    void SetTitle(const QString &title);
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    // Main window caption as the document last set it.
    QString Caption() const { return m_strCaption; }
    void SetCaption(const QString &caption);

    // Lifecycle.
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString &path);
    // False when the file could not be written; the user has been told and the document stays
    // modified.
    virtual bool OnSaveDocument(const QString &path);
    // Save under the current name, or ask for one when there is none.
    virtual bool DoFileSave();
    void UpdateTitle() override;
    // Save under a name the user picks; `path` empty asks for one. False when cancelled or the
    // save failed.
    bool DoSave(const QString &path, bool replace = true);
    // The save prompt for a modified show (Yes, No, Cancel): true to go on with closing,
    // New or Open.
    bool SaveModified();

    void MarkModified();
    void ResetViews();
    // False only when the file could not be read (missing, unreadable, a folder).
    bool LoadAndShow(const QString &path);
    void SetPendingName(const QString &name) override;
    bool IsDropPending() const override { return m_bDropPending; }
    bool SetDroppedFiles(const QStringList &entries);
    // Ends a pending paste or drop (the editing commands call this once the files or name
    // are placed, and on Cancel).
    void ClearDropPending();
    void OnCancel(); // command 32793

    // View operations, forwarded to the playlist view while it exists.
    void ShowPlaylist(int group, int playList);
    void RefreshPlayMarks();
    void SelectSong(int index, bool play);
    void SelectPlayListByTreeItem(TreeItemHandle item);
    void SelectSongByTreeItem(TreeItemHandle item);

    // Playback: the state and the commands live in TCPlayback, which reaches the player pane,
    // the view and the frame through the document's PlaybackHost.
    void PlayCurrentSong() override;
    void OnPlaybackTick() override;
    bool NextPlaylist();
    // Call where the current song changes; makes it ready in the player while nothing plays.
    void PrepareCurrentSong() override;
    TCPlayback &Playback() { return *m_pPlayback; }
    // Fades and the double-start guard around the playback.
    TCStageSafety &StageSafety() { return *m_pStageSafety; }
    // The set-list editing commands with the undo history.
    TCEditCommands &Editing() { return *m_pEditCommands; }

    // The open and save dialogs' filter: document files first, then all files.
    static QString FileDialogFilter();

    // Where the save prompt and the save dialogs open; the main window when it exists.
    QWidget *DialogParent() const;

    bool m_bDropPending = false;
    QString m_strPendingName;
    QStringList m_DroppedFiles; // each: the path in double quotes and one blank
    QList<TCGroupNamesLists> m_GroupNamesLists;

signals:
    void captionChanged(const QString &caption);
    // MarkModified ran: the show changed in memory.
    void showChanged();

private:
    void BuildCommandMap();
    bool EnsureManagerTree() const;
    void ShowDropPendingCursor(bool pending);
    void StartInformationPane();
    // Failures the performer must see go to the information pane, made for them if it was
    // never shown, and with `box` also to a message box.
    void ReportProblem(const QString &line, bool box);
    void EnsureInformationPane();
    void ReportLostNames(const QStringList &names);
    // Asks before a save that would leave out playlists that never loaded, or replace a
    // non-empty file with an empty one; No is the default. True to go on.
    bool ConfirmSaveLoses(const QString &path);

    QString m_strPathName;
    QString m_strTitle;
    QString m_strCaption;
    bool m_bModified = false;
    std::unique_ptr<PlaybackHost> m_pPlaybackHost;
    std::unique_ptr<TCPlayback> m_pPlayback;
    std::unique_ptr<TCStageSafety> m_pStageSafety;
    std::unique_ptr<TCEditCommands> m_pEditCommands;
};

// The program's document; null before it is made.
extern TCGigdeckDoc *g_pDoc;
