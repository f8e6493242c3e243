/*
 * Keeps one running copy per user and data path through a named local socket. claim first tries to
 * reach a server already listening under that name and, if it succeeds, sends it "show" and
 * returns false. Otherwise it takes the name itself and emits activationRequested for each
 * connection that arrives.
 */
#include "frame/ui/single_instance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace coreui {
namespace {

// The name joins the user id with the first 16 hex digits of the SHA-1 of the data path, so each
// user and path get their own name.
QString serverName(const QString& dataPath) {
    const QByteArray hash =
        QCryptographicHash::hash(dataPath.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QString("pricedex-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash));
}

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

bool SingleInstance::claim(const QString& dataPath) {
    const QString name = serverName(dataPath);
    QLocalSocket other;
    other.connectToServer(name);
    if (other.waitForConnected(500)) {
        other.write("show\n");
        other.waitForBytesWritten(500);
        return false;
    }
    // No server answered within 500 ms, so a name still held by a dead server is removed to let
    // listen succeed.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->listen(name);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            // Each socket is deleted once its peer disconnects. Its text is never read: any
            // connection counts as a request.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            emit activationRequested();
        }
    });
    return true;
}

} // namespace coreui
