#pragma once

#include <QByteArray>

#include "matrix/ids.h"

namespace ostrel::bench {

/// Further members of one room that is not a direct chat.
struct GeneratedCrowd {
    int room = 1;
    int joined = 0;
    int invited = 0;
};

/// A large account as sync responses, the same on every run. `AccountServer` serves it.
///
/// Each room has 13 state and, by default, 20 timeline events, so the default makes 66,000 events in about
/// 18 MB. Every fifth room is a direct chat and the others have names; some are unread, favourites or of low
/// priority.
class GeneratedAccount {
public:
    static constexpr int kEventsPerRoom = 33;

    using Crowd = GeneratedCrowd;

    explicit GeneratedAccount(int rooms = 2000, Crowd crowd = {}, int timelineLength = 20)
        : _rooms(rooms), _crowd(crowd), _timelineLength(timelineLength) {}

    int roomCount() const { return _rooms; }
    const Crowd& crowd() const { return _crowd; }
    static matrix::RoomId roomId(int room);
    /// The member events of a room beyond those of every room, as the server lists them all.
    Json crowdMembers() const;

    QByteArray firstSync() const;
    /// A sync with one message in `room`, newer than all before.
    QByteArray nextMessage(int room, const QString& body);

private:
    int _rooms;
    Crowd _crowd;
    int _timelineLength;
    int _messages = 0;
};

}  // namespace ostrel::bench
