// Syncs, pages and sends in one room of a stored session until it is killed, saying on stdout what it does.
//
//     matrix_crash_subject DATABASE HEX-KEY ROOM MESSAGE...

#include <iostream>

#include <QCoreApplication>
#include <QRandomGenerator>

#include "matrix/rooms/room.h"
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

int run(const QStringList& arguments) {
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
