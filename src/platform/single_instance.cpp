#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QLocalSocket>

#include "base/clock.h"
#include "base/files.h"
#include "base/json.h"

namespace ostrel {
namespace {

/// The holder may be starting or just ending, so a second start keeps trying both roads for this long.
constexpr Duration kPatience = 10s;
constexpr int kAttemptMs = 200;

QString serverName(const QString& folder) {
    const QByteArray path = QDir(folder).canonicalPath().toUtf8();
    return "ostrel-" +
           QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().first(24));
}

/// The holder's answer tells a running process from one that still listens while it shuts down.
bool handOver(const QString& name, const QStringList& arguments, QDeadlineTimer deadline) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kAttemptMs)) return false;
    socket.write(Json(arguments).serialize() + '\n');
    return socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
}

/// A process that crashed may have had the id that is ours now, and would then pass for alive. A lock that is
/// really held cannot be removed.
void removeLockOfNamesake(QLockFile& lock) {
    qint64 holder = 0;
    if (lock.getLockInfo(&holder, nullptr, nullptr) && holder == QCoreApplication::applicationPid())
        lock.removeStaleLockFile();
}

}  // namespace

std::unique_ptr<SingleInstance> SingleInstance::claimOrHandOver(const QString& folder,
                                                                const QStringList& arguments) {
    std::unique_ptr<SingleInstance> instance(new SingleInstance(ensureFolder(folder) + "/instance.lock"));
    instance->_lock.setStaleLockTime(0);  // only the holder's death frees the lock, not its age
    removeLockOfNamesake(instance->_lock);
    const QString name = serverName(folder);
    const QDeadlineTimer deadline(kPatience);
    for (int waitMs = 0; !instance->_lock.tryLock(waitMs); waitMs = kAttemptMs) {
        if (instance->_lock.error() != QLockFile::LockFailedError)
            throw FileError("Could not write to " + folder);
        if (handOver(name, arguments, deadline)) return nullptr;
        if (deadline.hasExpired()) throw Error("Ostrel is already running, but does not answer");
    }
    instance->listen(name);
    return instance;
}

void SingleInstance::listen(const QString& name) {
    QLocalServer::removeServer(name);  // left behind by a crash
    _server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (!_server.listen(name)) {
        qWarning().noquote()
            << QStringLiteral("Ostrel: could not listen for a second start (%1)").arg(_server.errorString());
    }
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = _server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) return;
            const Json arguments = Json::tryParse(socket->readLine()).value_or(Json());
            socket->write("\n");
            emit startedAgain(arguments.view().toStringList());
        });
    }
}

}  // namespace ostrel
