#pragma once

#include <list>

#include <QProcess>
#include <QTemporaryDir>

namespace ostrel::test {

/// A D-Bus session bus for one test, which this process and its children use from now on. It starts no
/// service by itself.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();

    /// Starts a program with a home of its own, and waits until it owns `name`. It ends with the bus.
    QProcess& startService(const QString& name, const QString& program, const QStringList& arguments = {},
                           const QByteArray& input = {});

private:
    QProcess& start(const QString& program, const QStringList& arguments);

    QTemporaryDir _home;
    std::list<QProcess> _processes;
};

}  // namespace ostrel::test
