/*
 * Builds the relation part of outgoing messages and applies edits to received ones. On the way
 * out, an edit wraps the whole content, while a thread or reply adds to it, with a quote for
 * texts. On the way in, isValidEdit decides whether an edit counts, and withEdit then merges it
 * into a copy of the original, so neither event is changed.
 */
#include "matrix/timeline/relations.h"

#include "base/text.h"
#include "matrix/timeline/message_body.h"

namespace ostrel::matrix {

namespace {

constexpr const char* kHtmlFormat = "org.matrix.custom.html";

bool isText(JsonView content) {
    const QString type = content["msgtype"].toString();
    return type == message_type::kText || type == message_type::kNotice || type == message_type::kEmote;
}

// Markup loses its own reply quote first, so quotes do not nest from reply to reply. Plain text is
// escaped and its line breaks become tags.
QString htmlOf(JsonView content, QString plainText) {
    if (content["format"].utf8() == kHtmlFormat && content["formatted_body"].isString()) {
        return stripReplyFallback(content["formatted_body"].toString());
    }
    return plainText.toHtmlEscaped().replace(u'\n', QStringLiteral("<br />"));
}

void addQuote(Json& content, const Event& quoted) {
    // The quote is a courtesy to old clients, and must not make a reply too large to send.
    constexpr qsizetype kMaxQuoteLength = 2000;
    const QString body = content["body"].toString();
    QString quote = truncated(unquotedBody(quoted), kMaxQuoteLength);
    QString quoteHtml = htmlOf(quoted.content, quote);
    // A tag of the reply's block in the quoted markup would end that block early, so that the quoted
    // sender's words read as the reply's own, or leave it open, so that the reply itself is hidden.
    const bool couldLeaveTheQuote = quoteHtml.contains(u"mx-reply", Qt::CaseInsensitive);
    // Markup above 4000 characters is replaced as a whole, since cutting it could split a tag. The
    // empty content has no format, so htmlOf escapes the shortened plain text instead.
    if (quoteHtml.size() > 2 * kMaxQuoteLength || couldLeaveTheQuote) quoteHtml = htmlOf({}, quote);

    const QString sender = quoted.sender.toString();
    // The arguments go in with a single call, so a "%1" inside the quoted text is not taken for a
    // placeholder. This must precede the changes to `content` below, because htmlOf still reads
    // the reply's own markup from it.
    const QString html =
        QStringLiteral(R"(<mx-reply><blockquote><a href="https://matrix.to/#/%1/%2">In reply to</a> )"
                       R"(<a href="https://matrix.to/#/%3">%3</a><br />%4</blockquote></mx-reply>%5)")
            .arg(percentEncoded(quoted.roomId.toString()), percentEncoded(quoted.id.toString()),
                 sender.toHtmlEscaped(), quoteHtml, htmlOf(content, body));
    // A quote of two lines, "a" and "b", becomes "> <sender> a" and "> b", then an empty line and
    // the reply.
    content.set(
        "body",
        QStringLiteral("> <%1> %2\n\n%3").arg(sender, quote.replace(u'\n', QStringLiteral("\n> ")), body));
    content.set("format", kHtmlFormat).set("formatted_body", html);
}

/// The mentions of `now` that `before` lacks. An edit names only these outside its new content, so that those
/// whom the message named already are not notified again; even none at all keeps the text's names from
/// counting.
Json newMentions(JsonView now, JsonView before) {
    // If the old version named A and the new one names A and B, the result names B alone.
    Json fresh = Json::object();
    const QStringList known = before["user_ids"].toStringList();
    QStringList users = now["user_ids"].toStringList();
    users.removeIf([&](const QString& user) { return known.contains(user); });
    if (!users.isEmpty()) fresh.set("user_ids", users);
    if (now["room"].toBool() && !before["room"].toBool()) fresh.set("room", true);
    return fresh;
}

Json asEdit(Json content, const EventId& original, JsonView mentionedBefore) {
    // Removed before the copy is made, so that "m.new_content" carries no relation either.
    content.remove("m.relates_to");
    Json edit = content;
    for (const char* key : {"body", "formatted_body"}) {
        if (content[key].isString()) edit.set(key, QString("* " + content[key].toString()));
    }
    // Has to come before `content` is moved away. The new content keeps the full mentions; the
    // outer level gets just the added ones.
    edit.set("m.mentions", newMentions(content["m.mentions"], mentionedBefore));
    edit.set("m.new_content", std::move(content));
    edit.set("m.relates_to",
             Json::object({{"rel_type", QString(relation_type::kReplace)}, {"event_id", original}}));
    return edit;
}

}  // namespace

// An edit wins over a thread or reply given with it. Otherwise the thread comes first, because it
// sets "m.relates_to" as a whole and would wipe out a reply's entry. A reply within a thread then
// overwrites just the event id under "m.in_reply_to".
Json withRelations(Json content, const Relations& relations) {
    if (!relations.edits.isEmpty())
        return asEdit(std::move(content), relations.edits, relations.editedMentions);

    const EventPtr& quoted = relations.inReplyTo;
    if (!relations.threadRoot.isEmpty()) {
        const EventId& last =
            relations.threadLastEvent.isEmpty() ? relations.threadRoot : relations.threadLastEvent;
        content.set("m.relates_to", Json::object({{"rel_type", QString(relation_type::kThread)},
                                                  {"event_id", relations.threadRoot},
                                                  {"is_falling_back", !quoted},
                                                  {"m.in_reply_to", Json::object({{"event_id", last}})}}));
    }
    if (quoted) {
        if (isText(content)) addQuote(content, *quoted);
        content.setAt({"m.relates_to", "m.in_reply_to", "event_id"}, quoted->id);
    }
    return content;
}

// An edit of an edit is refused, so edits never chain. One that was itself redacted fails for want
// of "m.new_content". The last condition lets an unencrypted edit of an encrypted original pass
// only while it is a local echo.
bool isValidEdit(const Event& edit, const Event& original) {
    return edit.relationType() == relation_type::kReplace && edit.relatesTo() == original.id &&
           edit.content["m.new_content"].isObject() && edit.sender == original.sender &&
           edit.roomId == original.roomId && edit.type == original.type && !edit.isState() &&
           !original.isState() && !original.isRedacted() &&
           original.relationType() != relation_type::kReplace &&
           (edit.encryption || !original.encryption || edit.status != SendStatus::synced);
}

Event withEdit(const Event& original, const Event& edit) {
    Event edited = original;
    edited.content = edit.content["m.new_content"];
    edited.content.remove("m.relates_to");
    if (const JsonView relation = original.content["m.relates_to"]; relation.exists()) {
        edited.content.set("m.relates_to", relation);
    }
    // The merged event shows the lower trust of the two, so an edit cannot borrow a better
    // standing from the original.
    if (edited.encryption && edit.encryption && edit.encryption->trust < edited.encryption->trust) {
        edited.encryption = edit.encryption;
    }
    return edited;
}

}  // namespace ostrel::matrix
