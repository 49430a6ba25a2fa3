#pragma once

// The About box: the program icon, name, version and build, and a note on how the program
// plays its media. Modal, with one OK button. UI thread only.

#include <QDialog>

class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget *parent = nullptr);

    // "Gigdeck Version 1.0.0 64 Bit" and the build date.
    static QString ProgramLine();
};
