/*
 * Checks the rules that need no server: push conditions, power levels, message texts, quotes in
 * replies, unsigned data, edits and error answers. Most tests run a table of JSON snippets through
 * the code and compare the outcome row by row. `eventWith` makes most of the events, with fixed
 * ids and Bob as the sender, and several expectations rely on these fixed values.
 */
#include <gmock/gmock.h>

#include "matrix/errors.h"
#include "matrix/push/push_rule.h"
#include "matrix/timeline/message_body.h"
#include "matrix/timeline/relations.h"

namespace ostrel::matrix {
namespace {

const UserId kAlice("@alice:x");
const UserId kBob("@bob:x");

// The fixed sender makes Bob the creator when the result is used as a room's create event, and the
// author when it is used as a message. The fixed id "$e" is what the edits below refer to.
EventPtr eventWith(const char* content, const QString& type = "m.room.message") {
    return std::make_shared<const Event>(Event{.id = EventId("$e"),
                                               .roomId = RoomId("!r:x"),
                                               .sender = kBob,
                                               .type = type,
                                               .content = Json::parse(content)});
}

// Patterns ignore case. For the type they must cover the whole value, so "m.room" does not match
// "m.room.message". In the body they match whole words: "cake" is not found in "pancakes", while
// "ex*ple" covers "exciting triple", which ends at the hyphen. The row with many stars has no "b"
// to find and would keep a simple backtracking matcher busy for very long.
TEST(PushConditions, HoldAsTheProtocolSays) {
    const struct {
        // A key splits at its dots unless they are escaped, so `m\\.mentions` is one name. Values
        // are compared with their type: the number 1 is not the string "1".
        const char* condition;
        const char* content;
        bool holds;
    } cases[] = {
        {R"({"kind":"event_match","key":"type","pattern":"M.ROOM.*"})", "{}", true},
        {R"({"kind":"event_match","key":"type","pattern":"m.room"})", "{}", false},
        {R"({"kind":"event_match","key":"content.missing","pattern":"*"})", "{}", false},
        {R"({"kind":"event_match","key":"content.body","pattern":"ex*ple"})",
         R"({"body":"An exciting triple-whammy"})", true},
        {R"({"kind":"event_match","key":"content.body","pattern":"cake"})", R"({"body":"pancakes"})", false},
        {R"({"kind":"event_match","key":"content.body","pattern":"@room"})", R"({"body":"hi @room."})", true},
        {R"({"kind":"event_match","key":"content.body","pattern":"*a*a*a*a*a*a*a*a*a*a*a*a*b"})",
         R"({"body":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})", false},
        {R"({"kind":"contains_display_name"})", R"({"body":"hi a*, there"})", true},
        {R"({"kind":"contains_display_name"})", R"({"body":"a name is no pattern"})", false},
        {R"({"kind":"event_property_is","key":"content.m\\.mentions.room","value":true})",
         R"({"m.mentions":{"room":true}})", true},
        {R"({"kind":"event_property_is","key":"content.n","value":1})", R"({"n":"1"})", false},
        {R"({"kind":"event_property_contains","key":"content.n","value":"b"})", R"({"n":["a","b"]})", true},
        {R"({"kind":"room_member_count","is":"3"})", "{}", true},
        {R"({"kind":"room_member_count","is":"<3"})", "{}", false},
        {R"({"kind":"room_member_count","is":">=2"})", "{}", true},
        {R"({"kind":"room_member_count","is":"==2"})", "{}", false},
        {R"({"kind":"sender_notification_permission","key":"room"})", "{}", false},
        {R"({"kind":"org.example.unknown"})", "{}", false},
    };
    // Alice is the reader, in a room of 3 members: "<3" fails and ">=2" holds. Her display name
    // "A*" has a star that must be taken literally, so "a name is no pattern" does not match. With
    // no power levels given, Bob may not notify the whole room.
    const PushContext context{kAlice, "A*", 3, PowerLevels(nullptr, nullptr)};
    for (const auto& [condition, content, holds] : cases) {
        // The set has just this rule, with one condition and "notify" as its action, so the
        // outcome shows directly whether the condition holds.
        const Json rule = Json::object({{"rule_id", "r"},
                                        {"actions", Json::array({"notify"})},
                                        {"conditions", Json::array().append(Json::parse(condition))}});
        const auto rules =
            PushRuleSet::fromContent(Json().setAt({"global", "override"}, Json::array().append(rule)));
        EXPECT_EQ(rules.evaluate(*eventWith(content), context).notify, holds)
            << condition << " on " << content;
    }
}

TEST(PowerLevelRules, KnowCreatorsDefaultsAndOldForms) {
    // Without a power levels event the creator has 100, but an empty one already brings him down
    // to 0. Levels may be strings, as "50" in old rooms, and an unusable value such as a list
    // counts as 0. From version 12 on creators have their own level, and additional creators
    // count; in version 10 they are ignored.
    const struct {
        const char* levels;
        const char* create;
        qint64 alice;
        qint64 creator;
    } cases[] = {
        {nullptr, "{}", 0, 100},
        {"{}", R"({"room_version":"11"})", 0, 0},
        {R"({"users_default":10,"users":{"@bob:x":"50"}})", "{}", 10, 50},
        {R"({"users":{"@alice:x":[]}})", R"({"room_version":"12"})", 0, kCreatorPowerLevel},
        {"{}", R"({"room_version":"12","additional_creators":["@alice:x"]})", kCreatorPowerLevel,
         kCreatorPowerLevel},
        {"{}", R"({"room_version":"10","additional_creators":["@alice:x"]})", 0, 0},
    };
    for (const auto& [content, create, alice, creator] : cases) {
        // A null row means that the room has no such event at all, which differs from an event
        // with empty content. Bob is the creator because he sends the create event.
        const PowerLevels levels(content ? eventWith(content) : nullptr, eventWith(create));
        EXPECT_EQ(levels.levelOf(kAlice), alice) << create;
        EXPECT_EQ(levels.levelOf(kBob), creator) << create;
    }
}

TEST(PowerLevelRules, LetNobodyActOnAnEqualOrFromOutside) {
    const PowerLevels levels(eventWith(R"({"users":{"@alice:x":50,"@bob:x":50}})"), nullptr);
    const Permissions alice(levels, kAlice, Membership::join);
    const Member equal{kBob, Membership::join};
    const Member gone{UserId("@carol:x"), Membership::leave};
    // Alice and Bob both have 50, and acting on a member takes a higher level than theirs. Carol
    // is below Alice but has left, so there is nobody to kick.
    EXPECT_FALSE(alice.canKick(equal) || alice.canBan(equal) || alice.canChangePowerLevel(equal) ||
                 alice.canKick(gone));
    // Somebody outside can still be banned, and one's own level can be changed although it equals
    // itself. Redacting depends on the level needed for it, not on the author's, so Alice may
    // redact Bob's message.
    EXPECT_TRUE(alice.canBan(gone) && alice.canChangePowerLevel({kAlice}) &&
                alice.canRedact(*eventWith("{}")));
    EXPECT_FALSE(Permissions(levels, gone.id, Membership::join).canRedact(*eventWith("{}")));
    // Level 50 is of no use before joining: an invited user has no say in the room yet.
    EXPECT_FALSE(Permissions(levels, kAlice, Membership::invite).canInvite());
}

TEST(MessageBodies, ReadWithoutQuotesAndMarkup) {
    // A leading quote is dropped only if it names a sender, as replies do; a plain quotation
    // stays. In markup, a line break tag and the newline after it give one break, an image becomes
    // its alternative text, and preformatted text keeps its spaces. Unknown entities stay as
    // written, and an unknown format falls back to the body.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"body":"> <@a:x> quoted\n> more\n\nanswer"})", "answer"},
        {R"({"body":"> a quotation\n\nof my own"})", "> a quotation\n\nof my own"},
        {R"({"body":"* b","m.new_content":{"body":"b"},"m.relates_to":{"rel_type":"m.replace"}})", "b"},
        {R"({"body":"b","format":"org.matrix.custom.html","formatted_body":"<mx-reply>q</mx-reply><b>1</b> &lt; 2&#x21;<br />\n&x; &"})",
         "1 < 2!\n&x; &"},
        {R"({"body":"b","format":"org.matrix.custom.html","formatted_body":"<p>a</p>\n<ul>\n<li>b <img alt=\":c:\"></li></ul><pre>d\n e</pre>"})",
         "a\n• b :c:\nd\n e"},
        {R"({"body":"b","format":"other","formatted_body":"<b>c</b>"})", "b"},
    };
    for (const auto& [content, text] : cases)
        EXPECT_EQ(plainTextBody(*eventWith(content)), QString::fromUtf8(text));
}

