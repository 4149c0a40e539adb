// SingleInstanceGuard: keeps one Tablewright window per user; a later start hands its files
// to that window and brings it forward.
//
// The first instance holds a lock file and listens on a local socket, both named after
// "Kestrune Tablewright Register" in the user's runtime folder ($XDG_RUNTIME_DIR, which only
// that user can enter; the socket is also restricted to its user). A later start finds the
// lock taken, connects to the socket and sends its request, the word "activate" and the
// files it was given (absolute paths, any characters); the first instance answers once it
// has read them all, then emits activationRequested(files) from its event loop; the later
// start then ends. When the first instance cannot be reached (it hangs, or a lock was left
// behind by something else), the later start runs normally rather than not at all. A lock
// left by a process that has ended is taken over.
//
//   SingleInstanceGuard guard;
//   if (guard.claim(files) == SingleInstanceGuard::ActivatedOther) return 0; // handed over
//   QObject::connect(&guard, &SingleInstanceGuard::activationRequested, ...);
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLockFile;

class SingleInstanceGuard : public QObject
{
    Q_OBJECT

public:
    enum Outcome
    {
        // This is the first instance: it holds the lock and listens for later starts.
        First,
        // Another instance runs, has taken the files and was asked to come forward: end
        // this one.
        ActivatedOther,
        // Another instance holds the lock but could not be reached: run without the guard.
        Unguarded,
    };
    Q_ENUM(Outcome)

    // Names the lock and the socket in `runtimeFolder`, by default the user's runtime folder.
    explicit SingleInstanceGuard(const QString& runtimeFolder = QString(),
                                 QObject* parent = nullptr);
    // Releases the lock and closes the socket.
    ~SingleInstanceGuard() override;

    // Claims the first place; a later start hands `files` to the first instance.
    Outcome claim(const QStringList& files = QStringList());

    QString lockFilePath() const;
    QString socketPath() const;

signals:
    // A later start asked this instance to bring its window forward and to add `files`
    // (none when it was started without any). Emitted from the event loop, after the later
    // start has had its answer.
    void activationRequested(const QStringList& files);

private:
    bool activateFirstInstance(const QStringList& files);
    void listen();

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
