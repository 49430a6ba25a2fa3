#pragma once

// The audio output page of the Customize dialog: "System default" and every audio output
// the system offers now. Choosing one stores it in the options ("AudioOutput") and moves the
// player to it at once (the song that plays keeps its output until it ends); Test plays a
// short tone on the chosen output. A stored output that is not connected is listed, greyed,
// while the default plays. UI thread only.

#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TCAudioOutputPage : public QWidget
{
    Q_OBJECT

public:
    explicit TCAudioOutputPage(QWidget *parent = nullptr);

    // The outputs listed again, as the system has them now.
    void Refresh();
    // Chooses the output `id` (empty: the system default); false when it is not listed.
    bool Choose(const QString &id);
    // Plays the test tone on the chosen output; false when it could not start.
    bool TestOutput();

private:
    void OnChosen(QListWidgetItem *item);

    QListWidget *m_ctlOutputs = nullptr;
    QPushButton *m_ctlTest = nullptr;
    QPushButton *m_ctlRefresh = nullptr;
    QLabel *m_ctlMessage = nullptr;
};
