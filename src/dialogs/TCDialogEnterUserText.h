#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// The program's one general prompt: two read-only lines of explanation above one answer
// field. The caller fills the members, runs exec() and, after OK, reads m_strText back;
// Cancel, Esc and the close box leave the members as the caller set them. The dialog
// checks nothing: any answer, also an empty one, is accepted.
class TCDialogEnterUserText : public QDialog
{
    Q_OBJECT

public:
    explicit TCDialogEnterUserText(QWidget *parent = nullptr);

    // Runs the prompt modally: true on OK, with `text` holding the answer; Cancel leaves
    // `text` as it was.
    static bool Ask(QWidget *parent, int mode, const QString &line1, const QString &line2,
                    QString &text);

    // The window title for a mode; any mode without its own title is a property prompt.
    static QString TitleForMode(int mode);

    int m_nMode = 0;
    QString m_strLine1;
    QString m_strLine2;
    QString m_strText;

    void setVisible(bool visible) override;
    void accept() override;

private:
    void fitWidthToLines();

    // Owned by the dialog through Qt parenting.
    QLineEdit *m_ctlText = nullptr;
    QPushButton *m_ctlOk = nullptr;
    QPushButton *m_ctlCancel = nullptr;
    QLineEdit *m_ctlLine1 = nullptr;
    QLineEdit *m_ctlLine2 = nullptr;
};
