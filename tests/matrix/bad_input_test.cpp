/*
 * Feeds a client with malformed, repeated or misleading server data and checks that the damage
 * stays small. The fixture wraps raw JSON for one room into a sync response, queues it at a
 * scripted server and lets the client sync once. Most tests then read the timeline, where the body
 * of a message equals its id and so tells which events came through. The last one looks at the
 * paths of requests instead.
 */
#include "matrix/account/account_data.h"
#include "matrix/matrix_test.h"
#include "matrix/media/media.h"
#include "support/scripted_homeserver.h"

namespace ostrel::matrix {
namespace {

/// A message whose JSON ends with `rest`, which may override what came before.
QByteArray message(const QByteArray& id, const QByteArray& rest = {}) {
    // The object stays open until the last line, so the extra members come after the regular ones:
    // with "type":5 the type appears twice, and the later one counts.
    return R"({"type":"m.room.message","sender":"@bob:x","origin_server_ts":1,"event_id":"$)" + id +
           R"(","content":{"msgtype":"m.text","body":")" + id + "\"}" + (rest.isEmpty() ? "" : "," + rest) +
           "}";
}

class BadInput : public testing::Test {
protected:
    void syncRoom(const QByteArray& room) {
        // A large answer is read a few rooms at a time, and a room that is not read on its own as it is is
        // repaired on its own: a long room before it makes the answer large.
        const QByteArray before = isLarge ? R"("!long:x":{"timeline":{"events":[)" +
                                                message("long", R"("n":")" + QByteArray(kLarge, 'n') + '"') +
                                                "]}},"
                                          : QByteArray();
        server.queueSync(R"({"next_batch":"next","rooms":{"join":{)" + before + R"("!r:x":)" + room + "}}}");
        me.sync();
    }

    static constexpr qsizetype kLarge = 1024 * 1024;
    bool isLarge = false;

    void syncEvents(const QByteArrayList& events) {
        syncRoom(R"({"timeline":{"events":[)" + events.join(',') + "]}}");
    }

