/*
 * Drives alice's client through a proxy while bob writes into the same room, and checks what her
 * timeline, outbox and history make of it. The fixture caps a sync at five events, so a larger
 * burst leaves a gap that has to be paged in. Bob's numbers are kept in written and ids under the
 * same index, which makes an expected timeline a slice of written. Alice learns of them when a
 * test syncs or pages, so the order of writes, redactions and syncs decides whether an event
 * arrives at once or falls in a gap.
 */
#include "matrix/matrix_test.h"
#include "matrix/timeline/delayed_events.h"
#include "matrix/timeline/message_body.h"

namespace ostrel::matrix {
namespace {

class Timelines : public InRoomStepwise {
protected:
    Timelines() {
        proxy.on("GET", "/sync", [](Exchange& exchange) {
            // Has to come before forward(), which passes the exchange on. A burst of 9 messages
            // then leaves 4 of them out of the sync.
            limitSyncs(exchange, 5);
            exchange.forward();
        });
    }

    /// Bob writes the next `count` numbers.
    void count(int count) {
        for (int i = 0; i < count; ++i) {
            // The text is the size before the append, so written[i] is i as text and ids[i] its
            // event. A test that redacts a message blanks its entry instead of removing it, which
            // keeps the two lists aligned.
            written.append(QString::number(written.size()));
            ids.append(EventId(bob.sendText(roomId, written.last())));
        }
    }

    EventId sent(Task<SendResult> task) { return await(std::move(task)).value(); }

