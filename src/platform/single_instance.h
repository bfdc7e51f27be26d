#pragma once

#include <memory>

#include <QLocalServer>
#include <QLockFile>
#include <QStringList>

namespace ostrel {

/// The right to use a data folder. Two processes on one folder would corrupt its encryption state.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    /// Claims `folder`. If a running process holds it, hands `arguments` to that one and returns null.
    /// Throws if the folder can neither be claimed nor its holder be reached.
    static std::unique_ptr<SingleInstance> claimOrHandOver(const QString& folder,
                                                           const QStringList& arguments);

signals:
    void startedAgain(const QStringList& arguments);

private:
    explicit SingleInstance(const QString& lockPath) : _lock(lockPath) {}

    void listen(const QString& name);
    void accept();

    QLockFile _lock;
    QLocalServer _server;
};

}  // namespace ostrel
