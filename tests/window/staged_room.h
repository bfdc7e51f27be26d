#pragma once

#include "base/json.h"
#include "matrix/ids.h"
#include "matrix/sync/sync_update.h"

namespace ostrel::matrix {
class Client;
class Room;
}  // namespace ostrel::matrix

namespace ostrel::test {

/// A room that no server knows. Its events are stored and applied as a sync's would be, so a test decides
/// their senders and times, and a hundred thousand take seconds. It ends the client's real sync.
class StagedRoom {
public:
    static inline const QString kAnn = "@ann:example.org";
    static inline const QString kBo = "@bo:example.org";

    /// Ann Meyer, Bo and the own user have joined. Nothing reaches the client before `deliver`.
    explicit StagedRoom(matrix::Client& client, const QString& name = "Allotment");

    const matrix::RoomId id;
    const QString me;
    /// The time of the next event; each moves it on by a second. It starts early on a day a month ago, so
    /// that the events of a test share their day at whatever hour the test runs.
    QDateTime time{QDate::currentDate().addDays(-30), QTime(8, 0)};

    matrix::EventId send(const QString& sender, const QString& type, Json content);
    matrix::EventId setState(const QString& sender, const QString& type, Json content,
                             const QString& key = {});
    matrix::EventId say(const QString& sender, const QString& text);
    matrix::EventId reply(const QString& sender, const matrix::EventId& to, const QString& text);
    matrix::EventId replyInThread(const QString& sender, const matrix::EventId& root, const QString& text);
    matrix::EventId edit(const QString& sender, const matrix::EventId& target, const QString& text);
    matrix::EventId react(const QString& sender, const matrix::EventId& target, const QString& key);
    /// The ids of the answers are their texts.
    matrix::EventId startPoll(const QString& sender, const QString& question, const QStringList& answers,
                              int maxSelections = 1);
    matrix::EventId vote(const QString& sender, const matrix::EventId& poll, const QStringList& answers);
    /// "Message 0" and so on, by turns from Ann and Bo.
    QList<matrix::EventId> sayMany(int count);

    void markFullyRead(const matrix::EventId& event);
    void addReceipt(const QString& user, const matrix::EventId& event);
    void setTyping(const QStringList& users);

    /// Stores what has been staged, and applies it to the room; `store` leaves the second step to the caller.
    matrix::Room& deliver();
    QList<matrix::RoomUpdate> store();

private:
    matrix::EventId stage(const QString& sender, const QString& type, Json content, Json event);

    matrix::Client& _client;
    Json _events = Json::array();
    Json _ephemeral = Json::array();
    Json _accountData = Json::array();
    int _messageCount = 0;
};

}  // namespace ostrel::test
