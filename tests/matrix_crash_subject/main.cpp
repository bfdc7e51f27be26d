// Syncs, pages and sends in one room of a stored session until it is killed, saying on stdout what it does.
//
//     matrix_crash_subject DATABASE HEX-KEY ROOM MESSAGE...
//
// Or syncs and reports the to-device messages "org.example.count" that it receives, by their "n", killing
// itself at POINT of its first sync: "storing" (as the sync is stored), "applying" (as the rooms take it in)
// or "never":
//
//     matrix_crash_subject --to-device POINT DATABASE HEX-KEY
//
// Or opens the database, and says "opened" once it can be used:
//
//     matrix_crash_subject --open DATABASE HEX-KEY

#include <csignal>
#include <iostream>

#include <QCoreApplication>
#include <QRandomGenerator>

#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"
#include "matrix/store/store.h"
#include "matrix/sync/sync_loop.h"
#include "matrix/timeline/outbox.h"
#include "matrix/timeline/timeline.h"
#include "support/await.h"
#include "support/matrix_user.h"

namespace ostrel::test {
namespace {

using namespace matrix;

void say(const QString& line) {
    std::cout << line.toStdString() << std::endl;
}

Task<> type(Room& room, QStringList messages) {
    for (const QString& message : messages) {
        room.outbox().sendMessage(textContent(message)).detach();
        co_await room.client().store().flush();
        say("typed " + message);
        co_await room.client().clock().sleep(Duration(QRandomGenerator::global()->bounded(40)));
    }
}

[[noreturn]] void die() {
    std::raise(SIGKILL);
    std::abort();
}

int receiveToDevice(const QString& point, const QString& database, const QString& key) {
    SystemClock clock;
    const auto client = await(
        Client::open({.databasePath = database, .storeKey = QByteArray::fromHex(key.toLatin1())}, clock));
    bool isSyncing = false;
    QObject::connect(&client->sync(), &SyncLoop::statusChanged, [&](const SyncStatus& status) {
        if (status.phase == SyncPhase::processing && !status.progress) {
            if (point == u"storing") die();
            isSyncing = true;
        }
        if (status.phase == SyncPhase::finished) say("synced");
    });
    // The rooms of the restore come before any sync.
    QObject::connect(&client->rooms(), &Rooms::roomChanged, [&] {
        if (isSyncing && point == u"applying") die();
    });
    QObject::connect(&client->sync(), &SyncLoop::toDeviceEvent, [](const ToDeviceEvent& event) {
        if (event.type == u"org.example.count")
            say("received " + QString::number(event.content["n"].toInt()));
    });
    await(client->restore());
    say("ready");
    return QCoreApplication::exec();
}

int open(const QString& database, const QString& key) {
    SystemClock clock;
    const auto client = await(
        Client::open({.databasePath = database, .storeKey = QByteArray::fromHex(key.toLatin1())}, clock));
    say("opened");
    return 0;
}

int run(const QStringList& arguments) {
    if (arguments[1] == u"--to-device") return receiveToDevice(arguments[2], arguments[3], arguments[4]);
    if (arguments[1] == u"--open") return open(arguments[2], arguments[3]);
    SystemClock clock;
    const auto client = await(Client::open(
        {.databasePath = arguments[1], .storeKey = QByteArray::fromHex(arguments[2].toLatin1())}, clock));
    await(client->restore());
    Room& room = *client->room(RoomId(arguments[3]));
    const auto timeline = await(room.openTimeline());

    QObject::connect(&client->sync(), &SyncLoop::statusChanged, [&](const SyncStatus& status) {
        if (status.phase == SyncPhase::processing) say("storing");
        if (status.phase == SyncPhase::finished) timeline->loadMore(3).detach();
    });
    say("ready");
    type(room, arguments.mid(4)).detach();
    return QCoreApplication::exec();
}

}  // namespace
}  // namespace ostrel::test

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    // Paging fails whenever the test's proxy wants it to.
    ostrel::setUncaughtHandler([](const std::exception_ptr&) {});
    return ostrel::test::run(QCoreApplication::arguments());
}
