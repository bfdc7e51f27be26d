/*
 * Reads text, captions, polls and call memberships out of raw event content by trying keys in
 * order of preference. What is missing ends in an empty text, a false or an absent value. The
 * media test decides whether a body is a text or a file name, and the functions for captions,
 * message text and search build on it. A poll's question is found by first locating the poll and
 * then its text.
 */
#include "core/matrix/message_content.h"

#include <QRegularExpression>

#include "core/matrix/preview_strings.h"
#include "matrix/event.h"
#include "matrix/timeline/message_body.h"

namespace ostrel {
namespace {

bool isFilledText(JsonView value) {
    return !value.toString().trimmed().isEmpty();
}

}  // namespace

bool isMessageType(const QString& eventType) {
    using namespace matrix::event_type;
    return eventType == kMessage || eventType == kEncrypted || eventType == kSticker;
}

bool isPollStartType(const QString& eventType) {
    return eventType == matrix::event_type::kPollStart || eventType == matrix::event_type::kLegacyPollStart;
}

// A known type decides by itself, so a text with a stray "url" is still a text. Only for other
// types does an address count, either plain or inside "file", where encrypted attachments have it.
bool isMediaContent(JsonView content) {
    using namespace matrix::message_type;
    const QString type = content["msgtype"].toString();
    if (type == kImage || type == kVideo || type == kAudio || type == kFile) return true;
    if (type == kText || type == kNotice || type == kEmote) return false;
    return content["url"].utf8().starts_with("mxc://") || content["file"]["url"].isString();
}

// With the filename "img.jpg", the body "Beach" is a caption and "img.jpg" is not. Without a
// filename, the body is taken for the name.
QString mediaCaptionOf(JsonView content) {
    const QString filename = content["filename"].toString();
    const QString body = content["body"].toString();
    return isFilledText(content["body"]) && !filename.isEmpty() && body != filename ? body : QString();
}

QString messageTextOf(const matrix::Event& event) {
    if (event.isRedacted()) return {};
    JsonView content = event.content;
    // The outer body of an edit is a fallback for clients that do not know edits, so the tests
    // below look at the new content.
    if (content["m.new_content"].isObject() && event.relationType() == matrix::relation_type::kReplace)
        content = content["m.new_content"];
    if (isMediaContent(content) && mediaCaptionOf(content).isEmpty()) return {};

    const bool hasHtml =
        content["format"].utf8() == "org.matrix.custom.html" && isFilledText(content["formatted_body"]);
    return hasHtml || isFilledText(content["body"]) ? matrix::plainTextBody(event) : QString();
}

QString searchableTextOf(const matrix::Event& event) {
    const QString text = messageTextOf(event);
    if (event.isRedacted() || !isMediaContent(event.content)) return text;
    // The filename "img.jpg" with the caption "Beach" gives "Beach img.jpg". Without a filename
    // the body is the name, and as it is no caption, it is not added twice.
    QString name = event.content["filename"].toString();
    if (name.isEmpty()) name = event.content["body"].toString();
    return text.isEmpty() ? name : text + u' ' + name;
}

JsonView pollStartOf(JsonView content) {
    for (const JsonView poll : {content["m.poll.start"], content["org.matrix.msc3381.poll.start"]}) {
        if (poll.isObject()) return poll;
    }
    return {};
}

// The text may be a plain string, as in "m.text": "Lunch?", or a list of representations, as in
// "m.text": [{"body": "Lunch?"}]. Blank ones are passed over, and the first filled one wins.
std::optional<QString> pollTextOf(JsonView value) {
    for (const JsonView text : {value["m.text"], value["org.matrix.msc1767.text"], value["body"]}) {
        if (isFilledText(text)) return text.toString();
        for (const JsonView representation : text.elements()) {
            if (isFilledText(representation["body"])) return representation["body"].toString();
        }
    }
    return std::nullopt;
}

std::optional<QString> pollQuestionOf(JsonView content) {
    return pollTextOf(pollStartOf(content)["question"]);
}

bool callMembershipJoined(JsonView content, qint64 sentMs, qint64 nowMs) {
    // An empty object means that the sender has left. An absolute end wins over a lifetime, which
    // counts from "created_ts" or else from the sending: sent at 1000 with a lifetime of 5000, it
    // holds at 5999 and is over at 6000. With neither, it holds without limit.
    const auto holds = [&](JsonView membership) {
        if (membership.size() == 0) return false;
        if (const auto until = membership["expires_ts"].asInt()) return *until > nowMs;
        const auto lifetime = membership["expires"].asInt();
        if (!lifetime) return true;
        return membership["created_ts"].toInt(sentMs) + *lifetime > nowMs;
    };
    // Content is either one membership or a list of them, of which one that holds is enough. An
    // empty list means that the sender has left.
    if (!content["memberships"].isArray()) return holds(content);
    return std::ranges::any_of(content["memberships"].elements(), holds);
}

std::optional<BridgedNotice> bridgedNoticeFor(JsonView content) {
    // Anchored at the start, so that a message quoting the notice further on does not match. The
    // second group is the kind of content: "sticker" in "Failed to bridge sticker, ...", and empty
    // for an unknown message type.
    static const QRegularExpression notice(
        R"(\A(Unknown message type|Failed to bridge (\w+)), please view it on the WhatsApp app)");
    const QString body = content["body"].toString();
    if (const auto match = notice.match(body); match.hasMatch())
        return match.captured(2) == "sticker" ? BridgedNotice::unsupportedSticker
                                              : BridgedNotice::unsupportedMessage;

    // The marker catches notices with another wording, but counts only on a message of the notice
    // type.
    const bool isMarked = !content["fi.mau.whatsapp.unsupported_message_data"].isNull();
    if (isMarked && content["msgtype"].toString() == matrix::message_type::kNotice)
        return BridgedNotice::unsupportedMessage;
    return std::nullopt;
}

QString bridgedNoticeLabel(BridgedNotice notice, Strings strings) {
    const PreviewStrings texts(strings);
    return notice == BridgedNotice::unsupportedSticker ? texts.stickerOnlyInWhatsApp()
                                                       : texts.messageOnlyInWhatsApp();
}

}  // namespace ostrel
