#include "app/TCSingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <memory>

namespace {

// A path is one UTF-8 line; anything longer than this is not a path we were sent.
constexpr qint64 kMaxMessageBytes = 64 * 1024;
constexpr char kAnswer[] = "ok\n";
constexpr int kWatchIntervalMs = 1000;

// A path holds no NUL and is valid UTF-8; anything else is not a message of ours.
bool DecodePath(const QByteArray &bytes, QString &path)
{
    if (bytes.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    path = utf8.decode(bytes);
    return !utf8.hasError();
}

} // namespace

TCSingleInstance::TCSingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent), m_strServerName(serverName)
{
}

TCSingleInstance::~TCSingleInstance() = default;

QString TCSingleInstance::DefaultServerName()
{
    // The runtime folder belongs to the user alone (mode 0700), unlike the shared
    // temporary folder where anyone could take the name first.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder + QStringLiteral("/Corvane.Gigdeck");
}

bool TCSingleInstance::HandToRunningInstance(const QString &path, int timeoutMs) const
{
    // One deadline for the whole exchange: a first instance that has not answered by then
    // counts as gone.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_strServerName);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    socket.write(absolute.toUtf8() + '\n');
    socket.waitForBytesWritten(int(deadline.remainingTime()));
    // A frozen instance still accepts (the system does that), but it never answers.
    QByteArray answer;
    while (!answer.contains('\n') && !deadline.hasExpired() &&
           socket.waitForReadyRead(int(deadline.remainingTime())))
        answer += socket.readAll();
    answer += socket.readAll();
    socket.abort();
    return answer.startsWith(kAnswer);
}

bool TCSingleInstance::Listen()
{
    if (m_pServer)
        return m_pServer->isListening();
    m_pServer = new QLocalServer(this);
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pServer, &QLocalServer::newConnection, this, &TCSingleInstance::AcceptConnection);
    m_pWatch = new QTimer(this);
    m_pWatch->setInterval(kWatchIntervalMs);
    connect(m_pWatch, &QTimer::timeout, this, &TCSingleInstance::KeepListening);
    bool listening = m_pServer->listen(m_strServerName);
    if (!listening && m_pServer->serverError() == QAbstractSocket::AddressInUseError) {
        // Nobody answered on the name (the caller asked first), so the socket is stale or
        // its owner frozen.
        QLocalServer::removeServer(m_strServerName);
        listening = m_pServer->listen(m_strServerName);
    }
    if (listening)
        m_pWatch->start();
    return listening;
}

void TCSingleInstance::KeepListening()
{
    // Closing removed our socket; a name taken meanwhile belongs to another start.
    if (!m_pServer->isListening())
        m_pServer->listen(m_strServerName);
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
        // Owned by the connection below, so it goes with the socket or with this object,
        // whichever ends first.
        const auto buffer = std::make_shared<QByteArray>();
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
            QString path;
            const bool valid = DecodePath(buffer->left(end), path);
            buffer->clear();
            if (!valid) {
                guard->abort();
                return;
            }
            guard->write(kAnswer);
            guard->disconnectFromServer(); // sends the answer first
            emit fileRequested(path);
        };
        connect(socket, &QLocalSocket::readyRead, this, readLine);
        if (socket->bytesAvailable() > 0)
            readLine();
    }
}
