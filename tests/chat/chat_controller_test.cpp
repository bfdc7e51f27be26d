/*
 * Drives one ChatController over a room whose events the tests stage themselves, and checks the
 * rows, message views and requests that come out. Events pile up in the staged room and reach the
 * client with deliver(), which open() calls before it builds the controller; later events need a
 * deliver() of their own. The client talks through a scripted proxy in front of the shared
 * homeserver, so outgoing requests can be counted and read. Time comes from a fake clock and
 * passes only when a test advances it, while asynchronous results are waited for with eventually()
 * or await().
 */
#include "features/chat/base/chat_controller.h"

#include <gmock/gmock.h>

#include "core/prefs/chat_prefs.h"
#include "features/chat/actions/message_details.h"
#include "features/chat/text/text_content.h"
#include "matrix/rooms/room.h"
#include "platform/preference_store.h"
#include "support/await.h"
#include "support/fake_clock.h"
#include "support/matrix_user.h"
#include "support/scripted_server.h"
#include "window/staged_room.h"

namespace ostrel::test {
namespace {

using namespace matrix;
using testing::ElementsAre;

class Chat : public testing::Test {
protected:
    // Whatever was staged before this call is already in the room when the controller starts. The
    // first load has to end before rows are compared, or the tests would look at a half-filled
    // list.
    ChatController& open() {
        staged.deliver();
        chat = std::make_unique<ChatController>(user.client(), prefs, staged.id);
        EXPECT_TRUE(eventually([&] { return !chat->loading(); }));
        return *chat;
    }

    /// The texts of the messages and chips, and the marker, oldest first.
    QStringList shown() {
        QStringList texts;
        // The rows run newest first, so prepending each text turns them round. Rows of other
        // kinds, such as day separators, are passed over and don't appear in the expected lists.
        for (const ChatItem& item : chat->items().rows()) {
            if (const auto* message = item.as<MessageItem>())
                texts.prepend(chat->viewFor(message->event.eventId)->plainBody);
            if (const auto* chip = item.as<StateChipItem>()) texts.prepend(chip->textIn(StringsEn));
            if (item.as<UnreadMarkerItem>()) texts.prepend("NEW");
        }
        return texts;
    }

    void search(const QString& text) {
        chat->setSearchQuery(text);
        // The query waits on the fake clock, so without this step the search would not begin. An
        // ASSERT in a helper leaves only the helper; the calling test goes on after a failure.
        clock.advance(200ms);
        ASSERT_TRUE(eventually([&] { return !chat->searchingHistory(); }));
    }

