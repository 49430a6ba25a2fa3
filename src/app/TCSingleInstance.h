#pragma once

// One running program per user: the first start listens on a local socket in the user's
// runtime folder; a later start hands its file to it and ends once the first has answered.
// The socket is reachable by the same user only. UI thread only.

#include <QObject>
#include <QString>

class QLocalServer;
class QTimer;

class TCSingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit TCSingleInstance(const QString &serverName = DefaultServerName(),
                              QObject *parent = nullptr);
    ~TCSingleInstance() override;

    // "Corvane.Gigdeck" in the user's runtime folder (private to the user).
    static QString DefaultServerName();

    // When an instance already listens and answers within `timeoutMs`, hands it `path`
    // (made absolute; empty only brings its window forward) and returns true: this process
    // should end. An instance that does not answer (frozen) counts as none.
    bool HandToRunningInstance(const QString &path, int timeoutMs = 1000) const;

    // Starts listening; a socket left behind by a program that ended without cleaning up is
    // taken over. False when listening fails (the program then simply runs alone).
    bool Listen();
    bool IsListening() const;

signals:
    // A path handed over by another start; empty to bring the window forward.
    void fileRequested(const QString &path);

private:
    void AcceptConnection();
    // The server closes itself for good on an accept error (out of file handles); it is
    // opened again.
    void KeepListening();

    QString m_strServerName;
    QLocalServer *m_pServer = nullptr;
    QTimer *m_pWatch = nullptr;
};
