/*
 * Caps the store's database at its current size so that an incoming message cannot be saved,
 * checks that the window says so, then lifts the cap and expects that same message to arrive.
 */
#include <gtest/gtest.h>

#include "matrix/rooms/room.h"
#include "matrix/store/store.h"
#include "support/await.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

TEST(FullDisk, IsShownAndCostsNoMessage) {
    SignedInApp app;
    const QString id = app.user.createRoom();
    app.start();
    const matrix::Room& room = app.room(id);
    matrix::Store& store = app.client().store();

    // SQLite never lowers this limit below the pages already in use, so 1 means no further growth.
    // The long text sent next must not fit into the space left in those pages.
    await(store.transact([](matrix::Database& database) { database.execute("PRAGMA max_page_count = 1"); }));
    const matrix::EventId message(app.user.sendText(id, QString(50'000, u'x')));
    app->waitForPart("New messages cannot be saved on this device.");
    app->screenshot("accounts-full-disk");

    await(store.transact(
        [](matrix::Database& database) { database.execute("PRAGMA max_page_count = 100000"); }));
    EXPECT_TRUE(eventually([&] { return room.lastEvent()->id == message; }));
}

}  // namespace
}  // namespace ostrel::test
