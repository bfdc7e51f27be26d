#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <optional>

#include "base/task.h"
#include "matrix/sync/sync_update.h"

namespace ostrel::matrix {

/// The rooms of a stored account on their way from the store's threads to the main thread, a stretch at a
/// time, so that the first ones are applied while the store still lists the rest. Both sides share it.
class ArrivingRooms : public std::enable_shared_from_this<ArrivingRooms> {
public:
    /// From any thread, in the rooms' order.
    void add(QList<RoomUpdate> rooms);
    /// On the main thread, once no more rooms come: `failure` is why, if they did not all come.
    void close(std::exception_ptr failure = {});

    /// On the main thread: the rooms that have come since the last call, once there are some; none once
    /// all have been taken. Throws the failure that closed it, if one did.
    Task<std::optional<QList<RoomUpdate>>> next();

private:
    using Waiter = Completer<std::optional<QList<RoomUpdate>>>;

    /// With `_mutex` held: hands the waiter what it waits for, if there is something to hand.
    void serve();

    std::mutex _mutex;
    QList<RoomUpdate> _arrived;
    bool _isServing = false;
    bool _isClosed = false;
    std::exception_ptr _failure;
    std::optional<Waiter> _waiter;
};

}  // namespace ostrel::matrix
