/*
 * Checks the rules that decide what a message offers and how its content is shown or passed on.
 * Each test calls one function with hand-made input and compares the result, without a client or a
 * server. Together they cover the offered actions, reaction labels, forwarded content, the
 * markdown of bots, inline GIFs and chat effects.
 */
#include "core/media/gif_links.h"
#include "features/chat/actions/detail_rows.h"
#include "features/chat/actions/forward_sheet.h"
#include "features/chat/actions/message_action.h"
#include "features/chat/bubbles/fallback_html.h"
#include "features/chat/effects/chat_effect.h"

namespace ostrel::test {
namespace {

using enum MessageAction;
using matrix::SendStatus;

// Builds the smallest view that the rules need. Pinning and adding stickers are allowed
// throughout, while redacting is allowed for own messages alone, so a difference between two
// results comes from the kind, the owner or the status.
QList<MessageAction> offered(BubbleKind kind, bool isOwn, SendStatus status = SendStatus::synced) {
    MessageView view;
    view.event = std::make_shared<matrix::Event>(matrix::Event{.status = status});
    view.kind = kind;
    view.isOwn = isOwn;
    if (kind == BubbleKind::text) view.plainBody = view.rawBody = "Hi";
    return actionsFor(view, {.mayPin = true, .mayRedact = isOwn, .canAddStickers = true});
}

TEST(MessageRules, OnlyActionsThatCanWorkAreOffered) {
    // The lists are compared in order, so the place of an action counts as well as its presence.
    EXPECT_EQ(offered(BubbleKind::text, true), (QList{reply, edit, copy, selectText, details, forward, pin,
                                                      shareLink, viewSource, MessageAction::remove}));
    EXPECT_EQ(offered(BubbleKind::image, false),
              (QList{reply, details, forward, save, addToStickers, pin, shareLink, viewSource, report}));
    // A message that failed to send loses reply, pin and the link, which need an event on the
    // server, but can still be edited, forwarded or removed.
    EXPECT_EQ(offered(BubbleKind::text, true, SendStatus::failed),
              (QList{edit, copy, selectText, details, forward, viewSource, MessageAction::remove}));
    EXPECT_FALSE(offered(BubbleKind::file, true, SendStatus::sending).contains(forward));
    EXPECT_FALSE(offered(BubbleKind::redacted, false).contains(forward));
    EXPECT_FALSE(offered(BubbleKind::undecryptable, false).contains(forward));
}

TEST(MessageRules, AReactionKeyStaysWholeOnOneLine) {
    // Four families with skin tones: 76 UTF-16 units, which a cut by length would split inside a sequence.
    const QString families = QString("👩🏽‍👩🏽‍👧🏽‍👦🏽").repeated(4);
    // Length alone never shortens a key: 200 letters stay 200. White space is trimmed and joined
    // into one space, and characters that would turn the direction of the text are dropped.
    const struct {
        QString key;
        QString label;
    } cases[] = {
        {families, families},
        {QString(200, u'x'), QString(200, u'x')},
        {" 👍\n ok ", "👍 ok"},
        {"\u202Eevil\u202C", "evil"},
    };
    for (const auto& [key, label] : cases) EXPECT_EQ(reactionLabel(key), label) << key.toStdString();
}

TEST(MessageRules, AForwardedReplyStandsAlone) {
    const matrix::Event answer{.type = "m.room.message", .content = Json::parse(R"({"msgtype": "m.text",
        "body": "> <@a:b> private\n\nYes", "formatted_body": "<mx-reply>private</mx-reply><b>Yes</b>",
        "m.relates_to": {"m.in_reply_to": {"event_id": "$a"}}})")};
    // The quote has to go from both bodies along with the relation, or words from the first room
    // would be carried into another.
    EXPECT_EQ(forwardedContent(answer),
              Json::parse(R"({"msgtype": "m.text", "body": "Yes", "formatted_body": "<b>Yes</b>"})"));
}

TEST(MessageRules, OnlyABotsPlainBodyIsMarkdown) {
    MessageView view;
    view.plainBody = "**a** <b>";
    // Here "bot" is in the server's name, which does not count: the asterisks stay and the tag is
    // escaped. Below it is in the user's own part, in whatever case.
    view.senderId = matrix::UserId("@kim:robot");
    EXPECT_EQ(fallbackHtmlFor(view), "**a** &lt;b&gt;");
    view.senderId = matrix::UserId("@BuildBOT:example.org");
    EXPECT_TRUE(fallbackHtmlFor(view).startsWith("<p><strong>a</strong>"));
}

TEST(MessageRules, OnlyGifsOnTheServicesHostsAreInline) {
    EXPECT_TRUE(inlineGifOf({}, " https://media2.giphy.com/a.GIF "));
    // In turn: not https, a host that merely begins with a known one, a host that ends like one
    // without a dot before it, and a link with words around it.
    for (const QString& text :
         QStringList{"http://media.tenor.com/a.gif", "https://media.tenor.com.evil.org/a.gif",
                     "https://evilklipy.com/a.gif", "see https://media.tenor.com/a.gif"}) {
        EXPECT_FALSE(inlineGifOf({}, text)) << text.toStdString();
    }
}

TEST(MessageRules, EffectsGoByTypeThenEmojiThenPhrase) {
    // The message type wins over the emoji, which alone would give confetti. An emoji in turn is
    // looked at before the phrase around it, and a notice has no effect whatever it says.
    EXPECT_EQ(chatEffectFor("🎉", "io.element.effect.hearts"), ChatEffect::hearts);
    EXPECT_EQ(chatEffectFor("happy new year 🎉", "m.text"), ChatEffect::confetti);
    EXPECT_EQ(chatEffectFor("FROHES Neues", "m.emote"), ChatEffect::fireworks);
    EXPECT_EQ(chatEffectFor("🎉", "m.notice"), std::nullopt);
    EXPECT_EQ(chatEffectFor("Happy Birthday!", "m.text"), ChatEffect::confetti);
    EXPECT_EQ(chatEffectFor("it snows \u2744\uFE0F", "m.text"), ChatEffect::snowfall);
    EXPECT_EQ(chatEffectFor("", "m.text"), std::nullopt);
}

}  // namespace
}  // namespace ostrel::test
