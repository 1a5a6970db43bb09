/*
 * Carries a message from a second start to the running copy over a local socket. The server
 * gathers each connection's bytes until the end mark shows, closes the connection, decodes the
 * message and emits it; the client writes and takes that close as its answer. Accept and its reads
 * run from signals, while HandOver blocks its caller and needs no event loop.
 */
#include "app/HandOver.h"

#include <memory>

#include <sys/socket.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace
{

// Only a process of the user who runs the program may hand it files.
bool PeerIsThisUser(const QLocalSocket& socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == getuid();
}

} // namespace

HandOverServer::HandOverServer(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &HandOverServer::Accept);
}

HandOverServer::~HandOverServer() = default;

bool HandOverServer::Listen(const QString& path)
{
    // The caller holds the single-instance lock: a socket at the path is one a dead copy left.
    QLocalServer::removeServer(path);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    return m_server->listen(path);
}

void HandOverServer::Accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        // Child of the socket, so both are deleted together. Arriving bytes do not restart it: the
        // time counts from acceptance.
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, &QLocalSocket::abort);
        deadline->start(m_timeoutMs);
        // Shared, because the connected copy of the lambda and the one called directly must append
        // to the same buffer.
        auto received = std::make_shared<QByteArray>();
        auto read = [this, socket, received] {
            *received += socket->readAll();
            if (received->size() > kMaxHandOverBytes) {
                socket->abort();
                return;
            }
            // A message may arrive in pieces, so the end mark is sought in everything gathered so
            // far.
            if (!received->endsWith("\nend\n"))
                return;
            const std::optional<HandOverMessage> message = DecodeHandOver(*received);
            socket->disconnectFromServer();
            if (message)
                emit Received(*message);
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        // Bytes that came before the connect may raise no further readyRead, so they are taken
        // here.
        read();
    }
}

bool HandOver(const QString& path, const HandOverMessage& message, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(EncodeHandOver(message));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running copy closes the connection once it has taken the message.
    return socket.state() == QLocalSocket::UnconnectedState ||
           socket.waitForDisconnected(timeoutMs);
}
