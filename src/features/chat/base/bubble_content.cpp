/*
 * Decides how an event is drawn and pulls the texts and values for its bubble out of the content.
 * `bubbleKindFor` picks the kind, and `plainBodyOf` takes that kind to choose the matching text.
 * Content comes from other clients, so missing or malformed fields lead to an empty result or a
 * more general kind.
 */
#include "features/chat/base/bubble_content.h"

#include <cmath>

#include "base/json_number.h"
#include "core/matrix/message_content.h"
#include "matrix/timeline/message_body.h"

namespace ostrel {

using namespace matrix;

namespace {

// A range of Unicode code points, both ends included.
struct CodePoints {
    char32_t first;
    char32_t last;
};

// Blanks, joiners, variation selectors, skin tones and tags, which may accompany emoji without
// counting as one.
constexpr CodePoints kEmojiModifiers[] = {{0x09, 0x0A},       {0x0D, 0x0D},      {0x20, 0x20},
                                          {0x200D, 0x200D},   {0x20E3, 0x20E3},  {0xFE00, 0xFE0F},
                                          {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}};
// Whole ranges rather than single emoji, so an arrow such as U+2192 counts too.
constexpr CodePoints kEmojiBases[] = {{0x1F000, 0x1FAFF}, {0x2600, 0x27BF}, {0x2190, 0x21FF},
                                      {0x2B00, 0x2BFF},   {0x203C, 0x203C}, {0x2049, 0x2049},
                                      {0x2122, 0x2139},   {0x3030, 0x303D}, {0x3297, 0x3299}};
constexpr int kMaxLargeEmoji = 3;
// Five decimals of a degree of latitude are about one metre.
constexpr int kCoordinateDecimals = 5;

bool liesIn(std::span<const CodePoints> ranges, char32_t codePoint) {
    return std::ranges::any_of(
        ranges, [&](const CodePoints& range) { return range.first <= codePoint && codePoint <= range.last; });
}

std::optional<double> finiteNumber(const QString& text) {
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    return isNumber && std::isfinite(number) ? std::optional(number) : std::nullopt;
}

// Content with an attachment is sorted by its MIME type, and becomes a plain file if that is
// missing or unfamiliar. Without one, any text is shown as text.
BubbleKind kindOfUnknownMessageType(const Event& event) {
    if (!isMediaContent(event.content))
        return messageTextOf(event).trimmed().isEmpty() ? BubbleKind::unsupported : BubbleKind::text;
    const QString mimetype = event.content["info"]["mimetype"].toString();
    if (mimetype.startsWith("image/")) return BubbleKind::image;
    if (mimetype.startsWith("video/")) return BubbleKind::video;
    if (mimetype.startsWith("audio/")) return BubbleKind::audio;
    return BubbleKind::file;
}

}  // namespace

QString messageIdentity(const Event& event) {
    // The transaction id comes first, so a message that has one keeps its identity even when its
    // event id changes.
    const QString transactionId = event.transactionId();
    return transactionId.isEmpty() ? event.id.toString() : transactionId;
}

BubbleKind bubbleKindFor(const Event& event) {
    // Holds the message types that settle the kind by themselves. Plain text is left out because
    // it still needs the emoji test.
    static const QHash<QString, BubbleKind> byMessageType{
        {message_type::kImage, BubbleKind::image},
        {message_type::kVideo, BubbleKind::video},
        {message_type::kAudio, BubbleKind::audio},
        {message_type::kFile, BubbleKind::file},
        {message_type::kLocation, BubbleKind::location},
        {event_type::kSticker, BubbleKind::sticker},
        {message_type::kEmote, BubbleKind::emote},
        {message_type::kNotice, BubbleKind::notice},
        {message_type::kBadEncrypted, BubbleKind::undecryptable},
    };
    // Comes first, so that a redacted event is shown as such whatever its type.
    if (event.isRedacted()) return BubbleKind::redacted;
    if (event.type == event_type::kEncrypted) return BubbleKind::undecryptable;
    if (event.type == event_type::kSticker) return BubbleKind::sticker;
    if (isPollStartType(event.type)) return BubbleKind::poll;
    if (event.type != event_type::kMessage) return BubbleKind::unsupported;

    const QString messageType = event.messageType();
    if (const auto kind = byMessageType.find(messageType); kind != byMessageType.end()) return *kind;
    // `m.none` is treated like plain text; other types not in the table are judged by their
    // content.
    if (messageType != message_type::kText && messageType != "m.none") return kindOfUnknownMessageType(event);
    // A message with formatting is never drawn as large emoji, even if its plain text would
    // qualify.
    if (!event.content["formatted_body"].utf8().empty()) return BubbleKind::text;
    return isEmojiOnly(messageTextOf(event)) ? BubbleKind::emojiOnly : BubbleKind::text;
}

QString plainBodyOf(const Event& event, BubbleKind kind) {
    switch (kind) {
        case BubbleKind::redacted:
        case BubbleKind::undecryptable: return {};
        case BubbleKind::sticker: return event.content["body"].toString();
        case BubbleKind::poll: return pollQuestionOf(event.content).value_or(messageTextOf(event));
        case BubbleKind::location: {
            const auto [latitude, longitude] = coordinatesOf(event);
            // Half a position is not shown; the message text stands in. Otherwise 52.52 and 13.405
            // give `52.52000, 13.40500`.
            if (!latitude || !longitude) return messageTextOf(event);
            return QString::number(*latitude, 'f', kCoordinateDecimals) + ", " +
                   QString::number(*longitude, 'f', kCoordinateDecimals);
        }
        default: return messageTextOf(event);
    }
}

QString rawBodyOf(const Event& event) {
    return event.content["body"].utf8().empty() ? QString() : unquotedBody(event);
}

QString formattedBodyOf(const Event& event) {
    const JsonView format = event.content["format"];
    // A missing format is accepted, while a different one yields no HTML.
    if (format.isString() && format.utf8() != "org.matrix.custom.html") return {};
    const QString html = event.content["formatted_body"].toString();
    return html.trimmed().isEmpty() ? QString() : stripReplyFallback(html);
}

QString fileNameOf(const Event& event) {
    const QString name = event.content["filename"].toString();
    // Falls back to `body` when no file name is given.
    return name.isEmpty() ? event.content["body"].toString() : name;
}

bool isVoiceMessage(const Event& event) {
    // The key alone decides: an empty object under it is enough.
    return !event.content["org.matrix.msc3245.voice"].isNull();
}

Coordinates coordinatesOf(const Event& event) {
    constexpr QLatin1StringView kScheme("geo:");
    const QString uri = event.content["geo_uri"].toString();
    if (!uri.startsWith(kScheme)) return {};
    // Parameters after a semicolon are dropped: `geo:52.5,13.4;u=35` gives 52.5 and 13.4. A third
    // number, the altitude, is ignored.
    const QStringList parts = uri.sliced(kScheme.size()).section(u';', 0, 0).split(u',');
    if (parts.size() < 2) return {};
    return {finiteNumber(parts[0]), finiteNumber(parts[1])};
}

// Also accepts an integer written as a string: `"1500"` gives 1500, while `"1.5"`, an empty string
// or one beyond 64 bits gives none.
std::optional<qint64> lenientInteger(JsonView value) {
    if (const auto number = wholeNumberOf(value)) return number;
    bool isInteger = false;
    const qint64 parsed = value.toString().toLongLong(&isInteger);
    return isInteger ? std::optional(parsed) : std::nullopt;
}

bool isEmojiOnly(const QString& text) {
    int count = 0;
    // Code points are needed, since many emoji take two UTF-16 units.
    for (const char32_t codePoint : QStringView(text).trimmed().toUcs4()) {
        // Must come before the test for bases, as the skin tones also lie in the first base range:
        // a thumb with a skin tone counts once.
        if (liesIn(kEmojiModifiers, codePoint)) continue;
        // Joined emoji count by their parts, so a family of man, woman and girl already reaches
        // the limit of 3.
        if (!liesIn(kEmojiBases, codePoint) || ++count > kMaxLargeEmoji) return false;
    }
    // Text of blanks or modifiers alone does not qualify.
    return count > 0;
}

bool isGifInfo(JsonView info) {
    // Either flag suffices, so a video marked this way counts as a GIF as well.
    return info["fi.mau.gif"].toBool() || info["fi.mau.loop"].toBool() ||
           info["mimetype"].utf8() == "image/gif";
}

bool isLottieMime(const QString& mimetype) {
    // MIME types ignore case, so `Application/Lottie+JSON` matches too.
    const QString lowered = mimetype.toLower();
    return lowered.contains("lottie") || lowered == "application/was";
}

}  // namespace ostrel
