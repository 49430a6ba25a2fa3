#pragma once

// The create set lists dialog: pick a group list and a playlist, or create them on the spot,
// gather song files (typed, picked with the media file picker or dropped from a file manager)
// and add them to that playlist with Create, as often as wanted, before closing with OK.
// The caller fills the members, runs exec() and reads the two names back after OK; the songs
// are added while the dialog is open, so Cancel undoes nothing. UI thread only.

#include "model/TCGroupNamesLists.h"

#include <QDialog>
#include <QList>
#include <QString>

class AddPlayItemsHost;
class QComboBox;
class QLineEdit;
class QPushButton;

class TCAddPlayItemsDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TCAddPlayItemsDlg(QWidget *parent = nullptr);

    // The user guide's heading that Help opens.
    static QString HelpAnchor();

    QList<TCGroupNamesLists> *m_pGroupNames = nullptr; // the document's; not owned
    AddPlayItemsHost *m_pDoc = nullptr;                // not owned
    int m_nGroupIndex = 0;
    int m_nPlayListIndex = 0;
    QString m_strLine1;
    QString m_strLine2;
    QString m_strSongFiles; // full paths, quoted when they hold a blank
    QString m_strGroupName;
    QString m_strPlayListName;
    QComboBox *m_cbGroups = nullptr;
    QComboBox *m_cbPlayLists = nullptr;

    void setVisible(bool visible) override;
    void accept() override;

    void OnFindSongs();
    void OnCreateGroup();
    void OnCreateSet();
    void OnCreate();
    void OnHelp();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnInitDialog();
    // Members from the controls (the names are the choice lists' texts).
    void TakeControls();
    // Both choice lists from the group names: the group `group` (or, with -1, the one named
    // m_strGroupName) and its playlist `playList` (or the one named m_strPlayListName).
    void FillLists(int group = -1, int playList = -1);
    void FillPlayLists(int group, int playList);
    void OnGroupChanged(int index);
    void StoreIndices();

    QLineEdit *m_ctlLine1 = nullptr;
    QLineEdit *m_ctlLine2 = nullptr;
    QLineEdit *m_ctlSongFiles = nullptr;
    QPushButton *m_ctlFindSongs = nullptr;
    QPushButton *m_ctlCreate = nullptr;
    QPushButton *m_ctlCreateGroup = nullptr;
    QPushButton *m_ctlCreateSet = nullptr;
    QPushButton *m_ctlHelp = nullptr;
    QPushButton *m_ctlOk = nullptr;
    QPushButton *m_ctlCancel = nullptr;
};
