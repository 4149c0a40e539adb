#include "gui/SingleInstanceGuard.h"

#include "gui/WindowResources.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace
{
// The request's first field; the first instance answers with this line once it has read the
// whole request.
const char kActivate[] = "activate\n";
const char kRequestWord[] = "activate";
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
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

SingleInstanceGuard::Outcome SingleInstanceGuard::claim(const QStringList& files)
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
    return activateFirstInstance(files) ? ActivatedOther : Unguarded;
}

bool SingleInstanceGuard::activateFirstInstance(const QStringList& files)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kActivationTimeout)) {
        return false;
    }
    // The request is the word and the list, each as QDataStream writes it: the paths may hold
    // any character, line breaks included.
    QByteArray request;
    {
        QDataStream out(&request, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << QString::fromLatin1(kRequestWord) << files;
    }
    socket.write(request);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kActivationTimeout)) {
            return false;
        }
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
                // A request may come in pieces: read it once it is whole (the transaction
                // is the socket's, so a new stream each time goes on where it stopped).
                QDataStream stream(client);
                stream.setVersion(kStreamVersion);
                stream.startTransaction();
                QString word;
                QStringList files;
                stream >> word >> files;
                if (!stream.commitTransaction()) {
                    return;
                }
                if (word == QLatin1String(kRequestWord)) {
                    client->write(kActivate);
                    client->flush();
                    // The window may open dialogs for the files: it hears of them from the
                    // event loop, not from inside this socket's signal.
                    QMetaObject::invokeMethod(
                        this, [this, files] { emit activationRequested(files); },
                        Qt::QueuedConnection);
                }
                client->disconnectFromServer();
            });
        }
    });
}
