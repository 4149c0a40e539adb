#include "gui/SingleInstanceGuard.h"

#include "gui/WindowResources.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace
{
// The word a later start sends; the first instance answers with the same.
const char kActivate[] = "activate\n";
// How long a later start waits for the first instance, in milliseconds.
constexpr int kActivationTimeout = 2000;
} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& runtimeFolder, QObject* parent)
    : QObject(parent), m_folder(runtimeFolder)
{
    if (m_folder.isEmpty()) {
        m_folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    if (m_folder.isEmpty()) {
        m_folder = QDir::tempPath();
    }
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (m_server) {
        m_server->close();
    }
}

QString SingleInstanceGuard::lockFilePath() const
{
    return QDir(m_folder).filePath(QLatin1String(WindowResources::kInstanceName) +
                                   QLatin1String(".lock"));
}

QString SingleInstanceGuard::socketPath() const
{
    return QDir(m_folder).filePath(QLatin1String(WindowResources::kInstanceName) +
                                   QLatin1String(".socket"));
}

SingleInstanceGuard::Outcome SingleInstanceGuard::claim()
{
    QDir().mkpath(m_folder);
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // A lock is never stale by age: the first window may run for weeks. QLockFile still
    // takes over a lock whose process has ended.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        listen();
        return First;
    }
    m_lock.reset();
    return activateFirstInstance() ? ActivatedOther : Unguarded;
}

bool SingleInstanceGuard::activateFirstInstance()
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kActivationTimeout)) {
        return false;
    }
    socket.write(kActivate);
    if (!socket.waitForBytesWritten(kActivationTimeout)) {
        return false;
    }
    // The answer shows that the first instance's event loop runs and has taken the request.
    while (socket.bytesAvailable() < static_cast<qint64>(sizeof kActivate - 1)) {
        if (!socket.waitForReadyRead(kActivationTimeout)) {
            return false;
        }
    }
    return socket.readAll().startsWith(kActivate);
}

void SingleInstanceGuard::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by an instance that ended: it holds no lock, so it is ours.
    QLocalServer::removeServer(socketPath());
    if (!m_server->listen(socketPath())) {
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = m_server->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (!client->canReadLine()) {
                    return;
                }
                const QByteArray line = client->readLine();
                if (line == kActivate) {
                    client->write(kActivate);
                    client->flush();
                    emit activationRequested();
                }
                client->disconnectFromServer();
            });
        }
    });
}
