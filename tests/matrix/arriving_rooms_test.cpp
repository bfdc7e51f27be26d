/*
 * Checks a queue through which one thread passes rooms to a coroutine while it is still listing
 * them. The consumer calls next until the queue is closed, either plainly, which yields an empty
 * optional, or with an exception, which is thrown to it.
 */
#include "matrix/store/arriving_rooms.h"

#include <thread>

#include "matrix/errors.h"
#include "matrix/matrix_test.h"

namespace ostrel::matrix {
namespace {

QString idOf(int room) {
    return QString("!r%1:x").arg(room);
}

QStringList idsOf(const QList<RoomUpdate>& rooms) {
    QStringList ids;
    for (const RoomUpdate& room : rooms) ids.append(room.roomId.toString());
    return ids;
}

TEST(ArrivingRooms, HandsOverWhatAnotherThreadListsInItsOrderAndEndsOnceClosed) {
    constexpr int kRooms = 200;
    const auto rooms = std::make_shared<ArrivingRooms>();
    rooms->add({RoomUpdate{.roomId = RoomId(idOf(0))}});  // before anyone waits
    // Holds its own share of the queue, so the thread can go on adding even if a failed assertion
    // leaves the test early.
    std::jthread lister([rooms] {
        for (int room = 1; room < kRooms; ++room) rooms->add({RoomUpdate{.roomId = RoomId(idOf(room))}});
    });

    QStringList taken;
    // How many rooms arrive at once depends on timing, so only the joined order is compared.
    while (taken.size() < kRooms) {
        const std::optional<QList<RoomUpdate>> arrived = await(rooms->next());
        ASSERT_TRUE(arrived);
        EXPECT_FALSE(arrived->isEmpty());
        taken += idsOf(*arrived);
    }
    lister.join();
    QStringList expected;
    for (int room = 0; room < kRooms; ++room) expected.append(idOf(room));
    EXPECT_EQ(taken, expected);

    Task<std::optional<QList<RoomUpdate>>> last = rooms->next();
    rooms->close();
    EXPECT_EQ(await(std::move(last)), std::nullopt);
}

TEST(ArrivingRooms, AFailureReachesWhoeverWaitsOrComesLater) {
    const auto rooms = std::make_shared<ArrivingRooms>();
    Task<std::optional<QList<RoomUpdate>>> waiting = rooms->next();
    rooms->add({RoomUpdate{.roomId = RoomId(idOf(0))}});
    rooms->close(std::make_exception_ptr(StoreError("The store cannot be read.")));
    // Applying what came before would be in vain: the start fails as a whole.
    EXPECT_THROW(await(std::move(waiting)), StoreError);
    // The failure is not used up by the first to receive it.
    EXPECT_THROW(await(rooms->next()), StoreError);
}

}  // namespace
}  // namespace ostrel::matrix
