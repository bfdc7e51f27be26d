#pragma once

#include <QByteArray>

#include "matrix/ids.h"

namespace ostrel::bench {

/// A large account as sync responses, the same on every run. `AccountServer` serves it.
///
/// Each room has 13 state and 20 timeline events, so the default makes 66,000 events in about 18 MB. Every
/// fifth room is a direct chat and the others have names; some are unread, favourites or of low priority.
class GeneratedAccount {
public:
    static constexpr int kEventsPerRoom = 33;

    explicit GeneratedAccount(int rooms = 2000) : _rooms(rooms) {}

    int roomCount() const { return _rooms; }
    static matrix::RoomId roomId(int room);

    QByteArray firstSync() const;
    /// A sync with one message in `room`, newer than all before.
    QByteArray nextMessage(int room, const QString& body);

private:
    int _rooms;
    int _messages = 0;
};

}  // namespace ostrel::bench
