/*
 * Builds the content of a text message and hands it to the room's outbox. Mentions are read from
 * the typed body and not from the HTML, so plain messages notify people too. HTML is added only
 * when it says more than the body does. For sending, the lookups are bound to the room, and the
 * sender of a replied-to message is passed along.
 */
#include "features/chat/text/text_content.h"

#include <QRegularExpression>

#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"

namespace ostrel {

using matrix::UserId;

namespace {

constexpr auto kUnicode = QRegularExpression::UseUnicodePropertiesOption;

/// The label of a link to a user is their display name, which they chose: it must not mention anybody.
QString withoutMentionLabels(QString body) {
    // Removes the bracketed label but leaves the link, so the id in its address still counts as a
    // mention. An escaped bracket within the label does not end it.
    static const QRegularExpression label(R"((?<!\\)\[(?:\\.|[^\[\]\\])*+\](?=\(https://matrix\.to/#/@))");
    return body.remove(label);
}

bool mentionsRoom(const QString& body) {
    // What follows is checked, so "@roommate" does not notify the whole room.
    static const QRegularExpression room(R"(@room(?=\s|@|\z))", kUnicode);
    return body.contains(room);
}

// At least one character must follow the first colon. "@kim:" is therefore looked up as a name, as
// is a token that is too long.
bool looksLikeMatrixId(const QString& token) {
    constexpr qsizetype kMaxIdLength = 255;
    const qsizetype colon = token.indexOf(u':');
    return token.size() <= kMaxIdLength && colon >= 0 && colon + 1 < token.size();
}

QList<UserId> mentionedUserIds(const QString& body, const TextContext& context) {
    static const QRegularExpression mention(R"(@(?:\[[^\]@]*\](?:#\d+)?|[^\s)@]*))", kUnicode);
    QList<UserId> users;
    for (const QRegularExpressionMatch& match : mention.globalMatch(body)) {
        const QString token = match.captured();
        // Handled by mentionsRoom, and must not be looked up as a member's name.
        if (token == "@room") continue;
        std::optional<UserId> user;
        if (looksLikeMatrixId(token)) {
            user = UserId(token);
        } else if (context.lookups.getMention) {
            user = context.lookups.getMention(token);
        }
        // People are listed once, in the order in which the text first names them, and the user's
        // own id is left out.
        if (user && *user != context.ownUserId && !users.contains(*user)) users.append(*user);
    }
    return users;
}

Json mentionsIn(const QString& text, const TextContext& context) {
    QList<UserId> users = mentionedUserIds(text, context);
    // A reply mentions the sender of the original even when the text does not name them, but not
    // twice.
    if (!context.replyToSenderId.isEmpty() && !users.contains(context.replyToSenderId))
        users.append(context.replyToSenderId);

    Json mentions = Json::object();
    if (mentionsRoom(text)) mentions.set("room", true);
    if (!users.isEmpty()) mentions.set("user_ids", Json::arrayOf(users));
    return mentions;
}

/// None when the plain body says it all.
std::optional<QString> formattedTextOf(const QString& body, TextFormat format, const TextLookups& lookups) {
    if (format == TextFormat::plain) return std::nullopt;
    if (format == TextFormat::code) {
        const QString code = "<code>" + escapeHtmlText(body) + "</code>";
        return body.contains(u'\n') ? "<pre>" + code + "</pre>" : code;
    }
    const QString html = markdownToMatrixHtml(body, lookups);
    // "hello" gives the same result both ways and needs no HTML. "*hello*" differs, and so does a
    // text with a resolved mention or emote.
    return html == plainTextToHtml(body) ? std::nullopt : std::optional(html);
}

}  // namespace

Json buildTextContent(const QString& body, TextFormat format, const TextContext& context) {
    Json content = Json::object({{"msgtype", "m.text"}, {"body", body}});
    // Names inside code notify nobody, but the sender of a replied-to message is still mentioned.
    const Json mentions =
        mentionsIn(format == TextFormat::code ? QString() : withoutMentionLabels(body), context);
    if (mentions.view().size() > 0) content.set("m.mentions", mentions);
    if (const auto html = formattedTextOf(body, format, context.lookups))
        content.set("format", "org.matrix.custom.html").set("formatted_body", *html);
    return content;
}

// Not a coroutine itself: the content is built before it returns, so the lambdas and their
// references are not needed after that.
Task<matrix::SendResult> sendTextMessage(matrix::Room& room, const QString& body, TextFormat format,
                                         matrix::SendOptions options) {
    // Refers into the options, so the sender is copied into the context before the options are
    // moved on.
    const matrix::EventPtr& replyTo = options.relations.inReplyTo;
    const TextContext context{
        .lookups = {.getMention = [&](const QString& token) { return room.members().resolveMention(token); },
                    .getEmotePacks = [&] { return emotePacksOf(room); }},
        .ownUserId = room.client().userId(),
        .replyToSenderId = replyTo ? replyTo->sender : UserId(),
    };
    return room.outbox().sendMessage(buildTextContent(body, format, context), std::move(options));
}

}  // namespace ostrel
