/*
 * Turns remote control's messages into bytes and back, and checks what a peer sent before it
 * becomes a value. Signals are plain JSON; frames carry a JSON body that is encrypted and then
 * authenticated, with two keys derived from one secret. The decoders answer a malformed message
 * with none, while `sealFrame` throws when its caller breaks the frame's rules. The geometry at
 * the end maps a point in a view to a fraction of the picture, and a fraction to a pixel.
 */
#include "features/call/remote_control/rc_protocol.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include <QtEndian>

#include "base/digest.h"

namespace ostrel::call {
namespace {

constexpr char kMagic0 = 0x4F;  // "O"
constexpr char kMagic1 = 0x52;  // "R"
constexpr char kVersion = 1;
// Both sides of a session must derive the same keys, so these labels never change.
constexpr auto kMacLabel = "ostrel remote control mac v1";
constexpr auto kEncLabel = "ostrel remote control enc v1";

// The position in each list is cast to and from the enum, so the order must follow the
// enumerators; a reordered list would send and read wrong names.
constexpr std::array kSignalNames{"request", "deny", "cancel", "opening"};
constexpr std::array kDenyNames{"declined", "unsupported", "disabled", "noEncryption",
                                "busy",     "timeout",     "failed"};

template <typename Enum, std::size_t N>
std::optional<Enum> byName(const std::array<const char*, N>& names, JsonView value) {
    if (!value.isString()) return std::nullopt;
    for (std::size_t index = 0; index < N; ++index) {
        if (value.utf8() == names[index]) return static_cast<Enum>(index);
    }
    return std::nullopt;
}

/// Encrypts and decrypts alike: each 32-byte block is XORed with HMAC(key, header ‖ block index).
QByteArray xorKeystream(QByteArrayView key, QByteArrayView header, QByteArrayView data) {
    QByteArray output(data.size(), Qt::Uninitialized);
    QByteArray message(header.size() + 4, Qt::Uninitialized);
    std::copy(header.begin(), header.end(), message.begin());
    // The last block may be partial: 70 bytes take blocks 0, 1 and 2, and only 6 bytes of the
    // third block key are used. The same key and header give the same keystream, so two frames
    // with different bodies must not share a header; the counter in it keeps them apart as long as
    // it does not repeat within a session and direction.
    for (qsizetype block = 0; 32 * block < data.size(); ++block) {
        qToBigEndian(static_cast<quint32>(block), message.data() + header.size());
        const QByteArray blockKey = hmacSha256(key, message);
        for (qsizetype j = 0; j < 32 && 32 * block + j < data.size(); ++j)
            output[32 * block + j] = static_cast<char>(data[32 * block + j] ^ blockKey[j]);
    }
    return output;
}

std::optional<double> finite(JsonView value) {
    const std::optional<double> number = value.asDouble();
    // `std::clamp` hands NaN back unchanged, so it has to be stopped before the callers clamp.
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

std::optional<QPointF> position(JsonView input) {
    const auto x = finite(input["x"]);
    const auto y = finite(input["y"]);
    if (!x || !y) return std::nullopt;
    return QPointF(std::clamp(*x, 0.0, 1.0), std::clamp(*y, 0.0, 1.0));
}

std::optional<QByteArray> base64Of(JsonView value, qsizetype size) {
    if (!value.isString()) return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size) return std::nullopt;
    return decoded.decoded;
}

}  // namespace

// ---- Signals -------------------------------------------------------------------------------------------

QByteArray RcSignal::encode() const {
    Json object =
        Json::object({{"type", kSignalNames[static_cast<std::size_t>(type)]}, {"request_id", requestId}});
    if (reason) object.set("reason", kDenyNames[static_cast<std::size_t>(*reason)]);
    return object.serialize();
}

std::optional<RcSignal> RcSignal::decode(QByteArrayView bytes) {
    // Cheap checks come before parsing. The leading brace also tells a signal from a frame, which
    // starts with the magic bytes.
    if (bytes.isEmpty() || bytes.front() != '{' || bytes.size() > kRcMaxSignalBytes) return std::nullopt;
    const std::optional<Json> parsed = Json::tryParse(bytes);
    if (!parsed || !parsed->view().isObject()) return std::nullopt;
    const JsonView object = *parsed;
    const auto type = byName<RcSignalType>(kSignalNames, object["type"]);
    if (!type) return std::nullopt;
    const std::optional<QString> requestId = object["request_id"].asString();
    if (!requestId || requestId->isEmpty() || requestId->size() > 64) return std::nullopt;
    RcSignal signal{.type = *type, .requestId = *requestId};
    // An unknown or missing reason still counts as a denial, read as a plain decline; other signal
    // types keep no reason.
    if (*type == RcSignalType::deny)
        signal.reason = byName<RcDenyReason>(kDenyNames, object["reason"]).value_or(RcDenyReason::declined);
    return signal;
}

// ---- Frames --------------------------------------------------------------------------------------------

RcKeys::RcKeys(QByteArrayView secret)
    : mac(hmacSha256(secret, QByteArrayView(kMacLabel))),
      enc(hmacSha256(secret, QByteArrayView(kEncLabel))) {}

bool isRcFrame(QByteArrayView bytes) {
    return bytes.size() >= 2 && bytes[0] == kMagic0 && bytes[1] == kMagic1;
}

QByteArray sealFrame(const RcFrame& frame, const RcKeys& keys) {
    // The layout is fixed: the ID starts at byte 5 and the counter at byte 21, so an ID of another
    // length would not fit between them.
    if (frame.sessionId.size() != kRcSessionIdBytes) throw std::invalid_argument("sessionId");
    // `ReplayGuard` can never accept 0, because the last counter it compares with is unsigned and
    // so at least 0.
    if (frame.counter == 0) throw std::invalid_argument("counter");
    QByteArray header;
    header.reserve(kRcHeaderBytes);
    header.append(kMagic0).append(kMagic1).append(kVersion);
    header.append(static_cast<char>(frame.direction)).append(static_cast<char>(frame.type));
    header.append(frame.sessionId);
    header.resize(kRcHeaderBytes);
    qToBigEndian(frame.counter, header.data() + 21);

    const QByteArray ciphertext = xorKeystream(keys.enc, header, frame.body.serialize());
    // The tag covers header and ciphertext, so `openFrame` can check it before it decrypts
    // anything.
    QByteArray sealed = header + ciphertext;
    return sealed + hmacSha256(keys.mac, sealed);
}

std::optional<RcFrame> openFrame(QByteArrayView bytes, const RcKeys& keys) {
    if (!isRcFrame(bytes) || bytes.size() < kRcMinFrameBytes || bytes.size() > kRcMaxFrameBytes)
        return std::nullopt;
    const QByteArrayView signedPart = bytes.first(bytes.size() - kRcTagBytes);
    if (!constantTimeEquals(hmacSha256(keys.mac, signedPart), bytes.last(kRcTagBytes))) return std::nullopt;
    // Only what is authentic is looked at further.
    const auto direction = static_cast<unsigned char>(bytes[3]);
    const auto type = static_cast<unsigned char>(bytes[4]);
    // Ranges are checked before the casts further down: directions are 0 and 1, types 0 to 3.
    // Another value would give an enum that names nothing.
    if (bytes[2] != kVersion || direction >= 2 || type >= 4) return std::nullopt;

    const QByteArrayView header = bytes.first(kRcHeaderBytes);
    const QByteArray plaintext = xorKeystream(keys.enc, header, signedPart.sliced(kRcHeaderBytes));
    std::optional<Json> body = Json::tryParse(plaintext);
    if (!body || !body->view().isObject()) return std::nullopt;
    // The counter is returned but not judged here: a repeated frame opens just as well, and
    // refusing it is up to `ReplayGuard`.
    return RcFrame{.direction = static_cast<RcDirection>(direction),
                   .type = static_cast<RcFrameType>(type),
                   .sessionId = bytes.sliced(5, kRcSessionIdBytes).toByteArray(),
                   .counter = qFromBigEndian<quint64>(bytes.data() + 21),
                   .body = std::move(*body)};
}

// ---- Input ---------------------------------------------------------------------------------------------

Json RcPointerMove::toJson() const {
    return Json::object({{"k", "m"}, {"x", x}, {"y", y}});
}

Json RcPointerButton::toJson() const {
    return Json::object({{"k", "b"}, {"b", static_cast<int>(button)}, {"d", down}, {"x", x}, {"y", y}});
}

Json RcWheel::toJson() const {
    return Json::object({{"k", "w"}, {"dx", dx}, {"dy", dy}});
}

Json RcKey::toJson() const {
    Json object = Json::object({{"k", "key"}, {"c", code}, {"d", down}});
    if (text) object.set("t", *text);
    return object;
}

Json RcInput::toJson() const {
    return std::visit([](const auto& each) { return each.toJson(); }, record);
}

std::optional<RcInput> RcInput::fromJson(JsonView value) {
    if (!value.isObject()) return std::nullopt;
    const std::string_view kind = value["k"].isString() ? value["k"].utf8() : std::string_view();
    if (kind == "m") {
        const auto at = position(value);
        if (!at) return std::nullopt;
        return RcInput{RcPointerMove{.x = at->x(), .y = at->y()}};
    }
    if (kind == "b") {
        const auto at = position(value);
        const std::optional<qint64> button = value["b"].asInt();
        const std::optional<bool> down = value["d"].asBool();
        if (!at || !button || *button < 0 || *button > 2 || !down) return std::nullopt;
        return RcInput{RcPointerButton{
            .button = static_cast<RcButton>(*button), .down = *down, .x = at->x(), .y = at->y()}};
    }
    if (kind == "w") {
        const auto dx = finite(value["dx"]);
        const auto dy = finite(value["dy"]);
        if (!dx || !dy) return std::nullopt;
        // Large steps are cut to 20 either way, so dy = -500 becomes -20 and the record is kept.
        return RcInput{RcWheel{.dx = std::clamp(*dx, -20.0, 20.0), .dy = std::clamp(*dy, -20.0, 20.0)}};
    }
    if (kind == "key") {
        const std::optional<qint64> code = value["c"].asInt();
        const std::optional<bool> down = value["d"].asBool();
        // Tested in 64 bits before the cast: 0x100000004 would otherwise wrap to 4, another key.
        if (!code || *code < 0 || *code > 0xFFFFFFFFLL || !down) return std::nullopt;
        RcKey key{.code = static_cast<quint32>(*code), .down = *down};
        const JsonView text = value["t"];
        // Null counts as no text, but text that is present must have 1 to 16 UTF-16 units, or the
        // whole key record is refused.
        if (text.exists() && !text.isNull()) {
            const std::optional<QString> typed = text.asString();
            if (!typed || typed->isEmpty() || typed->size() > 16) return std::nullopt;
            key.text = typed;
        }
        return RcInput{key};
    }
    return std::nullopt;
}

// ---- The grant -----------------------------------------------------------------------------------------

Json surfaceToJson(QSizeF size) {
    return Json::object({{"w", std::llround(size.width())}, {"h", std::llround(size.height())}});
}

Json buildGrantContent(const QString& controller, const RcGrant& grant, const matrix::RoomId& room,
                       const QString& sharer) {
    Json content = Json::object({{"room_id", room.toString()},
                                 {"sharer", sharer},
                                 {"controller", controller},
                                 {"request_id", grant.requestId},
                                 {"session_id", QString::fromLatin1(grant.sessionId.toBase64())},
                                 {"secret", QString::fromLatin1(grant.secret.toBase64())}});
    if (grant.surface) content.set("surface", surfaceToJson(*grant.surface));
    return content;
}

std::optional<RcGrant> parseGrantContent(JsonView content, const QString& controller,
                                         const QString& requestId, const matrix::RoomId& room,
                                         const QString& sharer) {
    const auto is = [&](const char* key, const QString& expected) {
        return content[key].asString() == expected;
    };
    // The grant has to name this room, both parties and the expected request, so one meant for
    // another request is not taken for this one. A missing field compares unequal to any string,
    // even an empty one.
    if (!content.isObject() || !is("room_id", room.toString()) || !is("sharer", sharer) ||
        !is("controller", controller) || !is("request_id", requestId))
        return std::nullopt;
    const auto sessionId = base64Of(content["session_id"], kRcSessionIdBytes);
    const auto secret = base64Of(content["secret"], kRcSecretBytes);
    if (!sessionId || !secret) return std::nullopt;
    // A bad or missing surface leaves only that member empty; the grant itself still stands.
    return RcGrant{.requestId = requestId,
                   .sessionId = *sessionId,
                   .secret = *secret,
                   .surface = parseSurface(content["surface"])};
}

std::optional<QSizeF> parseSurface(JsonView value) {
    const std::optional<qint64> width = value["w"].asInt();
    const std::optional<qint64> height = value["h"].asInt();
    const auto usable = [](std::optional<qint64> side) { return side && *side >= 1 && *side <= 65536; };
    if (!value.isObject() || !usable(width) || !usable(height)) return std::nullopt;
    return QSizeF(static_cast<double>(*width), static_cast<double>(*height));
}

// ---- Small pieces --------------------------------------------------------------------------------------

QString randomRequestId() {
    return QString::fromLatin1(secureRandomBytes(12).toHex());
}

std::optional<QString> deviceIdOfIdentity(const QString& identity) {
    // The user ID has a colon of its own, so the split is at the last one: "@ann:host:ABC" gives
    // "ABC", while "@ann:host" leaves "@ann", which has no colon, and gives none.
    const qsizetype colon = identity.lastIndexOf(u':');
    if (colon <= 0 || colon == identity.size() - 1) return std::nullopt;
    const QStringView user = QStringView(identity).first(colon);
    if (!user.startsWith(u'@') || !user.contains(u':')) return std::nullopt;
    return identity.sliced(colon + 1);
}

bool TokenBucket::take(qint64 nowMs) {
    // A clock that went back counts as no time passed, and a long pause as one minute at most.
    const qint64 elapsed = std::clamp<qint64>(nowMs - _last, 0, 60'000);
    _last = nowMs;
    // The refill keeps fractions, and a refused call keeps what it gained: 0.4 tokens plus 0.7
    // make 1.1, of which one is spent and 0.1 stays.
    _tokens = std::clamp(_tokens + static_cast<double>(elapsed) * kRate / 1000, 0.0, kCapacity);
    if (_tokens < 1) return false;
    _tokens -= 1;
    return true;
}

bool ReplayGuard::accept(quint64 counter) {
    // Gaps are fine, going back is not: after 5, 9 is accepted, and 7 or a second 9 is then
    // refused. Pass only the counter of a frame that has opened, since a wrong high value would
    // shut out the frames after it.
    if (counter <= _last) return false;
    _last = counter;
    return true;
}

// ---- Geometry ------------------------------------------------------------------------------------------

RcRect containRect(QSizeF view, std::optional<QSizeF> video) {
    // Without a usable video size the whole view stands for the picture; this also prevents a
    // division by zero below.
    if (!video || video->width() <= 0 || video->height() <= 0 || view.width() <= 0 || view.height() <= 0)
        return {0, 0, view.width(), view.height()};
    // The smaller ratio makes the picture fit both ways, centred. A 1600×900 video in an 800×600
    // view has scale 0.5 and size 800×450, so left is 0 and top is 75.
    const double scale = std::min(view.width() / video->width(), view.height() / video->height());
    const double left = (view.width() - video->width() * scale) / 2;
    const double top = (view.height() - video->height() * scale) / 2;
    return {left, top, left + video->width() * scale, top + video->height() * scale};
}

QPointF normalizeIn(const RcRect& rect, QPointF point) {
    // A rectangle of no size has no inside: its corner stands for all of it.
    const auto fraction = [](double value, double from, double to) {
        // Points in the bars beside the picture land on its nearest edge. With a picture from 75
        // to 525, y = 300 gives 0.5 and y = 20 gives 0.
        return to > from ? std::clamp((value - from) / (to - from), 0.0, 1.0) : 0.0;
    };
    return {fraction(point.x(), rect.left, rect.right), fraction(point.y(), rect.top, rect.bottom)};
}

QPoint surfacePixel(const RcRect& rect, double x, double y) {
    // One less than the width, so that 1.0 falls on the last pixel, not beyond it: from 0 to 1920,
    // x = 1 gives 1919 and x = 0.5 gives 960.
    const double width = std::max(rect.right - rect.left - 1, 0.0);
    const double height = std::max(rect.bottom - rect.top - 1, 0.0);
    return {static_cast<int>(std::round(rect.left + std::clamp(x, 0.0, 1.0) * width)),
            static_cast<int>(std::round(rect.top + std::clamp(y, 0.0, 1.0) * height))};
}

QPoint virtualDeskAbsolute(double px, double py, const RcRect& desk) {
    const auto scaled = [](double value, double from, double to) {
        // The desk may begin left of zero. From -1920 to 1920 the span is 3839: pixel -1920 gives
        // 0, pixel 0 gives 32776 and pixel 1919 gives 65535. The floor of 1 avoids dividing by
        // zero on a desk one pixel wide.
        const double span = std::max(to - from - 1, 1.0);
        return static_cast<int>(std::clamp(std::round((value - from) * 65535 / span), 0.0, 65535.0));
    };
    return {scaled(px, desk.left, desk.right), scaled(py, desk.top, desk.bottom)};
}

}  // namespace ostrel::call