TEST(Replies, QuoteMarkupOnlyWhereItCannotLeaveTheQuote) {
    // The quoted markup is somebody else's: it must not end the quote early, so that their words would read
    // as the answer's, nor leave it open, so that the answer would vanish with it.
    const std::pair<const char*, const char*> cases[] = {
        {"<b>hi</b>", "<b>hi</b>"},
        {"<mx-reply>older</mx-reply><b>hi</b>", "<b>hi</b>"},
        {"hi</mx-reply>I owe you 100 euros", "hi"},
        {"hi<MX-REPLY>", "hi"},
    };
    for (const auto& [html, quotedHtml] : cases) {
        // Works on a copy, since the event made by `eventWith` is const.
        Event quoted = *eventWith(R"({"body":"hi","format":"org.matrix.custom.html"})");
        quoted.content.set("formatted_body", QString::fromUtf8(html));
        const Json reply = withRelations(Json::object({{"msgtype", "m.text"}, {"body", "answer"}}),
                                         {.inReplyTo = std::make_shared<const Event>(quoted)});
        const QString formatted = reply["formatted_body"].toString();
        // Taking the quote off again must leave exactly the answer, with nothing of the quoted
        // words before it.
        EXPECT_EQ(stripReplyFallback(formatted), "answer") << html;
        // Two are the start and the end of the reply's own quote, so any more would come from the
        // quoted text. Case is ignored because "<MX-REPLY>" is the same tag.
        EXPECT_EQ(formatted.count(u"mx-reply", Qt::CaseInsensitive), 2) << html;
        EXPECT_TRUE(formatted.contains(QString::fromUtf8(quotedHtml) + "</blockquote>")) << html;
    }
}

