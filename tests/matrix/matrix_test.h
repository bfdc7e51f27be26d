#pragma once

#include <gmock/gmock.h>

#include "matrix/api/api.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"
#include "matrix/rooms/room_members.h"
#include "matrix/rooms/rooms.h"
#include "matrix/sync/sync_loop.h"
#include "matrix/timeline/history.h"
#include "matrix/timeline/outbox.h"
#include "matrix/timeline/timeline.h"
#include "support/await.h"
#include "support/matrix_user.h"
#include "support/scripted_server.h"

namespace ostrel::matrix {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

/// Matches a list of exactly these literals.
auto TextsAre(const auto&... literals) {
    return testing::Eq(QStringList{literals...});
}

/// The failure of `task`, which must be a `Failure`.
template <typename Failure, typename T>
Failure failureOf(Task<T> task) {
    try {
        await(std::move(task));
    } catch (const Failure& failure) {
        return failure;
    }
    throw std::runtime_error("The task did not fail");
}

/// Records the emissions of a signal with one argument.
template <typename Value>
class Recorder : public QObject {
public:
    template <typename Sender, typename Argument>
    Recorder(const Sender& sender, void (Sender::*signal)(Argument)) {
        connect(&sender, signal, this, [this](Argument value) { values.append(value); });
    }

    QList<Value> values;
};

template <typename Sender, typename Argument>
Recorder(const Sender&, void (Sender::*)(Argument)) -> Recorder<std::decay_t<Argument>>;

/// Follows a timeline by its per-event signals alone, and checks after each that it has kept up.
class TimelineMirror : public QObject {
public:
    explicit TimelineMirror(const Timeline& timeline) : _timeline(timeline), _events(timeline.events()) {
        follow(&Timeline::inserted, "insert",
               [this](int at) { _events.insert(at, _timeline.events().at(at)); });
        follow(&Timeline::changed, "change", [this](int at) { _events[at] = _timeline.events().at(at); });
        follow(&Timeline::removed, "remove", [this](int at) { _events.removeAt(at); });
    }

    QStringList log;

private:
    void follow(void (Timeline::*signal)(int), const QString& name, std::function<void(int)> step) {
        connect(&_timeline, signal, this, [this, name, step](int at) {
            step(at);
            log.append(name + u' ' + QString::number(at));
            EXPECT_TRUE(_events == _timeline.events()) << "after " << log.last().toStdString();
        });
    }

    const Timeline& _timeline;
    QList<EventPtr> _events;
};

/// The bodies of a room's messages as the server has them, oldest first.
inline QStringList serverBodies(const RawUser& user, const QString& room) {
    const Json events = user.events(room);
    QStringList texts;
    for (const JsonView event : events.view().elements()) texts.append(event["content"]["body"].toString());
    return texts;
}

/// Makes syncs through `proxy` skip all but the newest `limit` events of a room.
inline void limitSyncs(Exchange& exchange, int limit) {
    static const QRegularExpression kLimit("(limit%22%3A)[0-9]+");
    const QString target = QString::fromLatin1(exchange.request.target);
    exchange.request.target =
        QString(target).replace(kLimit, "limit%22%3A" + QString::number(limit)).toLatin1();
}

/// Alice's client behind a proxy, and Bob on the bare API, in a room that Alice has made.
class InRoom : public testing::Test {
protected:
    explicit InRoom(MatrixUser::Options options = {}, const QUrl& homeserver = sharedHomeserver())
        : proxy({.upstream = homeserver}),
          alice(RawUser::create("alice", homeserver), throughProxy(std::move(options))),
          bob(RawUser::create("bob", homeserver)) {
        bob.join(roomId);
        alice.sync();
    }

    MatrixUser::Options throughProxy(MatrixUser::Options options) const {
        options.via = proxy.url();
        return options;
    }

    /// At once, whereas the server takes its time to carry a new profile into rooms.
    void setNameInRoom(const RawUser& user, const QString& name) const {
        user.setState(roomId, "m.room.member", Json::object({{"membership", "join"}, {"displayname", name}}),
                      user.id);
    }

    Room& room() const { return alice.room(roomId); }

    ScriptedServer proxy;
    MatrixUser alice;
    const RawUser bob;
    const QString roomId = alice.raw.createRoom(Json::object({{"invite", QStringList{bob.id}}}));
};

/// The same, where Alice syncs only when the test says so.
class InRoomStepwise : public InRoom {
protected:
    InRoomStepwise() : InRoom({.syncsInBackground = false}) {}
};

}  // namespace ostrel::matrix