    const QString ann = StagedRoom::kAnn;
    const QString bo = StagedRoom::kBo;
    // The order of these members matters: each is built from ones above it, and they are destroyed
    // in reverse. The controller comes last, so it goes before the preferences, the client and the
    // clock that it works with.
    FakeClock clock;
    ScriptedServer proxy{{.upstream = sharedHomeserver()}};
    MatrixUser user{{.via = proxy.url(), .clock = &clock, .syncsInBackground = false}};
    StagedRoom staged{user.client(), ""};
    QTemporaryDir folder;
    std::unique_ptr<PreferenceStore> store = PreferenceStore::open(folder.filePath("preferences.json"));
    ChatPrefsController prefs{*store};
    std::unique_ptr<ChatController> chat;
};

TEST_F(Chat, OnlyStateEventsMakeChipsAndTheyFollowNamesAndPreferences) {
    // Sent as an ordinary event and not as room state, so it makes no chip despite its type.
    staged.send(bo, "m.room.encryption", Json::object({{"algorithm", "m.megolm.v1.aes-sha2"}}));
    staged.send(bo, "m.room.message", textContent("quiet").set("com.rudivu.exclude_from_timeline", true));
    staged.send(bo, "m.room.message", textContent("verify").set("msgtype", "m.key.verification.request"));
    staged.setState(bo, "m.room.topic", Json::object({{"topic", "Beans"}}));
    open();
    EXPECT_EQ(shown(), QStringList({"Bo changed the topic"}));

    // The chip for the joins comes from events that were there all along; the preference only
    // decides whether they are shown.
    prefs.setShowJoinLeaveEvents(true);
    EXPECT_TRUE(eventually([&] { return shown().first() == "Ann Meyer, Bo and Kim joined"; }));
    prefs.setShowJoinLeaveEvents(false);
    // A member event with an unchanged membership is a rename. It adds no chip here, but the older
    // topic chip must take up the new name.
    staged.setState(bo, "m.room.member", Json::object({{"membership", "join"}, {"displayname", "Boris"}}),
                    bo);
    staged.deliver();
    EXPECT_TRUE(eventually([&] { return shown() == QStringList{"Boris changed the topic"}; }));
}

TEST_F(Chat, AViewFollowsWhatRelatesToItsMessage) {
    const EventId message = staged.say(ann, "Teh beans");
    // An edit counts only from the sender of the message, so this one by somebody else must leave
    // no trace.
    staged.edit(bo, message, "Forged");
    open();
    EXPECT_FALSE(chat->viewFor(message)->edited);
    EXPECT_EQ(shown(), QStringList({"Teh beans"}));

    staged.edit(ann, message, "The beans");
    staged.react(staged.me, message, "👍");
    staged.replyInThread(ann, message, "First");
    staged.replyInThread(bo, message, "Second");
    staged.setState(ann, "m.room.member", Json::object({{"membership", "join"}, {"displayname", "Anna"}}),
                    ann);
    staged.deliver();
    // A copy, so the checks below look at one state of the message even though the controller goes
    // on updating.
    const MessageView view = *chat->viewFor(message);
    EXPECT_EQ(view.plainBody, "The beans");
    EXPECT_EQ(view.senderName, "Anna");
    // The original text counts as a version beside Ann's one edit.
    EXPECT_EQ(view.editHistory.size(), 2);
    // value(0) yields a default element for an empty list instead of reading out of range.
    EXPECT_TRUE(view.reactions.value(0).isOwn());
    // The summary holds the thread's root, its two replies and the name of whoever replied last.
    EXPECT_EQ(view.thread, (ThreadSummary{message, 2, "Bo"}));

    staged.send(ann, "m.room.redaction", Json::object({{"redacts", message}}));
    staged.deliver();
    // A redacted message keeps its view, under another kind, but loses its text and its thread
    // summary.
    EXPECT_EQ(chat->viewFor(message)->kind, BubbleKind::redacted);
    EXPECT_TRUE(chat->viewFor(message)->plainBody.isEmpty());
    EXPECT_FALSE(chat->viewFor(message)->thread);
}

TEST_F(Chat, AQuoteFillsInOnceItsMessageIsPagedIn) {
    const EventId file =
        staged.send(ann, "m.room.message",
                    Json::object({{"msgtype", "m.file"}, {"body", "plan.pdf"}, {"url", "mxc://x/y"}}));
    // Enough messages to push the file out of what is loaded at first, so the quote has nothing to
    // show yet.
    staged.sayMany(400);
    const EventId reply = staged.reply(bo, file, "Thanks");
    open();
    EXPECT_EQ(chat->viewFor(reply)->replyPreview->placeholder, ReplyPlaceholder::unavailable);

    EXPECT_TRUE(await(chat->loadUntilEvent(file)));
    // Index 0 is the newest row: the reply is 0, the 400 messages are 1 to 400, and the file
    // follows at 401.
    EXPECT_EQ(chat->indexOfEvent(file), 401);
    EXPECT_EQ(chat->viewFor(reply)->replyPreview,
              (ReplyPreview{file, UserId(ann), "Ann Meyer", "plan.pdf", ReplyPlaceholder::file}));
    // An id that the history doesn't contain must end in false, not in endless paging.
    EXPECT_FALSE(await(chat->loadUntilEvent(EventId("$never"))));
}

TEST_F(Chat, OnlyItsCreatorEndsAPoll) {
    const EventId poll = staged.startPoll(ann, "Lunch?", {"Soup", "Salad"});
    const Json end =
        Json::object({{"m.relates_to", Json::object({{"rel_type", "m.reference"}, {"event_id", poll}})}});
    // Bo didn't start the poll, so his end event has no effect and the votes after it still count.
    staged.send(bo, "m.poll.end", end);
    staged.vote(bo, poll, {"Soup"});
    // One answer more than the poll takes; only the first, Soup, is kept.
    staged.vote(staged.me, poll, {"Soup", "Salad"});
    open();
    EXPECT_FALSE(chat->viewFor(poll)->poll->ended);

    staged.send(ann, "m.poll.end", end);
    // Comes after Ann's valid end, so Bo's earlier vote for Soup stands.
    staged.vote(bo, poll, {"Salad"});
    staged.deliver();
    const PollView view = *chat->viewFor(poll)->poll;
    EXPECT_TRUE(view.ended);
    EXPECT_EQ(view.ownAnswers, QStringList({"Soup"}));
    EXPECT_EQ(view.votersPerAnswer, (QHash<QString, QStringList>{{"Soup", {"Bo", "Kim"}}}));
}

TEST_F(Chat, SearchFindsWhatIsShownInTheWholeHistory) {
    const EventId old = staged.say(ann, "Tomatoes");
    staged.say(bo, "Müller's seeds");
    staged.sayMany(600);
    // The read marker sits on a reaction, which has no row of its own. The marker row must still
    // land before the first message after it.
    staged.markFullyRead(staged.react(bo, old, "👍"));
    staged.say(ann, "More seeds");
    open();
    EXPECT_EQ(shown().last(2), QStringList({"NEW", "More seeds"}));

    search("seeds");
    EXPECT_EQ(shown(), QStringList({"Müller's seeds", "More seeds"}));
    // "ue" in the query matches "ü" in the text.
    search("mueller");
    EXPECT_EQ(shown(), QStringList({"Müller's seeds"}));

    search("tomatoes");
    // The edit arrives while a search is open, and the next search must go by the new text.
    staged.edit(ann, old, "Potatoes and leeks");
    staged.deliver();
    search("leeks");
    EXPECT_EQ(shown(), QStringList({"Potatoes and leeks"}));

    chat->showEvent(old);
    EXPECT_FALSE(chat->isSearching());
    EXPECT_TRUE(await(chat->loadUntilEvent(old)));
    // Tomatoes, Müller's seeds, 600 messages and More seeds make 603 rows; the unread marker is
    // the 604th.
    EXPECT_EQ(shown().size(), 604);
}

TEST_F(Chat, TheReadMarkerIsSentOnceThingsAreQuietAndPrivatelyIfAsked) {
    proxy.on("POST", "/read_markers", script::json(Json::object()));
    // Takes the total number of requests since the start, not those since the last call, and
    // returns the body of the newest.
    const auto sent = [&](int count) {
        clock.advance(600ms);
        EXPECT_TRUE(eventually([&] { return proxy.count("POST", "/read_markers") == count; }));
        return proxy.requests("POST", "/read_markers").last().json();
    };
    open().markRead(EventId("$a"));
    // One millisecond short of the quiet time. The second mark replaces the first and starts the
    // wait again, so a single request goes out, for $b.
    clock.advance(599ms);
    chat->markRead(EventId("$b"));
    EXPECT_EQ(sent(1)["m.read"].toString(), "$b");

    // Already sent, so it must cause no request even after the full wait. If it did, the count
    // below would be 3.
    chat->markRead(EventId("$b"));
    clock.advance(600ms);
    prefs.setSendReadReceipts(false);
    chat->markRead(EventId("$c"));
    EXPECT_EQ(sent(2), Json::object({{"m.fully_read", "$c"}, {"m.read.private", "$c"}}));
}

TEST_F(Chat, DetailsTellReadersFromTheRest) {
    const QString cy = "@cy:example.org";
    staged.setState(cy, "m.room.member", Json::object({{"membership", "join"}}), cy);
    // Cy's receipt stops at an older message, so Cy hasn't read the one examined.
    staged.addReceipt(cy, staged.say(ann, "Older"));
    const EventId message = staged.say(ann, "This one");
    const EventId newer = staged.say(ann, "Newer");
    // A receipt on a newer message covers the older ones too. Ann wrote the message and the third
    // reader is the own user, so only Bo is listed as a reader.
    for (const QString& reader : {bo, ann, staged.me}) staged.addReceipt(reader, newer);
    open();

    // A reaction that came while its sender was not loaded yet names them by their id.
    MessageView view = *chat->viewFor(message);
    view.reactions = {
        {.key = "👍",
         .senders = {{UserId(bo), bo, {}}, {UserId("@gone:example.org"), "@gone:example.org", {}}}}};
    const MessageDetails details = messageDetailsFor(view, chat->timeline());
    EXPECT_THAT(details.readBy, ElementsAre(testing::Field(&ReadReceiptDetail::name, "Bo")));
    EXPECT_THAT(details.participants, ElementsAre(testing::Field(&ParticipantDetail::userId, UserId(cy))));
    EXPECT_FALSE(details.encrypted);
    ASSERT_EQ(details.reactions.size(), 1);
    EXPECT_THAT(details.reactions[0].senders,
                ElementsAre(testing::Field(&ReactionSender::name, "Bo"),
                            testing::Field(&ReactionSender::name, "@gone:example.org")));
}

TEST_F(Chat, EmotesComeFromTheRoomsPacksButStickersDoNot) {
    staged.setState(ann, "im.ponies.room_emotes", Json::parse(R"({"images": {
        "wave": {"url": "mxc://x/wave"}, "big": {"url": "mxc://x/big", "usage": ["sticker"]}}})"));
    // Detached, since the result is judged by the request that reaches the proxy.
    sendTextMessage(*open().room(), ":wave: :big:", TextFormat::markdown).detach();
    ASSERT_TRUE(eventually([&] { return proxy.count("PUT", "/send/") == 1; }));
    const QString html = proxy.requests("PUT", "/send/").first().json()["formatted_body"].toString();
    // An image meant only as a sticker doesn't become an emote, so its shortcode stays as typed.
    EXPECT_TRUE(html.contains("src=\"mxc://x/wave\"") && html.endsWith(" :big:")) << html.toStdString();
}

}  // namespace
}  // namespace ostrel::test