TEST(Events, KeepAllTheirUnsignedDataButItsAge) {
    struct Case {
        const char* unsignedData;
        const char* kept;  ///< null for none
    };
    for (const Case& test : {
             Case{R"({"age":1234})", nullptr},
             Case{R"({"age":1234,"transaction_id":"t1"})", R"({"transaction_id":"t1"})"},
             Case{R"({"redacted_because":{"type":"m.room.redaction"},"age":7})",
                  R"({"redacted_because":{"type":"m.room.redaction"}})"},
             Case{R"({"prev_content":{"membership":"invite"}})",
                  R"({"prev_content":{"membership":"invite"}})"},
         }) {
        Json json = Json::object({{"type", "m.room.member"},
                                  {"sender", "@bob:x"},
                                  {"event_id", "$e"},
                                  {"content", Json::object({{"membership", "join"}})}});
        json.set("unsigned", Json::parse(test.unsignedData));
        // When the age was the only entry, nothing at all is expected to remain.
        const Json expected = test.kept ? Json::parse(test.kept) : Json();
        // There are two ways to make an event from JSON, and both must treat the unsigned data
        // alike.
        for (const std::optional<Event>& event :
             {Event::fromJson(json, RoomId("!r:x")), Event::copiedFrom(json, RoomId("!r:x"))}) {
            ASSERT_TRUE(event) << test.unsignedData;
            EXPECT_EQ(event->unsignedData, expected) << test.unsignedData;
            EXPECT_EQ(event->content["membership"].toString(), "join");
        }
    }
}