    ScriptedHomeserver server;
    // Built after the server, whose user it takes. Background syncs are off, so a queued response
    // is fetched by the sync call of the test.
    MatrixUser me{server.user(), {.syncsInBackground = false}};
};

class LargeOrSmall : public BadInput, public testing::WithParamInterface<bool> {
protected:
    LargeOrSmall() { isLarge = GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(BadInput, LargeOrSmall, testing::Bool(),
                         [](const auto& info) { return info.param ? "large" : "small"; });

TEST_P(LargeOrSmall, AMalformedEventCostsAtMostItself) {
    // Nesting this deep would exhaust the stack of a reader that recurses without a limit.
    const QByteArray deep = QByteArray(30'000, '[') + QByteArray(30'000, ']');
    // Each of these is no event at all or has a wrong type in a field that an event cannot do
    // without.
    const QByteArrayList dropped = {"null",
                                    "7",
                                    deep,
                                    "{}",
                                    message("a", R"("type":5)"),
                                    message("b", R"("sender":null)"),
                                    message("c", R"("content":"text")"),
                                    message("d", R"("event_id":[])"),
                                    message("e", R"("state_key":{})")};
    // These are odd only in places a message can do without: an unusable time, an enormous number,
    // nesting in unsigned data, lone surrogates and bytes that are not UTF-8. They must survive.
    const QByteArrayList kept = {R"("origin_server_ts":"yesterday")",
                                 R"("origin_server_ts":9223372036854775807)",
                                 R"("origin_server_ts":1e999)",
                                 R"("n":1e99999999999999999999)",
                                 "\"n\":" + QByteArray(5000, '9'),
                                 "\"unsigned\":{\"deep\":" + deep + "}",
                                 R"("unsigned":[])",
                                 R"("s":"\ud800 \udc00 \ud83d\ude00 \\ud800 \" ]]")",
                                 "\"s\":\"\xff\xc0\""};
    QByteArrayList events;
    QStringList expected;
    // The nine bad events come before each of the nine good ones, 90 in all. A reader that gave up
    // at the first bad event would lose everything after it.
    for (const QByteArray& rest : kept) {
        expected.append(QString::number(expected.size()));
        events << dropped << message(expected.last().toLatin1(), rest);
    }
    syncEvents(events);

    const auto live = await(me.room("!r:x").openTimeline());
    EXPECT_EQ(bodies(*live), expected);
    // The unreadable and overflowing times must still have become valid ones.
    EXPECT_TRUE(
        std::ranges::all_of(live->events(), [](const EventPtr& event) { return event->time().isValid(); }));
}

TEST_F(BadInput, MistypedSectionsAreSkipped) {
    for (const char* junk : {"null", "1", "\"x\"", "[1,{}]", R"({"events":{"a":1}})",
                             R"({"events":[1,{"type":"m.receipt","content":{"$e":{"m.read":[]}}}]})"}) {
        QByteArray sync =
            R"({"next_batch":"n","presence":J,"account_data":J,"to_device":J,"rooms":{"invite":{"!i:x":{"invite_state":J}},
            "leave":J,"knock":{"":J},"join":{"!j:x":J,"!r:x":{"summary":J,"state":J,"ephemeral":J,"account_data":J,"unread_notifications":J,
            "timeline":{"limited":J,"prev_batch":J,"events":[M]}}}}})";
        // A new id for each pass, so the last event proves that this response was read and not an
        // earlier one.
        const QString id = newTransactionId();
        // J is filled in before M, so that a J inside the message's id could not be replaced as
        // well.
        server.queueSync(sync.replace("J", junk).replace("M", message(id.toLatin1())));
        me.sync();
        EXPECT_EQ(me.room("!r:x").lastEvent()->body(), id) << junk;
        for (const Room* room : me->rooms().all()) EXPECT_TRUE(room->id().isValid());
    }
    // A negative count is to read as none, and one beyond 32 bits still as more than zero.
    syncRoom(R"({"unread_notifications":{"notification_count":-5,"highlight_count":99999999999}})");
    EXPECT_EQ(me.room("!r:x").notificationCount(), 0);
    EXPECT_GT(me.room("!r:x").highlightCount(), 0);
}

TEST_F(BadInput, RepeatedEventsAreNotDoubledAndOverlapsDoNotJoinFalsely) {
    // "2" is doubled within one response here and sent again by the next.
    syncEvents({message("1"), message("2"), message("2")});
    const auto timeline = await(me.room("!r:x").openTimeline());
    const TimelineMirror mirror(*timeline);
    syncEvents({message("2"), message("4")});
    EXPECT_THAT(bodies(*timeline), TextsAre("1", "2", "4"));

    // A limited response leaves a gap before "3". That "4" is already known does not close it: "3"
    // still belongs between "2" and "4".
    syncRoom(R"({"timeline":{"limited":true,"prev_batch":"p","events":[)" + message("3") + "," +
             message("4") + "]}}");
    server.on("GET", "/messages", script::json(Json::parse(R"({"chunk":[]})")));
    server.once(
        "GET", "/messages",
        script::json(Json::parse(R"({"end":"r","chunk":[)" + message("3") + "," + message("2") + "]}")));
    // An empty page with an end token is not the end of the history; loading has to continue from
    // that token.
    server.once("GET", "/messages", script::json(Json::parse(R"({"end":"q","chunk":[]})")));
    loadAll(*timeline);
    EXPECT_THAT(bodies(*timeline), TextsAre("1", "2", "3", "4"));
}

TEST_F(BadInput, SomebodyElseCannotClaimAnEcho) {
    // Makes the room known, so that it can be looked up below.
    syncEvents({});
    // The send never gets its answer, so "mine" stays a local echo throughout the test, and its
    // task is detached instead of awaited.
    server.on("PUT", "/send/", script::stall());
    Room& room = me.room("!r:x");
    const auto timeline = await(room.openTimeline());
    room.outbox().sendMessage(textContent("mine"), {.transactionId = "t"}).detach();
    // Bob's event carries the transaction id of the pending message. Matching by that id alone
    // would replace "mine" with his text.
    syncEvents({message("theirs", R"("unsigned":{"transaction_id":"t"})")});
    EXPECT_THAT(bodies(*timeline), TextsAre("theirs", "mine"));
}

TEST_F(BadInput, IdsStayOneSegmentOfTheirPath) {
    server.queueSync(R"({"next_batch":"n","rooms":{"join":{"!a/../b?c#d:x":{}}}})");
    me.sync();
    Room& room = me.room("!a/../b?c#d:x");
    server.on("*", "/rooms/|/media/", script::json(Json::object({{"event_id", "$e"}})));
    // Forgets the requests made so far, since the targets are compared as a complete list.
    server.clearRequests();

    // The key already contains something that looks like an escape, and its percent sign must be
    // encoded again, giving %252F.
    await(room.actions().setState("t/u", Json::object(), "k/%2F ü"));
    await(room.outbox().send("x?y", Json::object(), {.transactionId = "../logout"}));
    await(me->media().download(QUrl("mxc://x/a/../../b")));
    // Percent encoding leaves dots as they are, so ".." would still mean the parent path. It has
    // to be refused.
    EXPECT_THROW(await(room.actions().addTag("..")), Error);
    EXPECT_THROW(await(me->media().download(QUrl("https://elsewhere.example/a"))), Error);

    QByteArrayList targets;
    for (const ServedRequest& request : server.requests()) targets.append(request.target);
    const QByteArray prefix = "/_matrix/client/v3/rooms/%21a%2F..%2Fb%3Fc%23d%3Ax";
    // Exactly three targets: the two refused calls must not have sent anything.
    EXPECT_THAT(targets, ElementsAre(QByteArray(prefix + "/state/t%2Fu/k%2F%252F%20%C3%BC"),
                                     QByteArray(prefix + "/send/x%3Fy/..%2Flogout"),
                                     "/_matrix/client/v1/media/download/x/a%2F..%2F..%2Fb"));
}

}  // namespace
}  // namespace ostrel::matrix
