/*
 * Checks the chat's rules one by one, mostly by calling plain functions and small classes with
 * hand-made input, without a server or a window. The grouping tests build events with messageBy()
 * and chipBy(), feed them to a ChatItemList and compare its rows as a short sketch; one of them
 * sets long random updates against a list built afresh. The rest covers reactions, polls, message
 * kinds, text formatting, mentions, labels, caches and the composer's helpers. Many cases sit
 * right at a limit, so a changed constant or comparison shows up here.
 */
#include <gmock/gmock.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include "features/chat/base/aggregation.h"
#include "features/chat/base/bubble_content.h"
#include "features/chat/base/chat_header.h"
#include "features/chat/base/chat_item_list.h"
#include "features/chat/composer/composer_insert_controller.h"
#include "features/chat/composer/draft_store.h"
#include "features/chat/composer/member_matching.h"
#include "features/chat/keys/devices_hint.h"
#include "features/chat/media/thumbnail_cache.h"
#include "features/chat/polls/poll_display.h"
#include "features/chat/suggestion_cache.h"
#include "features/chat/text/text_content.h"
#include "features/chat/timeline/day_labels.h"
#include "platform/preference_store.h"
#include "support/fake_clock.h"
#include "support/matrix_user.h"

namespace ostrel::test {
namespace {

using namespace matrix;

// Times in these events are milliseconds counted from the start of the first day.
constexpr qint64 kMinute = 60'000;
constexpr qint64 kDay = 24 * 60 * kMinute;

// The id is made of sender and time, so two events of one sender need different times to be told
// apart. The day follows from the time: kDay - 1 is still 1 January, kDay is the 2nd. The sender
// "me" is the own user.
GroupingEvent messageBy(const QString& sender, qint64 time) {
    const QString id = sender + QString::number(time);
    return {.eventId = EventId(id),
            .identity = id,
            .senderId = UserId(sender),
            .senderName = sender,
            .timestampMs = time,
            .day = QDate(2026, 1, 1).addDays(time / kDay),
            .kind = ChatEventKind::message,
            .isOwn = sender == "me"};
}

GroupingEvent chipBy(const QString& sender, qint64 time, StateVerb verb) {
    GroupingEvent event = messageBy(sender, time);
    event.kind = ChatEventKind::stateChip;
    event.verb = verb;
    return event;
}

/// Oldest first, with brackets around each sender group. The events have the orders 0, 2, 4 and so on.
QString sketchOf(const QList<GroupingEvent>& events, std::optional<EventOrder> readUpTo = {}) {
    ChatItemList list;
    // Doubling leaves the odd orders free, so a read position can point at an event that has no
    // row.
    for (int i = 0; i < events.size(); ++i) list.show(2 * i, events[i]);
    list.setReadUpTo(readUpTo);
    // The rows are read only after this call, which takes in the changes made above.
    list.commit();

    QStringList parts;
    for (const ChatItem& item : list.rows() | std::views::reverse) {
        if (const auto* message = item.as<MessageItem>()) {
            // The flags serve as a repeat count, so a bracket appears once or not at all.
            parts.append(QString("[").repeated(message->isGroupStart) + message->event.senderName +
                         QString("]").repeated(message->isGroupEnd));
        } else if (const auto* chip = item.as<StateChipItem>()) {
            parts.append(u'<' + chip->textIn(StringsEn) + u'>');
        } else {
            parts.append(item.as<UnreadMarkerItem>() ? QString("NEW") : QString("DAY"));
        }
    }
    return parts.join(u' ');
}

TEST(Grouping, GroupsSeparatorsAndChips) {
    EXPECT_EQ(sketchOf({}), "");
    // The second message comes 300,000 ms after the first and joins its group. The third comes
    // 300,001 ms after the second and starts a new one, though the sender is the same.
    EXPECT_EQ(sketchOf({messageBy("a", 0), messageBy("a", 5 * kMinute), messageBy("a", 10 * kMinute + 1),
                        messageBy("b", 11 * kMinute)}),
              "DAY [a a] [a] [b]");
    // Only one millisecond lies between these two, but a new day splits the group all the same.
    EXPECT_EQ(sketchOf({messageBy("a", kDay - 1), messageBy("a", kDay)}), "DAY [a] DAY [a]");
    // Chips merge while verb and day stay the same: b joins twice and is named once, c leaving
    // needs a chip of its own, and e's is kept apart from d's by the day. A chip also ends the
    // message group before it.
    EXPECT_EQ(
        sketchOf({messageBy("a", 0), chipBy("b", 1, StateVerb::joined), chipBy("c", 2, StateVerb::joined),
                  chipBy("b", 3, StateVerb::joined), chipBy("c", 4, StateVerb::left), messageBy("a", 5),
                  chipBy("d", 6, StateVerb::left), chipBy("e", kDay, StateVerb::left)}),
        "DAY [a] <b and c joined> <c left> [a] <d left> DAY <e left>");
}

TEST(Grouping, TheMarkerPrecedesTheFirstUnreadEventOfSomebodyElse) {
    const QList events{messageBy("a", 0), messageBy("a", 1), messageBy("me", 2), messageBy("a", kDay),
                       messageBy("me", kDay + 1)};
    // The events have the orders 0, 2, 4, 6 and 8. Read up to 0, the first unread one is order 2,
    // and the marker splits the group it would share with order 0.
    EXPECT_EQ(sketchOf(events, 0), "DAY [a] NEW [a] [me] DAY [a] [me]");
    // The next event, order 4, is one's own and gets no marker, so it moves on to order 6 and
    // stands after the day separator.
    EXPECT_EQ(sketchOf(events, 3), "DAY [a a] [me] DAY NEW [a] [me]") << "read up to an event without a row";
    // Only an own message follows, so there is no marker.
    EXPECT_EQ(sketchOf(events, 6), "DAY [a a] [me] DAY [a] [me]");
    // The marker also parts chips that would otherwise merge into one.
    EXPECT_EQ(sketchOf({chipBy("a", 0, StateVerb::joined), chipBy("b", 1, StateVerb::joined)}, 0),
              "DAY <a joined> NEW <b joined>");
}

TEST(Grouping, AnySeriesOfUpdatesGivesWhatGroupingAfreshWould) {
    constexpr int kOrders = 60;
    // A fixed seed repeats the same series on each run, so a failing round can be reproduced.
    QRandomGenerator random(7);
    ChatItemList updated;
    std::map<EventOrder, GroupingEvent> events;
    std::optional<EventOrder> readUpTo;

    for (int round = 0; round < 3000; ++round) {
        for (int change = random.bounded(1, 5); change > 0; --change) {
            const EventOrder order = random.bounded(kOrders);
            // Time grows with the order, as the list expects. Neighbours are two minutes apart and
            // a new day starts at orders 20 and 40, so the series meets both near and far gaps and
            // day changes.
            const qint64 time = order / 20 * kDay + order * 2 * kMinute;
            const QString sender = random.bounded(3) == 0 ? QString("me") : QString("a");
            // Out of ten, 0 moves the read position, 1 to 3 hide an event, 4 to 6 show a message,
            // 7 a leave chip and 8 or 9 a join chip.
            const int what = random.bounded(10);
            if (what == 0) {
                // The position may jump back as well as forward.
                readUpTo = order;
            } else if (what < 4) {
                events.erase(order);
                // The order may have no row at the time; hiding it must then change nothing.
                updated.hide(order);
            } else {
                events[order] = what < 7
                                    ? messageBy(sender, time)
                                    : chipBy(sender, time, what == 7 ? StateVerb::left : StateVerb::joined);
                // This may replace an event already shown at that order, even by one of another
                // kind or sender.
                updated.show(order, events[order]);
            }
        }
        // Built from the surviving events alone, so it can't carry anything over from earlier
        // rounds.
        ChatItemList fresh;
        for (const auto& [order, event] : events) fresh.show(order, event);
        for (ChatItemList* list : {&updated, &fresh}) {
            list->setReadUpTo(readUpTo);
            list->commit();
        }
        ASSERT_TRUE(updated.rows() == fresh.rows()) << "in round " << round;
        // The index that the list keeps for the marker must agree with a search by identity, also
        // after rows have moved.
        ASSERT_EQ(updated.indexOfUnreadMarker(), updated.indexOf("unread-marker"));
    }
}

TEST(Aggregation, AUserCountsOncePerReactionKey) {
    const UserId me("@me:x");
    // "b" leads because it was used first, though "a" has more users. The own user's second "a"
    // doesn't add to the count, and the first event's id is the one kept. The empty key is
    // dropped.
    const auto summaries = aggregateReactions({{EventId("$1"), UserId("@a:x"), "b"},
                                               {EventId("$2"), me, "a"},
                                               {EventId("$3"), me, "a"},
                                               {EventId("$4"), UserId("@a:x"), "a"},
                                               {EventId("$5"), me, ""}},
                                              me);
    ASSERT_EQ(summaries.size(), 2);
    EXPECT_EQ(summaries[0].key, "b");
    EXPECT_FALSE(summaries[0].isOwn());
    EXPECT_EQ(summaries[1].count(), 2);
    EXPECT_EQ(summaries[1].ownReactionEventId, EventId("$2"));
}

TEST(Polls, EachVotersLatestResponseInTimeCountsOncePerAnswer) {
    const UserId a("@a:x"), b("@b:x"), c("@c:x");
    // Responses after time 10 are too late, which rules out b's second. Of a's two at time 10 the
    // first one stays. From b's x, x, z only two answers are taken before repeats are removed, so
    // z is lost and x counts once. c chose nothing but is still a voter, which makes three.
    const PollTally tally = tallyPollResponses(
        {{a, 1, {"x"}}, {b, 2, {"x", "x", "z"}}, {a, 10, {"y"}}, {a, 10, {"z"}}, {c, 3, {}}, {b, 11, {"y"}}},
        10, 2);
    EXPECT_EQ(tally.voterCount(), 3);
    EXPECT_EQ(tally.votes, (QHash<QString, QList<UserId>>{{"x", {b}}, {"y", {a}}}));
}

TEST(Polls, ATapChangesTheSelectionWithinItsLimit) {
    const auto after = [](qint64 limit, QStringList own, const QString& tapped) {
        return nextSelection({.maxSelections = limit, .ownAnswers = std::move(own)}, tapped).join(u',');
    };
    // With a single choice, tapping the chosen answer keeps it and tapping another replaces it.
    EXPECT_EQ(after(1, {"a"}, "a"), "a");
    EXPECT_EQ(after(1, {"a"}, "b"), "b");
    EXPECT_EQ(after(2, {"a"}, "b"), "a,b");
    // With several choices, a full selection ignores a further tap; a chosen answer has to be
    // tapped off first.
    EXPECT_EQ(after(2, {"a", "b"}, "c"), "a,b");
    EXPECT_EQ(after(2, {"a"}, "a"), "");
}

TEST(BubbleContent, TheKindFollowsTypeAndContent) {
    // Up to three emoji, with spaces, skin tones or variation selectors, count as emoji only; a
    // fourth, a keycap or a formatted body makes it text. An unknown msgtype is judged by its
    // content: a url makes it a file, or audio if the mimetype says so, a body makes it text, and
    // a blank body leaves it unsupported. Fields of the wrong type must not break this.
    const std::pair<const char*, BubbleKind> cases[] = {
        {R"({"msgtype": "m.text", "body": " 👍🏽 ❤️ 🎉"})", BubbleKind::emojiOnly},
        {R"({"msgtype": "m.text", "body": "🎉🎉🎉🎉"})", BubbleKind::text},
        {R"({"msgtype": "m.text", "body": "1️⃣"})", BubbleKind::text},
        {R"({"msgtype": "m.text", "body": "🎉", "formatted_body": "🎉"})", BubbleKind::text},
        {R"({"msgtype": "m.location", "geo_uri": 3})", BubbleKind::location},
        {R"({"msgtype": "x", "url": "mxc://a/b", "info": {"mimetype": "audio/ogg"}})", BubbleKind::audio},
        {R"({"msgtype": "x", "url": "mxc://a/b", "info": 7})", BubbleKind::file},
        {R"({"msgtype": "x", "body": "hello"})", BubbleKind::text},
        {R"({"msgtype": "x", "body": " "})", BubbleKind::unsupported},
    };
    for (const auto& [content, kind] : cases)
        EXPECT_EQ(bubbleKindFor({.type = "m.room.message", .content = Json::parse(content)}), kind)
            << content;

    const auto place = [](const QString& uri) {
        return plainBodyOf({.content = Json::object({{"body", "Here"}, {"geo_uri", uri}})},
                           BubbleKind::location);
    };
    // Coordinates are written with five decimals and the uncertainty after the semicolon is
    // dropped. A missing or non-finite coordinate falls back to the message's body.
    EXPECT_EQ(place("geo:52.5,-13.4;u=35"), "52.50000, -13.40000");
    EXPECT_EQ(place("geo:52.5"), "Here");
    EXPECT_EQ(place("geo:nan,1"), "Here");
    // Fractions are cut towards zero; rounding down would give -3. Numbers too large for an
    // integer give nothing instead of a wrong value.
    EXPECT_EQ(lenientInteger(Json(-2.9)), -2);
    EXPECT_EQ(lenientInteger(Json("12")), 12);
    EXPECT_EQ(lenientInteger(Json(1e300)), std::nullopt);
}

// Both ways of writing Kim lead to the same user, and other tokens are unknown. The emote's
// address contains a quote on purpose, to show that attributes are escaped.
TextContext roomContext() {
    const auto getMention = [](const QString& token) {
        return token == "@[Kim Lee]" || token == "@Kim" ? std::optional(UserId("@kim:x")) : std::nullopt;
    };
    const auto getEmotePacks = [] { return QList<EmotePack>{{"cats", {{"wave", "mxc://x/\"w"}}}}; };
    return {.lookups = {getMention, getEmotePacks}, .ownUserId = UserId("@me:x")};
}

TEST(TextContent, HtmlIsSentOnlyForFormatting) {
    // An empty second string means that no HTML is sent: line breaks, entities and a lone dash are
    // no formatting. In the others, typed tags come out escaped, a mention inside code stays text,
    // an image turns into a link, and an emote of an unknown pack is left as written.
    const std::pair<QString, QString> cases[] = {
        {"hello", ""},
        {"one\ntwo\n\nthree", ""},
        {"a <b> & \"c\" < d &amp; at 12:30:45", ""},
        {"-", ""},
        {"**bold** ~~gone~~\n<i>", "<strong>bold</strong> <del>gone</del><br />&lt;i&gt;"},
        {"`<a>` `@Kim`", "<code>&lt;a&gt;</code> <code>@Kim</code>"},
        {"```c\na<b\n```", "<pre><code class=\"language-c\">a&lt;b\n</code></pre>"},
        {"> q\n\n2. x", "<blockquote><p>q</p></blockquote><ol start=\"2\"><li>x</li></ol>"},
        {"[a](http://x/\"onclick)", "<a href=\"http://x/&quot;onclick\">a</a>"},
        {"![a](http://x/p.png)", "<a href=\"http://x/p.png\">a</a>"},
        {"hi @[Kim Lee]!", "hi <a href=\"https://matrix.to/#/%40kim%3Ax\">@[Kim Lee]</a>!"},
        {":cats~wave: :dogs~wave:",
         "<img data-mx-emoticon=\"\" src=\"mxc://x/&quot;w\" alt=\":wave:\" title=\":wave:\" height=\"32\" "
         "/> "
         ":dogs~wave:"},
    };
    for (const auto& [body, html] : cases) {
        const Json content = buildTextContent(body, TextFormat::markdown, roomContext());
        // The body stays exactly what was typed, markdown signs included, for clients that don't
        // show HTML.
        EXPECT_EQ(content["body"].toString(), body);
        EXPECT_EQ(content["formatted_body"].toString(), html);
        EXPECT_EQ(content["format"].exists(), !html.isEmpty());
    }
    EXPECT_EQ(buildTextContent("**a**", TextFormat::plain), textContent("**a**"));
    // Code on one line becomes inline code, and a line break turns it into a block.
    EXPECT_EQ(buildTextContent("a<b", TextFormat::code)["formatted_body"].toString(), "<code>a&lt;b</code>");
    EXPECT_EQ(buildTextContent("a\nb", TextFormat::code)["formatted_body"].toString(),
              "<pre><code>a\nb</code></pre>");
}

TEST(TextContent, Mentions) {
    // "@room" counts only as a whole word, so a comma right after it is enough to rule it out, and
    // naming oneself mentions nobody. Kim is written in two ways but listed once, in order of
    // appearance. For a link only the user it points to counts, not what its text says, even past
    // an escaped bracket.
    const std::pair<QString, const char*> cases[] = {
        {"@room", R"({"room":true})"},
        {"@room, @roomy @nobody @me:x", "null"},
        {"@Kim @a:x @[Kim Lee] @room ", R"({"room":true,"user_ids":["@kim:x","@a:x"]})"},
        {"[Ann](https://matrix.to/#/@a:x) hi", R"({"user_ids":["@a:x"]})"},
        {"[@room \\] @b:x ](https://matrix.to/#/@a:x)", R"({"user_ids":["@a:x"]})"},
    };
    for (const auto& [body, mentions] : cases)
        EXPECT_EQ(Json(buildTextContent(body, TextFormat::plain, roomContext())["m.mentions"]),
                  Json::parse(mentions));

    TextContext reply = roomContext();
    // Mentions typed inside code don't count, but the author of the answered message does, even
    // when that is the own user.
    reply.replyToSenderId = reply.ownUserId;
    EXPECT_EQ(Json(buildTextContent("@room @Kim", TextFormat::code, reply)["m.mentions"]),
              Json::parse(R"({"user_ids":["@me:x"]})"));
}

TEST(ChatTexts, DaysTypingAndMissingDevices) {
    // A Monday. Six days back is still named by its weekday, Tuesday; seven days back would be
    // Monday again, so the date is used. A hundred days back falls in the previous year, which is
    // then added. A day ahead of today is labelled as today.
    const QDate today(2026, 3, 30);
    const auto label = [&](int daysAgo, Strings strings) {
        return formatDaySeparator(today.addDays(-daysAgo), today, strings);
    };
    EXPECT_EQ((QStringList{label(-1, StringsEn), label(1, StringsEn), label(6, StringsDe),
                           label(7, StringsEn), label(7, StringsDe), label(100, StringsEn)}),
              QStringList({"Today", "Yesterday", "Dienstag", "March 23", "23. März", "December 20, 2025"}));

    EXPECT_EQ((ChatHeader{.encrypted = true, .direct = true}.subtitleIn(StringsEn)),
              "Encrypted · Direct message");
    EXPECT_EQ((ChatHeader{.memberCount = 1}.subtitleIn(StringsEn)), "1 member");
    EXPECT_EQ((ChatHeader{.typingNames = {"A", "B"}}.subtitleIn(StringsEn)), "A and B are typing…");
    // Three names are written out and the fourth is only counted.
    EXPECT_TRUE(devicesHintText({"A", "B", "C", "D"}, StringsEn).contains("A, B, C and 1 more person yet"));
    const UserId a("@a:x"), b("@b:x");
    // The hint stays away while each missing name has been dismissed; b is new in the last case,
    // so it shows again.
    EXPECT_EQ((QList<bool>{devicesHintVisible({}, {}), devicesHintVisible({a}, {}),
                           devicesHintVisible({a}, {a}), devicesHintVisible({a, b}, {a})}),
              (QList<bool>{false, true, false, true}));
}

TEST(ChatCaches, ThumbnailsAreBoundedInNumberAndBytes) {
    ThumbnailCache cache;
    for (int i = 0; i < ThumbnailCache::kMaxEntries; ++i) cache.put(QString::number(i), "x");
    // The cache is full, and storing "0" again makes it the newest entry instead of adding one.
    // "1" is now the oldest and makes room for "new".
    cache.put("0", "again");
    cache.put("new", "x");
    EXPECT_TRUE(cache.get("0"));
    EXPECT_FALSE(cache.get("1"));

    // One byte over the whole budget: it isn't stored, the old value of "0" goes as well, and the
    // other entries stay.
    cache.put("0", QByteArray(ThumbnailCache::kMaxBytes + 1, 'x'));
    EXPECT_FALSE(cache.get("0"));
    EXPECT_TRUE(cache.get("2"));
    // Exactly the budget still fits, but leaves no room for anything else.
    cache.put("whole", QByteArray(ThumbnailCache::kMaxBytes, 'x'));
    EXPECT_TRUE(cache.get("whole"));
    EXPECT_FALSE(cache.get("new"));
}

TEST(ChatCaches, AFailedSuggestionIsRememberedForTenMinutesOrUntilAnAnswer) {
    FakeClock clock;
    SuggestionCache cache(clock);
    const RoomId room("!r");
    cache.storeFailure(room, EventId("$a"));
    cache.storeFailure(room, EventId("$b"));
    // An answer clears the failure noted for the same message; the one for $a stays.
    cache.store(room, EventId("$b"), {"Yes"});
    clock.advance(10min - 1ms);
    EXPECT_TRUE(cache.failedRecently(room, EventId("$a")));
    EXPECT_FALSE(cache.failedRecently(room, EventId("$b")));
    // At exactly ten minutes the failure no longer counts.
    clock.advance(1ms);
    EXPECT_FALSE(cache.failedRecently(room, EventId("$a")));

    for (int i = 0; i < SuggestionCache::kCapacity; ++i) {
        // $b is read right before each new answer is stored and is still dropped after kCapacity
        // others. Entries leave in the order they were stored, and reading doesn't renew them.
        EXPECT_TRUE(cache.answerFor(room, EventId("$b")));
        cache.store(room, EventId(QString::number(i)), {});
    }
    EXPECT_FALSE(cache.answerFor(room, EventId("$b")));
}

TEST(ComposerServices, DraftsInsertsAndMentionCandidates) {
    const QTemporaryDir folder;
    const auto store = PreferenceStore::open(folder.filePath("preferences.json"));
    const RoomId room("!r");
    DraftStore drafts(*store);
    drafts.write("ostrel", room, " hi ");
    // The key joins account and room, and the spaces around the draft are kept.
    EXPECT_EQ(store->getString("chat.draft.ostrel.!r"), " hi ");
    EXPECT_EQ(drafts.read("ostrel_1", room), "") << "another account's draft";
    // A draft of nothing but white space deletes the entry.
    drafts.write("ostrel", room, " \n");
    EXPECT_FALSE(store->contains("chat.draft.ostrel.!r"));

    // A draft under the old key, without an account, goes to the first account that reads it. It
    // moves to that account's key and the old one is removed, so the other account finds nothing.
    store->setString("chat.draft.!r", "from an earlier version");
    EXPECT_EQ(drafts.read("ostrel_1", room), "from an earlier version");
    EXPECT_EQ(drafts.read("ostrel", room), "") << "taken over once";
    EXPECT_EQ(store->keys(), QStringList{"chat.draft.ostrel_1.!r"});

    ComposerInsertController inserts;
    const QObject older, newer;
    QString typed;
    inserts.registerComposer(room, older, [](const QString&) {});
    inserts.registerComposer(room, newer, [&](const QString& text) { typed = text; });
    // The older composer leaves after the newer one has taken its place. Its owner no longer
    // matches, so the newer registration must survive.
    inserts.unregisterComposer(room, older);
    EXPECT_TRUE(inserts.insert(room, "@Kim"));
    EXPECT_EQ(typed, "@Kim");
    inserts.unregisterComposer(room, newer);
    EXPECT_FALSE(inserts.insert(room, "@Kim"));

    const Member contains{.id = UserId("@a:x"), .displayName = "Joakim"};
    const Member byId{.id = UserId("@kim:x"), .displayName = "Lee"};
    const Member byName{.id = UserId("@b:x"), .displayName = "Kimi"};
    // The search ignores case. A name that starts with the text comes first, then an id that does,
    // then a name that merely contains it; a member who matches in neither is left out.
    EXPECT_EQ(matchMembers({contains, {.id = UserId("@c:x")}, byId, byName}, "KIM"),
              (QList{byName, byId, contains}));
    // An empty text matches everyone, and the list is cut to six.
    EXPECT_EQ(matchMembers(QList<Member>(9, byId), "").size(), 6);
}

}  // namespace
}  // namespace ostrel::test
