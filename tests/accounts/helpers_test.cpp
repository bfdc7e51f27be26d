/*
 * Checks the functions that turn Matrix events into short texts: previews of messages, calls and
 * state changes, chips that sum up several people, and permalinks. Tables pair raw event content
 * with the expected text, mostly by way of eventOf, which needs no server. One test uses two
 * accounts instead, because sender names, unread counts and redaction depend on synced room state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/matrix/event_preview.h"
#include "core/matrix/message_content.h"
#include "core/matrix/permalinks.h"
#include "core/matrix/room_status.h"
#include "core/matrix/state_verb.h"
#include "matrix/rooms/room.h"
#include "support/await.h"
#include "support/matrix_user.h"

namespace ostrel::test {
namespace {

using matrix::Event;
using matrix::UserId;

// Leaves the id, the timestamp and the state key unset, so a test that depends on one of them sets
// it afterwards or builds the event itself.
Event eventOf(const QString& type, const char* content) {
    return {.sender = UserId("@ann:x"), .type = type, .content = Json::parse(content)};
}

TEST(Previews, DescribeEachKindOfMessage) {
    // A media body counts as a caption only if there is a filename that differs from it: "Look!"
    // with a.png gives "Photo · Look!", while "a.png" alone gives "Photo". An edit shows
    // m.new_content, not the starred fallback body. A body of the wrong JSON type is treated as
    // missing. The key for unsupported WhatsApp data matters in a notice but not in a text
    // message, which keeps "mine".
    const std::pair<const char*, QString> cases[] = {
        {R"({"msgtype":"m.text","body":"**two**\n lines"})", "two lines"},
        {R"({"msgtype":"m.text","body":"* new","m.new_content":{"msgtype":"m.text","body":"new"},
             "m.relates_to":{"rel_type":"m.replace","event_id":"$a"}})",
         "new"},
        {R"({"msgtype":"m.text","format":"org.matrix.custom.html","formatted_body":"<b>a</b> &amp; b"})",
         "a & b"},
        {R"({"msgtype":"m.image","body":"a.png","filename":"a.png"})", "Photo"},
        {R"({"msgtype":"m.image","body":"a.png"})", "Photo"},
        {R"({"msgtype":"m.image","body":"Look!","filename":"a.png"})", "Photo · Look!"},
        {R"({"msgtype":"m.audio","body":"Hi","filename":"a.ogg","org.matrix.msc3245.voice":{}})",
         "Audio message · Hi"},
        {R"({"msgtype":"m.audio","body":"a.ogg"})", "Audio"},
        {R"({"msgtype":"m.file","body":"report.pdf"})", "File · report.pdf"},
        {R"({"msgtype":"m.file","body":7})", "File"},
        {R"({"msgtype":"x.custom","body":"thing","url":"mxc://a/b"})", "thing"},
        {R"({"msgtype":"m.key.verification.request","body":"Verify"})", ""},
        {R"({"msgtype":"m.notice","body":"Failed to bridge sticker, please view it on the WhatsApp app"})",
         "Sticker only visible in WhatsApp"},
        {R"({"msgtype":"m.notice","body":"?","fi.mau.whatsapp.unsupported_message_data":"x"})",
         "Message only visible in WhatsApp"},
        {R"({"msgtype":"m.text","body":"mine","fi.mau.whatsapp.unsupported_message_data":"x"})", "mine"},
        {R"({"msgtype":[],"body":{}})", "Unsupported message"}};
    for (const auto& [content, preview] : cases)
        EXPECT_EQ(previewBodyFor(eventOf("m.room.message", content), StringsEn), preview) << content;
}

TEST(Previews, DescribeCallsPollsAndTheRest) {
    const QString callMember = matrix::event_type::kCallMember;
    // Empty content or an empty memberships list means that the call has ended, and a device_id
    // without times that it is running. A blank poll text is passed over for the next one. An
    // encrypted event shows the fixed text even if it carries a readable body.
    const std::tuple<QString, const char*, QString> cases[] = {
        {callMember, "{}", "Anruf beendet"},
        {callMember, R"({"memberships":[]})", "Anruf beendet"},
        {callMember, R"({"device_id":"A"})", "Anruf läuft"},
        {"m.poll.start", R"({"m.poll.start":{"question":{"m.text":[{"body":" "},{"body":"Wann?"}]}}})",
         "Umfrage · Wann?"},
        {"org.matrix.msc3381.poll.start", R"({"org.matrix.msc3381.poll.start":{"question":"?"}})", "Umfrage"},
        {"m.room.encrypted", R"({"body":"secret"})", "Verschlüsselte Nachricht"},
        {"x.custom", R"({"body":"text"})", "Nicht unterstütztes Ereignis"}};
    for (const auto& [type, content, preview] : cases)
        EXPECT_EQ(previewBodyFor(eventOf(type, content), StringsDe), preview) << content;
}

TEST(Previews, ACallMembershipThatHasRunOutIsAnEndedCall) {
    // Read once and used for the contents and the event's own timestamp alike, so the distances
    // between them are exact however long the test takes.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Builds the form with one device per event, which runs out at created_ts plus expires, both
    // in milliseconds.
    const auto member = [](qint64 created, qint64 lifetime) {
        return Json::object({{"device_id", "A"}, {"created_ts", created}, {"expires", lifetime}});
    };
    // The first call began a minute ago and has four hours to run; the second ran out one second
    // ago. Without created_ts the time counts from originServerTs, here now, so 60 seconds are
    // left. In the list form one entry that is still valid keeps the call going: the list with now
    // - 1 and now + 60,000 is in progress, the one with now - 1 alone has ended.
    const std::pair<Json, QString> cases[] = {
        {member(now - 60'000, 14'400'000), "Call in progress"},
        {member(now - 14'400'000 - 1'000, 14'400'000), "Call ended"},
        {Json::object({{"device_id", "A"}, {"expires", 60'000}}), "Call in progress"},  // sent just now
        {Json::object({{"memberships", Json::array({Json::object({{"expires_ts", now - 1}}),
                                                    Json::object({{"expires_ts", now + 60'000}})})}}),
         "Call in progress"},
        {Json::object({{"memberships", Json::array({Json::object({{"expires_ts", now - 1}})})}}),
         "Call ended"}};
    for (const auto& [content, preview] : cases) {
        const Event event{.sender = UserId("@ann:x"),
                          .type = matrix::event_type::kCallMember,
                          .originServerTs = now,
                          .content = content};
        EXPECT_EQ(previewBodyFor(event, StringsEn), preview) << content.serialize().toStdString();
    }
}

TEST(Previews, NameTheSenderAndFollowLanguageAndRedaction) {
    const RawUser ann = RawUser::create("ann");
    ann.setDisplayName("Ann");
    const MatrixUser me;
    const QString id = ann.createRoom();
    // Polls, because events arrive by sync. The room is looked up anew on each try, as there is
    // none until the invitation has come in.
    const auto shows = [&](const QString& preview, Strings strings = StringsEn) {
        return eventually([&] {
            const matrix::Room* room = me->room(matrix::RoomId(id));
            return room && lastEventPreviewIn(*room, strings) == preview;
        });
    };
    ann.invite(id, me.raw.id);
    EXPECT_TRUE(shows("Ann invited you"));
    me.raw.join(id);
    me.raw.sendText(id, "hello");
    EXPECT_TRUE(shows("You: hello"));

    // The photo comes after my own message, so it alone is unread and is also where the read
    // marker would go.
    const QString photo =
        ann.send(id, "m.room.message", Json::parse(R"({"msgtype":"m.image","body":"a.png"})"));
    EXPECT_TRUE(shows("Ann: Photo"));
    EXPECT_TRUE(shows("Ann: Foto", StringsDe));
    EXPECT_EQ(unreadCount(me.room(id)), 1);
    EXPECT_EQ(await(newestReadMarkerEventId(me.room(id))), matrix::EventId(photo));
    // The last path segment is the transaction id of the request. The redacted photo remains the
    // last event, so the preview has to change its text instead of falling back to "hello".
    ann.request("PUT", "v3/rooms/" + id + "/redact/" + photo + "/t1", Json::object());
    EXPECT_TRUE(shows("Ann: Nachricht gelöscht", StringsDe));
}

TEST(StateSentences, SayWhatChanged) {
    struct Case {
        QString subject;
        const char* before;
        const char* now;
        QString sentence;
    };
    // The sender is @ann:x throughout, so a subject of @ann:x acts on itself and @bo:x is acted
    // upon. That decides what "leave" after "invite" means: rejected by the invited person, or
    // withdrawn by someone else. The name comes from the new content, trimmed, and without one
    // there the given "Member" is used. A join after an identical join has no change to name and
    // gets the general sentence.
    const Case cases[] = {
        {"@ann:x", "{}", R"({"membership":"join","displayname":" Annie "})", "Annie joined"},
        {"@ann:x", R"({"membership":"join"})", R"({"membership":"join","avatar_url":"a"})",
         "Member changed their picture"},
        {"@ann:x", R"({"membership":"join"})", R"({"membership":"join"})", "Member updated the room"},
        {"@ann:x", R"({"membership":"invite"})", R"({"membership":"leave"})",
         "Member rejected the invitation"},
        {"@bo:x", R"({"membership":"invite"})", R"({"membership":"leave"})",
         "Member had their invite withdrawn"},
        {"@bo:x", R"({"membership":"ban"})", R"({"membership":"leave"})", "Member was unbanned"},
        {"@bo:x", R"({"membership":"join"})", R"({"membership":"leave"})", "Member was removed"}};
    for (const auto& [subject, before, now, sentence] : cases) {
        Event event = eventOf("m.room.member", now);
        event.stateKey = subject;
        // The wording depends on the step from the old membership to the new one, and Matrix
        // delivers the old content under this unsigned key.
        event.unsignedData.set("prev_content", Json::parse(before));
        EXPECT_EQ(statePreviewFor(event, {UserId("@me:x"), "Ann", "Member"}, StringsEn), sentence);
    }

    // Takes the old content first, as a reader expects, whereas stateVerbFor wants the new content
    // first.
    const auto verb = [](const QString& type, const char* before, const char* now) {
        return stateVerbFor(Json::parse(now), Json::parse(before), UserId("@ann:x"), "", type);
    };
    EXPECT_EQ(verb("m.room.pinned_events", R"({"pinned":["a","b"]})", R"({"pinned":["b"]})"),
              StateVerb::messageUnpinned);
    // The order of keys in users is no change, and a new ban level alone yields no verb.
    EXPECT_EQ(verb("m.room.power_levels", R"({"users":{"a":1,"b":2}})", R"({"users":{"b":2,"a":1},"ban":5})"),
              std::nullopt);
    // Three names are all written out; from four names only two are kept and the rest counted,
    // here as "2 others".
    EXPECT_EQ(stateChip({"A", "B", "C"}, StateVerb::joined, StringsDe), "A, B und C sind beigetreten");
    EXPECT_EQ(stateChip({"A", "B", "C", "D"}, StateVerb::banned, StringsEn), "A, B and 2 others were banned");
}

// A slash left as it is inside an event id would start another path segment. Letters outside ASCII
// are escaped byte by byte in UTF-8, so ü becomes %C3%BC.
TEST(Permalinks, EncodeEachIdAsOneComponent) {
    EXPECT_EQ(matrixToPermalink(matrix::RoomId("!a:b.c"), matrix::EventId("$x/y+ü")),
              "https://matrix.to/#/!a%3Ab.c/%24x%2Fy%2B%C3%BC");
}

}  // namespace
}  // namespace ostrel::test
