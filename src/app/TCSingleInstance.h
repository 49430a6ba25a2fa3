#pragma once

// One running program per user: the first start listens on a local socket named for the user;
// a later start hands its file to it and ends. The socket is reachable by the same user only.
// UI thread only.

#include <QObject>
#include <QString>

class QLocalServer;

class TCSingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit TCSingleInstance(const QString &serverName = DefaultServerName(),
                              QObject *parent = nullptr);
    ~TCSingleInstance() override;

    // "Corvane.Gigdeck." and the user's name.
    static QString DefaultServerName();

    // When an instance already listens, hands it `path` (made absolute; empty only brings its
    // window forward) and returns true: this process should end.
    bool HandToRunningInstance(const QString &path, int timeoutMs = 2000) const;

    // Starts listening; a socket left behind by a program that ended without cleaning up is
    // taken over. False when listening fails (the program then simply runs alone).
    bool Listen();
    bool IsListening() const;

signals:
    // A path handed over by another start; empty to bring the window forward.
    void fileRequested(const QString &path);

private:
    void AcceptConnection();

    QString m_strServerName;
    QLocalServer *m_pServer = nullptr;
};