    QStringList written;
    QList<EventId> ids;
};

TEST_F(Timelines, ALimitedSyncLeavesAGapThatPagingFills) {
    count(3);
    alice.sync();
    // Two timelines of one room: the first is paged to its start, the second stays short, and both
    // have to follow the same syncs.
    const auto first = await(room().openTimeline());
    const auto second = await(room().openTimeline());
    const TimelineMirror mirror(*first);
    loadAll(*first);

    // With 0 to 2 known, this burst is 3 to 11 and its sync brings 7 to 11. The next brings 15 to
    // 19 of 12 to 19, which makes two gaps: 3 to 6 and 12 to 14.
    count(9);
    alice.sync();
    count(8);
    alice.sync();
    EXPECT_EQ(bodies(*first), written.last(5));
    EXPECT_EQ(bodies(*second), written.last(5));
    // Sent as a raw request after the last sync, so the timelines have not been told of it.
    // Message 13 lies in the newer gap.
    alice.raw.request("PUT", "v3/rooms/" + roomId + "/redact/" + ids[13].toString() + "/t", Json::object());
    written[13].clear();

    // Not awaited yet, so that both timelines page into the same gap at the same time.
    auto racing = second->loadMore(4);
    await(first->loadMore(2));
    // 15 to 19 from the sync, and 13, now blank, and 14 from the page.
    EXPECT_EQ(bodies(*first), written.last(7));
    await(std::move(racing));
    loadAll(*first);
    EXPECT_EQ(bodies(*first), written);
    // events() runs from newest to oldest, so the creation event at its end shows that nothing
    // older is left to load.
    EXPECT_EQ(first->events().last()->type, event_type::kCreate);

    // From here on the server can't be asked: the second timeline, and the one opened after the
    // restart, have to be filled from what is stored.
    proxy.goDown();
    loadAll(*second);
    EXPECT_EQ(bodies(*second), written);
    alice.restart();
    const auto restored = await(room().openTimeline());
    loadAll(*restored);
    EXPECT_EQ(bodies(*restored), written);
}

TEST_F(Timelines, APageThatASyncOvertakesIsNeitherJoinedFalselyNorLeftUnredacted) {
    count(8);
    alice.sync();
    const auto timeline = await(room().openTimeline());
    const TimelineMirror mirror(*timeline);

    std::function<void()> release;
    proxy.once("GET", "/messages", [&](Exchange& exchange) {
        // Keeps the server's answer back until release() is called. The answer is copied, but the
        // exchange is held by reference and has to live until then.
        exchange.forward([&](Answer answer) { release = [&exchange, answer] { exchange.answer(answer); }; });
    });
    auto paging = timeline->loadMore(3);
    // Calling release while it is still empty would throw, so the test stops here if the page was
    // never answered.
    ASSERT_TRUE(eventually([&] { return bool(release); }));
    count(7);
    // The held page was answered before this redaction, so it can't know of it.
    await(room().actions().redact(ids[1]));
    written[1].clear();
    alice.sync();
    release();
    await(std::move(paging));

    // The sync's five events are the redaction and messages 11 to 14. The three paged ones have to
    // be 8 to 10, next to them, and not the older ones of the held page.
    EXPECT_EQ(bodies(*timeline), written.last(4 + 3));
    loadAll(*timeline);
    EXPECT_EQ(bodies(*timeline), written);
}

TEST_F(Timelines, ARedactionInAGapReachesWhatWasStoredBeforeIt) {
    count(1);
    alice.sync();
    await(room().actions().redact(ids[0], "oops"));
    // Pushes the redaction out of the next sync, which brings 2 to 6. Message 0 is already stored
    // with its text, and paging the gap has to change it afterwards.
    count(6);
    alice.sync();
    const auto timeline = await(room().openTimeline());
    loadAll(*timeline);
    EXPECT_EQ(timeline->find(ids[0])->redactedBecause()["content"]["reason"].toString(), "oops");
    EXPECT_EQ(timeline->find(ids[0])->content, Json::object());
}

TEST_F(Timelines, FindsEventsByIdByPageAndBySearch) {
    const QString word = uniqueName("needle").remove(u'_');
    const EventId needle(bob.sendText(roomId, word));
    count(7);
    alice.sync();
    History& history = alice->history();
    const RoomId id(roomId);

    // The sync brought 2 to 6, so the needle, sent before 0, is in the gap and has to be fetched
    // from the server.
    EXPECT_FALSE(await(history.storedEvent(id, needle)));
    EXPECT_EQ(await(history.fetchEvent(id, needle))->body(), word);
    // The slashes and dots of an id must not alter the path of the request. An unknown event gives
    // an empty result.
    EXPECT_FALSE(await(history.fetchEvent(id, EventId("$missing/../x"))));
    EXPECT_EQ(await(history.search(word, 10)).value(0).event->id, needle);

    proxy.goDown();
    EXPECT_EQ(await(history.fetchEvent(id, ids[6]))->body(), "6");
    // Skips the newest three, 6, 5 and 4, and takes the next three: 3, 2 and then a membership
    // event from before the gap.
    const QList<EventPtr> page = await(history.storedEvents(id, 3, 3));
    ASSERT_EQ(page.size(), 3);
    EXPECT_EQ(page[0]->body(), "3");
    EXPECT_EQ(page[2]->type, event_type::kMember) << "the search goes on across the gap";
}

TEST_F(Timelines, OnlyTheAuthorEditsAndARedactedEditIsUndone) {
    const auto timeline = await(room().openTimeline());
    const TimelineMirror mirror(*timeline);
    const EventId original = sent(room().outbox().sendMessage(textContent("one")));
    // Syncs first, then checks that the room's last event shows the same text as the edited
    // message in the timeline.
    const auto shown = [&] {
        alice.sync();
        const QString body = timeline->displayEvent(timeline->find(original))->body();
        EXPECT_EQ(room().lastEvent()->body(), body);
        return body;
    };

    sent(room().outbox().sendMessage(textContent("two"), {{.edits = original}}));
    const EventId third = sent(room().outbox().sendMessage(textContent("three"), {{.edits = original}}));
    // An edit of alice's message by someone else: it must neither be shown, though it is the
    // newest, nor be counted among the edits.
    bob.send(roomId, "m.room.message", withRelations(textContent("forged"), {.edits = original}));
    EXPECT_EQ(shown(), "three");
    EXPECT_EQ(timeline->edits(*timeline->find(original)).size(), 2);

    await(room().actions().redact(original));
    // The redacted original shows nothing, even though its last edit can still be found.
    EXPECT_EQ(shown(), "");
    EXPECT_TRUE(room().lastEvent()->isRedacted());
    EXPECT_TRUE(timeline->find(third));
}

TEST_F(Timelines, AggregatesReactionsThreadsAndPolls) {
    count(1);
    alice.sync();
    const auto timeline = await(room().openTimeline());
    Outbox& outbox = room().outbox();

    auto reacting = outbox.react(ids[0], "👍");
    EXPECT_EQ(timeline->related(ids[0], relation_type::kAnnotation).size(), 1) << "echoes count at once";
    const EventId reaction = sent(std::move(reacting));
    const EventId inThread = sent(outbox.sendMessage(textContent("in thread"), {{.threadRoot = ids[0]}}));
    const EventId reply =
        sent(outbox.sendMessage(textContent("a <reply>"), {{.inReplyTo = timeline->find(ids[0])}}));
    // Syncs the reaction, the thread message and the reply now, because together with the three
    // events that follow they would exceed the limit of five.
    alice.sync();
    const EventId poll = sent(outbox.send(event_type::kPollStart, Json::object()));
    const Json reference = Json::object({{"rel_type", "m.reference"}, {"event_id", poll}});
    bob.send(roomId, event_type::kPollResponse, Json::object({{"m.relates_to", reference}}));
    await(room().actions().redact(reaction));
    alice.sync();

    // The reaction is gone with its redaction, and a plain reply does not count as a relation, so
    // the thread message alone is left.
    EXPECT_THAT(timeline->related(ids[0]), ElementsAre(timeline->find(inThread)));
    EXPECT_EQ(timeline->related(poll, relation_type::kReference).size(), 1);
    // Neither bob's response nor the redaction, both newer, takes the poll's place as the last
    // event.
    EXPECT_EQ(room().lastEvent()->id, poll);
    EXPECT_EQ(timeline->find(reply)->inReplyTo(), ids[0]);
    EXPECT_EQ(timeline->find(reply)->body(), "> <" + bob.id + "> 0\n\na <reply>");
    EXPECT_EQ(plainTextBody(*timeline->find(reply)), "a <reply>");
}

TEST_F(Timelines, AnEchoShowsAtOnceAndKeepsItsRow) {
    const auto timeline = await(room().openTimeline());
    const TimelineMirror mirror(*timeline);
    auto sending = room().outbox().sendMessage(textContent("hi"), {.transactionId = "mine"});
    // The task has not been awaited yet: the echo is there as soon as sendMessage() returns.
    EXPECT_EQ(timeline->events().first()->status, SendStatus::sending);
    EXPECT_EQ(room().lastEvent(), timeline->events().first());

    const EventId id = sent(std::move(sending));
    EXPECT_EQ(timeline->find(id)->status, SendStatus::sent);
    alice.sync();
    EXPECT_EQ(timeline->find(id)->status, SendStatus::synced);
    EXPECT_EQ(timeline->find(id)->transactionId(), "mine");
    // Inserted as sending, then changed to sent and to synced. A removal or a second insert would
    // mean that the row was replaced.
    EXPECT_THAT(mirror.log, TextsAre("insert 0", "change 0", "change 0"));

    alice.restart();
    EXPECT_THAT(room().outbox().echoes(), IsEmpty());
}

TEST_F(Timelines, AnEchoFindsItsCopyWithoutATransactionIdAndInAGap) {
    const auto timeline = await(room().openTimeline());
    const TimelineMirror mirror(*timeline);
    const EventId id = sent(room().outbox().sendMessage(textContent("plain"), {.transactionId = "mine"}));
    proxy.once("GET", "/sync", [](Exchange& exchange) {
        // Renames the field in the sync's answer, so the event has to be matched to its echo by
        // its id. The echo's own transaction id must survive that.
        exchange.forward(
            [&](Answer answer) { exchange.answer({.body = answer.body.replace("transaction_id", "x")}); });
    });
    alice.sync();
    EXPECT_THAT(bodies(*timeline), TextsAre("plain"));
    EXPECT_EQ(timeline->find(id)->transactionId(), "mine");

    sent(room().outbox().sendMessage(textContent("buried")));
    // Messages 0 to 5 follow, and the sync brings 1 to 5. The sent message falls in the gap with
    // 0, so its echo must not stay among the newest, and paging must show it once, in its place.
    count(6);
    alice.sync();
    alice.sync();
    EXPECT_EQ(bodies(*timeline), written.last(5));
    loadAll(*timeline);
    EXPECT_EQ(bodies(*timeline), serverBodies(bob, roomId));
}

TEST_F(Timelines, AMessageCanBeEditedBeforeItIsSent) {
    const auto timeline = await(room().openTimeline());
    auto first = room().outbox().sendMessage(textContent("typo"));
    const EventPtr echo = timeline->events().first();
    // The edit names the echo's provisional id, as the first message has no other yet. It still
    // has to apply once that message has its final id.
    sent(room().outbox().sendMessage(textContent("fixed"), {{.edits = echo->id}}));
    alice.sync();
    EXPECT_EQ(timeline->displayEvent(timeline->find(sent(std::move(first))))->body(), "fixed");
}

TEST_F(Timelines, TheServerHoldsDelayedEvents) {
    ASSERT_TRUE(await(supportsDelayedEvents(alice.client())));
    // An hour is far longer than the test runs, so neither message falls due by itself.
    const QString dropped = await(sendDelayed(room(), event_type::kMessage, textContent("never"), 1h, "d1"));
    const QString kept = await(sendDelayed(room(), event_type::kMessage, textContent("later"), 1h, "d2"));
    await(updateDelayed(alice.client(), kept, DelayedAction::restart));
    EXPECT_THAT(serverBodies(bob, roomId), IsEmpty());

    await(updateDelayed(alice.client(), dropped, DelayedAction::cancel));
    await(updateDelayed(alice.client(), kept, DelayedAction::send));
    EXPECT_THAT(serverBodies(bob, roomId), TextsAre("later"));

    await(setStateDelayed(room(), event_type::kTopic, Json::object({{"topic", "due"}}), {}, 10ms));
    // The server sets the topic at a time of its own, so the client has to keep syncing until it
    // arrives.
    alice->sync().setBackgroundSync(true);
    EXPECT_TRUE(eventually([&] { return room().topic() == u"due"; }));
}

}  // namespace
}  // namespace ostrel::matrix
