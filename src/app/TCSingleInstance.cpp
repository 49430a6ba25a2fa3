#include "app/TCSingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

namespace {

// A path is one UTF-8 line; anything longer than this is not a path we were sent.
constexpr qint64 kMaxMessageBytes = 64 * 1024;

} // namespace

TCSingleInstance::TCSingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent), m_strServerName(serverName)
{
}

TCSingleInstance::~TCSingleInstance() = default;

QString TCSingleInstance::DefaultServerName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QString::number(qHash(QDir::homePath()));
    return QStringLiteral("Corvane.Gigdeck.") + user;
}

bool TCSingleInstance::HandToRunningInstance(const QString &path, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_strServerName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    socket.write(absolute.toUtf8() + '\n');
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool TCSingleInstance::Listen()
{
    if (m_pServer)
        return m_pServer->isListening();
    m_pServer = new QLocalServer(this);
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pServer, &QLocalServer::newConnection, this, &TCSingleInstance::AcceptConnection);
    if (m_pServer->listen(m_strServerName))
        return true;
    if (m_pServer->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // Nobody answered on the name (the caller asked first), so the socket file is stale.
    QLocalServer::removeServer(m_strServerName);
    return m_pServer->listen(m_strServerName);
}

bool TCSingleInstance::IsListening() const
{
    return m_pServer && m_pServer->isListening();
}

void TCSingleInstance::AcceptConnection()
{
    while (QLocalSocket *socket = m_pServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QPointer<QLocalSocket> guard(socket);
        auto *buffer = new QByteArray;
        connect(socket, &QObject::destroyed, this, [buffer] { delete buffer; });
        const auto readLine = [this, guard, buffer] {
            if (!guard)
                return;
            buffer->append(guard->readAll());
            if (buffer->size() > kMaxMessageBytes) {
                guard->abort();
                return;
            }
            const qsizetype end = buffer->indexOf('\n');
            if (end < 0)
                return;
            const QString path = QString::fromUtf8(buffer->left(end));
            buffer->clear();
            guard->disconnectFromServer();
            emit fileRequested(path);
        };
        connect(socket, &QLocalSocket::readyRead, this, readLine);
        if (socket->bytesAvailable() > 0)
            readLine();
    }
}
