#pragma once

// Autosave, crash recovery and the place in the show.
//
// While the show is modified it is written after every change (the document's showChanged)
// and every 30 s to a recovery copy of this run's own in the user's state folder
// ($XDG_STATE_HOME/Corvane/Gigdeck/), never over the user's file, atomically. Beside it a
// small session file says which show is open and where in it the performer stands; it is
// rewritten when that changes. A clean close removes both and keeps the place in the options
// ("LastGroupListName", "LastPlayListName", "LastSongName", "LastSongIndex").
//
// At the next start a session file means the run before did not close cleanly: the show it
// had open is opened again (when the last file is to be loaded), and recovery copies newer
// than their shows are offered (Restore, Discard, Keep for later). Restore opens the copy as
// a modified show titled after the original, so saving writes the original. Either way the
// program comes back on the playlist and song that were current, not playing.
//
// Not owning: the document and the frame must outlive it. UI thread only.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;
class TCGigdeckDoc;

class TCShowRecovery : public QObject
{
    Q_OBJECT

public:
    // Where the show stands: names, as the options keep them, and the song's index for a
    // playlist that holds the same file twice.
    struct Place
    {
        QString group;
        QString playList;
        QString song;
        int songIndex = -1;
        bool IsEmpty() const { return group.isEmpty() && playList.isEmpty(); }
    };

    // A recovery copy left by an earlier run.
    struct Copy
    {
        QString showPath;     // the copy, a document file
        QString metaPath;     // what it recovers
        QString originalPath; // the user's file; empty for a show never saved
        QString title;
        QDateTime saved;
        Place place;
    };

    static constexpr int kAutosaveIntervalMs = 30000;

    explicit TCShowRecovery(TCGigdeckDoc &document, QObject *parent = nullptr);
    ~TCShowRecovery() override;

    // $XDG_STATE_HOME/Corvane/Gigdeck/ (GenericStateLocation where Qt has it), with the
    // trailing separator; created when missing.
    static QString StateFolder();

    // Start-up, in place of opening the last loaded file: reopens the show of a run that did
    // not close cleanly, else the last loaded file, and goes back to the place in it.
    // `fileGiven`: the command line named a show, which stays as it is.
    void OpenLastShow(bool fileGiven);
    // Offers each recovery copy newer than its show, newest first, until one is restored.
    // Copies older than their show are removed unasked. True when one was restored.
    bool OfferRecovery(QWidget *parent);
    // The copies an earlier run left, newest first, stale ones removed.
    QList<Copy> PendingCopies();
    // Opens `copy` as the modified show it recovers and removes it.
    void Restore(const Copy &copy);
    // Removes the copy.
    static void Discard(const Copy &copy);

    // Writes the recovery copy now when the show is modified; false when it could not be
    // written (the previous copy then stays).
    bool Autosave();
    // The periodic autosave interval (30 s; tests shorten it).
    void SetAutosaveInterval(int ms);
    // This run's files: the copy of the modified show and the session file.
    QString RecoveryShowPath() const;
    QString SessionPath() const;

    // The window closed for good: the copy and the session file go, the place stays in the
    // options (the frame's close writes them).
    void CloseCleanly();
    // Watches the frame's close: the place goes into the options before they are saved, and
    // a close that went through ends the run cleanly.
    void WatchFrame(QWidget *frame);

    // The current place, and going back to one (not playing; Enter plays it).
    static Place CurrentPlace();
    void GoTo(const Place &place);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Poll();
    void WriteSession();
    void RemoveOwnCopy();
    void RememberPlaceInOptions();
    bool WriteMeta();

    TCGigdeckDoc &m_doc;
    QTimer m_poll;
    QString m_strId; // this run's name for its files
    qint64 m_nLastWriteMs = 0;
    int m_nIntervalMs = kAutosaveIntervalMs;
    bool m_bCopyWritten = false;
    bool m_bWriteFailed = false;
    bool m_bClosing = false;
    bool m_bClosed = false;
    QString m_strSessionWritten; // what the session file holds now
    // Where the run that did not close cleanly stood, as its session file said.
    QString m_PreviousShow;
    Place m_PreviousPlace;
};
