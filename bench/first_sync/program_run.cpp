// The first sync as the program `ostrel` meets it in a process of its own: signed in through its sign-in
// screen by keys from outside, its window pinged from outside, its memory read from /proc.

#include <QProcess>

#include "first_sync/first_sync_run.h"
#include "support/await.h"
#include "support/first_sync_clock.h"
#include "support/outside_window.h"
#include "support/report.h"
#include "support/subject.h"
#include "support/sync_floor.h"
#include "window/signed_in_app.h"

namespace ostrel::bench {
namespace {

constexpr Duration kPatience = 60s;
/// The sign-in screen has taken in what was typed, and moved the focus, once it has drawn nothing for so
/// long; the room list has come in whole by then too.
constexpr Duration kStill = 500ms;

/// The environment of a program that runs on `profile`, drawn by OpenGL as it would be on a desktop.
QProcessEnvironment environmentFor(const test::TestProfile& profile) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", QFileInfo(profile.folders.applicationSupport).path());
    environment.insert("XDG_CACHE_HOME", profile.folders.cache);
    environment.remove("QT_QUICK_BACKEND");
    environment.remove("QT_XCB_GL_INTEGRATION");
    return environment;
}

/// The program, ended with the object.
class Program {
public:
    explicit Program(const QProcessEnvironment& environment) {
        _process.setProcessEnvironment(environment);
        _process.setProcessChannelMode(QProcess::MergedChannels);
        _process.start(OSTREL_PROGRAM, {});
        if (!_process.waitForStarted()) throw Error("ostrel did not start: " + _process.errorString());
    }

    ~Program() {
        _process.kill();
        _process.waitForFinished();
    }

    qint64 processId() const { return _process.processId(); }

    /// What it printed, for a failure.
    QString output() { return QString::fromUtf8(_process.readAll()); }

private:
    QProcess _process;
};

qsizetype countOn(AccountServer& server, const QByteArray& method, const QString& pattern) {
    qsizetype count = 0;
    server.script([&](test::ScriptedHomeserver& homeserver) { count = homeserver.count(method, pattern); });
    return count;
}

/// Fills in the sign-in screen up to the last key.
void fillIn(OutsideWindow& window, AccountServer& server) {
    const test::RawUser& user = server.user();
    window.waitUntilStill(kStill, kPatience);
    window.type(user.homeserver.toString());
    window.pressReturn();
    if (!test::eventually([&] { return countOn(server, "GET", "/login$") > 0; }, kPatience))
        throw Error("The sign-in screen did not look the homeserver up");
    window.waitUntilStill(kStill, kPatience);
    window.type(user.name);
    window.pressTab();
    window.type(user.password);
}

/// What one sign-in measures. An expose has the window draw its next frame before it handles anything else,
/// which holds its UI thread for as long, so a sign-in that pings the window measures only the wait for
/// input.
enum class Measured { sync, syncAndMemory, inputWait };

/// Signs in to a fresh profile.
void signIn(int rooms, Measured measured, Run& run) {
    const QByteArray response = GeneratedAccount(rooms).firstSync();
    if (measured != Measured::inputWait) run.floorMs = syncFloorMs(response);
    AccountServer server{GeneratedAccount(rooms)};
    // A profile that has been through the first-run flow and is signed in nowhere.
    test::SignedInApp app(server.user());
    app.TestApp::start();
    app.quit();
    FirstSyncClock times;
    serveFirstSync(server, response, times);

    const QProcessEnvironment environment = environmentFor(app.profile());
    const Subject empty(OSTREL_EMPTY_WINDOW, environment);
    Program program(environment);
    try {
        const auto window = OutsideWindow::find(program.processId(), kPatience);
        fillIn(*window, server);
        std::optional<OutsideInputProbe> probe;
        if (measured == Measured::inputWait) probe.emplace(*window);
        window->pressReturn();
        if (!test::eventually([&] { return times.nextAsked != 0; }, kPatience))
            throw Error("The next sync was not asked");
        // The room list is in place with the last frame before the window comes to rest; the probe would keep
        // it drawing.
        if (!probe) {
            const auto painted = window->waitUntilStill(kStill, kPatience);
            times.painted = painted ? painted->time_since_epoch().count() : times.nextAsked.load();
        }
        pass(kAfterSync);
        if (probe) run.longestWaitMs = probe->longestMs();
    } catch (const std::exception&) {
        qWarning("%s", qPrintable(program.output()));
        throw;
    }
    if (measured == Measured::inputWait) return;
    run.syncMs = times.ms();
    if (measured != Measured::syncAndMemory) return;
    pass(kSettling);
    run.megabytes = residentMegabytes(program.processId()) - empty.megabytes();
    run.peakMegabytes = peakResidentMegabytes(program.processId());
}

}  // namespace

Run measureProgram(int rooms, Measures measures) {
    Run run;
    signIn(rooms, measures.memory ? Measured::syncAndMemory : Measured::sync, run);
    if (measures.inputWait) signIn(rooms, Measured::inputWait, run);
    return run;
}

}  // namespace ostrel::bench
