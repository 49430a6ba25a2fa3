#pragma once

// The song properties dialog: one song's folder and file name, which the user may change
// (Set Dir picks the folder from a file), its time and the files of its playlist and group
// list. Two check boxes extend the change to every song of the playlist: the folder, or the
// file name's extension. The caller fills the members, runs exec() and applies them after OK.
// UI thread only.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
struct TCPlayList;
struct TCPlayListItem;

class TCSongProperties : public QDialog
{
    Q_OBJECT

public:
    explicit TCSongProperties(QWidget *parent = nullptr);

    // Gives `song` of `playList` the folder and file name of the members, and, as the check
    // boxes say, every song of the playlist the folder or the extension; the playlist
    // remembers both check states. Every song whose file changed is checked again, with the
    // lyric file beside it. True when any song's file changed.
    bool ApplyTo(TCPlayListItem &song, TCPlayList &playList) const;

    bool m_bUseFolderForAll = false;
    QString m_strSongFolder; // with trailing separator
    QString m_strSongFileName;
    QString m_strSongTime;
    QString m_strPlayListFile;
    QString m_strGroupListFile;
    bool m_bUseExtensionForAll = false;

    void setVisible(bool visible) override;
    void accept() override;

    void OnSetDir(); // 1017

private:
    QCheckBox *m_ctlUseFolderForAll = nullptr;
    QLineEdit *m_ctlSongFolder = nullptr;
    QPushButton *m_ctlSetDir = nullptr;
    QLineEdit *m_ctlSongFileName = nullptr;
    QLineEdit *m_ctlSongTime = nullptr;
    QLineEdit *m_ctlPlayListFile = nullptr;
    QLineEdit *m_ctlGroupListFile = nullptr;
    QCheckBox *m_ctlUseExtensionForAll = nullptr;
    QPushButton *m_ctlOk = nullptr;
    QPushButton *m_ctlCancel = nullptr;
};
