/*
 * Gives a test its own D-Bus session bus and the services it needs there. The daemon prints its
 * address, which goes into this process's environment; programs started later inherit it from
 * there, so the bus has to come first. Children get a temporary folder as their home.
 */
#include "support/session_bus.h"

#include <sys/prctl.h>

#include <csignal>

#include "base/files.h"
#include "support/await.h"

namespace ostrel::test {
namespace {

constexpr char kConfiguration[] = R"(<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/>
  </policy>
</busconfig>)";

bool isOwned(const QString& name) {
    QProcess query;
    query.start("dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                              "org.freedesktop.DBus.NameHasOwner", "string:" + name});
    // A query that fails counts as not owned, so a caller that polls just asks again.
    return query.waitForFinished() && query.readAll().contains("boolean true");
}

}  // namespace

SessionBus::SessionBus() {
    writeFileAtomically(_home.filePath("bus.conf"), kConfiguration);
    QProcess& bus =
        start("dbus-daemon", {"--nofork", "--print-address", "--config-file=" + _home.filePath("bus.conf")});
    if (!eventually([&] { return bus.canReadLine(); })) throw Error("The session bus did not start");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.readLine().trimmed());
}

SessionBus::~SessionBus() {
    // Not set back to the former address, so later code in this process does not reach whatever
    // bus was there before.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // Newest first, so that services end before the bus, which was started first.
    for (QProcess& process : _processes | std::views::reverse) {
        process.kill();
        process.waitForFinished();
    }
}

QProcess& SessionBus::startService(const QString& name, const QString& program, const QStringList& arguments,
                                   const QByteArray& input) {
    QProcess& service = start(program, arguments);
    service.write(input);
    // Lets a program go on that reads its standard input to the end.
    service.closeWriteChannel();
    if (!eventually([&] { return isOwned(name); })) throw Error(program + " did not start");
    return service;
}

QProcess& SessionBus::start(const QString& program, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& variable :
         {u"HOME"_qs, u"XDG_DATA_HOME"_qs, u"XDG_CONFIG_HOME"_qs, u"XDG_RUNTIME_DIR"_qs}) {
        environment.insert(variable, _home.path());
    }
    // A list keeps its elements in place, so the references that callers hold survive further
    // starts.
    QProcess& process = _processes.emplace_back();
    process.setProcessEnvironment(environment);
    // Runs in the child before the program is loaded, and the setting outlasts that: the kernel
    // kills the program even if the test crashes.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.start(program, arguments);
    return process;
}

}  // namespace ostrel::test