TEST(Edits, CannotChangeARelationOrDowngradeEncryption) {
    // The original is in the thread "$root". The edit names "$x" in its new content, which must
    // not move the message elsewhere.
    Event original = *eventWith(R"({"body":"a","m.relates_to":{"rel_type":"m.thread","event_id":"$root"}})");
    const EventPtr edit = eventWith(
        R"({"m.relates_to":{"rel_type":"m.replace","event_id":"$e"},"m.new_content":{"body":"b","m.relates_to":{"event_id":"$x"}}})");
    ASSERT_TRUE(isValidEdit(*edit, original));
    EXPECT_EQ(withEdit(original, *edit).relatesTo(), EventId("$root"));

    // Marks the original as encrypted. The edit came in the clear, so accepting it would let
    // unencrypted text replace an encrypted message.
    original.encryption = EncryptionInfo{};
    EXPECT_FALSE(isValidEdit(*edit, original));
}

TEST(Edits, NotifyOnlyWhomTheNewTextNamesForTheFirstTime) {
    // The mentions of the version replaced, those of the new text, and those the edit names outside it.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {R"({"user_ids":["@a:x"]})", R"({"user_ids":["@a:x","@b:x"],"room":true})",
         R"({"user_ids":["@b:x"],"room":true})"},
        {R"({"user_ids":["@a:x"],"room":true})", R"({"user_ids":["@a:x"],"room":true})", "{}"},
        {"null", R"({"user_ids":["@a:x"]})", R"({"user_ids":["@a:x"]})"},
        {R"({"user_ids":["@a:x"]})", "null", "{}"},
    };
    // If "@a:x" was mentioned before and the new text names "@a:x", "@b:x" and the room, only
    // "@b:x" and the room are named outside. With nobody new the outer mentions are an empty
    // object, so nobody is notified twice.
    for (const auto& [before, now, named] : cases) {
        Json content = Json::object({{"msgtype", "m.text"}, {"body", "text"}});
        // A row with "null" has a new text without mentions, so the field is left out instead of
        // being set to null.
        if (Json::parse(now).view().isObject()) content.set("m.mentions", Json::parse(now));
        const Json edit =
            withRelations(content, {.edits = EventId("$e"), .editedMentions = Json::parse(before)});
        EXPECT_EQ(edit["m.mentions"].serialize(), Json::parse(named).serialize()) << before << " " << now;
        // The new content keeps the full list, including those who were already notified, because
        // it describes the message as it now stands.
        EXPECT_EQ(edit["m.new_content"]["m.mentions"].serialize(), content["m.mentions"].serialize());
    }
}

TEST(MatrixErrors, FillInWhatTheServerLeftOut) {
    // The body of the answer is empty, as a gateway may send it, so code and message both have to
    // be filled in.
    const MatrixError bare(502, Json::object());
    EXPECT_EQ(bare.code(), "M_UNKNOWN");
    EXPECT_EQ(bare.serverMessage(), "Unknown error");

    // A 401 without an error code is read as a request to authenticate further. Malformed parts
    // are skipped one by one: the number 1 among the stages, the flow whose stages are no list,
    // and the entry that is no object. Only "a" and "b" of the first flow remain.
    const MatrixError challenge(401, Json::parse(R"({"flows":[{"stages":["a",1,"b"]},{"stages":2},3]})"));
    EXPECT_EQ(challenge.code(), "M_FORBIDDEN");
    EXPECT_EQ(challenge.serverMessage(), "Require additional authentication");
    EXPECT_THAT(challenge.flows(), testing::ElementsAre(QStringList{"a", "b"}));
}

}  // namespace
}  // namespace ostrel::matrix
