#pragma once

#include "matrix/event.h"

namespace ostrel::matrix {

struct StoreContext;

/// To-device messages that a sync has stored and whose receivers have not taken them yet. The server sends
/// each one only once, so a message is stored in the transaction of its sync's token and forgotten only once
/// it has been handed on: a stop or a crash in between hands it on after the restart. Contents are sealed
/// with the store's key, as they may carry keys. Used on the worker.
class ToDeviceInbox {
public:
    struct Waiting {
        /// Oldest first.
        QList<ToDeviceEvent> events;
        /// The number of the last of them, for `forget`.
        qint64 last = 0;
    };

    explicit ToDeviceInbox(StoreContext& context) : _context(context) {}

    void add(const ToDeviceEvent& event);
    /// Everything that waits, also what an earlier run did not hand on.
    Waiting waiting() const;
    /// Forgets the messages up to the number `last`, which have been handed on.
    void forget(qint64 last);

private:
    StoreContext& _context;
};

}  // namespace ostrel::matrix
