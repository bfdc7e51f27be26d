/*
 * Passes rooms from the threads that add them to a single reader, with all shared fields under one
 * mutex. `next` leaves a waiter, and `serve` settles it once rooms, a failure or the end are
 * there.
 */
#include "matrix/store/arriving_rooms.h"

#include "base/event_loop.h"

namespace ostrel::matrix {

void ArrivingRooms::add(QList<RoomUpdate> rooms) {
    const std::scoped_lock lock(_mutex);
    _arrived += std::move(rooms);
    // One turn of the main thread takes whatever has come by then.
    if (!_waiter || std::exchange(_isServing, true)) return;
    post([self = shared_from_this()] {
        const std::scoped_lock lock(self->_mutex);
        self->_isServing = false;
        self->serve();
    });
}

void ArrivingRooms::close(std::exception_ptr failure) {
    const std::scoped_lock lock(_mutex);
    _isClosed = true;
    _failure = std::move(failure);
    serve();
}

Task<std::optional<QList<RoomUpdate>>> ArrivingRooms::next() {
    const std::scoped_lock lock(_mutex);
    Q_ASSERT(!_waiter);
    // Kept as a local too, since `serve` may empty `_waiter` before the task is taken.
    const Waiter waiter;
    _waiter = waiter;
    serve();
    return waiter.task();
}

void ArrivingRooms::serve() {
    if (!_waiter) return;
    // A failure goes ahead of rooms not yet taken, and those go ahead of the end.
    if (_failure) {
        std::exchange(_waiter, std::nullopt)->fail(_failure);
    } else if (!_arrived.isEmpty()) {
        std::exchange(_waiter, std::nullopt)->complete(std::exchange(_arrived, {}));
    } else if (_isClosed) {
        std::exchange(_waiter, std::nullopt)->complete(std::nullopt);
    }
}

}  // namespace ostrel::matrix
