#pragma once

#include <optional>
#include <variant>

#include <QByteArray>
#include <QPoint>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include "base/json.h"
#include "features/call/remote_control/rc_state.h"
#include "matrix/ids.h"

namespace ostrel::call {

// What the two sides of a remote-control session exchange, on the call's data channel (topic "ostrel.rc",
// reliable, to the one peer) and by Olm:
//   - plain JSON signals while a request is negotiated;
//   - the grant, an encrypted to-device event from the sharer to the controller's device, with a session id
//     and a secret;
//   - sealed binary frames for input and control once the session runs, encrypted with a keystream from the
//     secret and authenticated with HMAC-SHA256, so that nobody without the grant, the media server
//     included, can read or forge them.
// Everything here is pure but for the random source. What fails to decode is none, never an exception.

inline constexpr auto kRcTopic = "ostrel.rc";
inline constexpr auto kRcGrantType = "org.ostrel.remote_control.grant";
inline constexpr qsizetype kRcSessionIdBytes = 16;
inline constexpr qsizetype kRcSecretBytes = 32;
inline constexpr qsizetype kRcHeaderBytes = 29;
inline constexpr qsizetype kRcTagBytes = 32;
inline constexpr qsizetype kRcMinFrameBytes = kRcHeaderBytes + kRcTagBytes;
inline constexpr qsizetype kRcMaxFrameBytes = 8192;
inline constexpr qsizetype kRcMaxSignalBytes = 1024;

// ---- Signals -------------------------------------------------------------------------------------------

enum class RcSignalType { request, deny, cancel, opening };

struct RcSignal {
    RcSignalType type = RcSignalType::request;
    QString requestId;
    /// Only a deny carries one.
    std::optional<RcDenyReason> reason;

    QByteArray encode() const;
    static std::optional<RcSignal> decode(QByteArrayView bytes);

    bool operator==(const RcSignal&) const = default;
};

// ---- Frames --------------------------------------------------------------------------------------------

enum class RcDirection { toSharer, toController };
enum class RcFrameType { input, release, revoke, surface };

struct RcFrame {
    RcDirection direction = RcDirection::toSharer;
    RcFrameType type = RcFrameType::input;
    QByteArray sessionId;  ///< 16 bytes.
    quint64 counter = 0;   ///< Positive, rising with each frame a side sends.
    Json body = Json::object();

    bool operator==(const RcFrame&) const = default;
};

/// The two keys of a session, derived from the grant's secret.
struct RcKeys {
    explicit RcKeys(QByteArrayView secret);

    QByteArray mac;
    QByteArray enc;
};

/// Throws `std::invalid_argument` for a session id that is not 16 bytes or a counter of 0.
QByteArray sealFrame(const RcFrame& frame, const RcKeys& keys);
std::optional<RcFrame> openFrame(QByteArrayView bytes, const RcKeys& keys);
/// Whether a data packet is a frame rather than a signal.
bool isRcFrame(QByteArrayView bytes);

// ---- Input ---------------------------------------------------------------------------------------------

enum class RcButton { left, right, middle };

/// Positions are fractions 0 to 1 of the shared surface.
struct RcPointerMove {
    double x = 0;
    double y = 0;

    Json toJson() const;
    bool operator==(const RcPointerMove&) const = default;
};

struct RcPointerButton {
    RcButton button = RcButton::left;
    bool down = false;
    double x = 0;
    double y = 0;

    Json toJson() const;
    bool operator==(const RcPointerButton&) const = default;
};

/// In wheel notches.
struct RcWheel {
    double dx = 0;
    double dy = 0;

    Json toJson() const;
    bool operator==(const RcWheel&) const = default;
};

struct RcKey {
    /// A USB HID keyboard usage: the physical key, whatever the layouts of the two sides.
    quint32 code = 0;
    bool down = false;
    /// What the key typed at the controller, for characters that the sharer's layout lacks.
    std::optional<QString> text;

    Json toJson() const;
    bool operator==(const RcKey&) const = default;
};

/// One input record of any kind.
struct RcInput {
    std::variant<RcPointerMove, RcPointerButton, RcWheel, RcKey> record;

    Json toJson() const;
    /// Clamps positions and wheel notches; none for anything malformed.
    static std::optional<RcInput> fromJson(JsonView value);

    bool operator==(const RcInput&) const = default;
};

// ---- The grant -----------------------------------------------------------------------------------------

Json buildGrantContent(const QString& controller, const RcGrant& grant, const matrix::RoomId& room,
                       const QString& sharer);
/// None unless the content answers exactly this request of this controller in this room from this sharer.
std::optional<RcGrant> parseGrantContent(JsonView content, const QString& controller,
                                         const QString& requestId, const matrix::RoomId& room,
                                         const QString& sharer);
/// {"w": …, "h": …} with whole numbers from 1 to 65536.
std::optional<QSizeF> parseSurface(JsonView value);
Json surfaceToJson(QSizeF size);

// ---- Small pieces --------------------------------------------------------------------------------------

/// 12 random bytes as 24 lower-case hexadecimal digits.
QString randomRequestId();
/// The device of a call identity "@user:server:DEVICE"; none for a bare user id.
std::optional<QString> deviceIdOfIdentity(const QString& identity);

/// Lets 300 inputs a second through, in bursts of up to 300.
class TokenBucket {
public:
    static constexpr double kRate = 300;
    static constexpr double kCapacity = 300;

    explicit TokenBucket(qint64 nowMs) : _last(nowMs) {}

    /// Whether one input may pass at `nowMs`. A clock that goes back adds nothing.
    bool take(qint64 nowMs);

private:
    double _tokens = kCapacity;
    qint64 _last;
};

/// Accepts each counter once, and none that is not above the highest seen.
class ReplayGuard {
public:
    bool accept(quint64 counter);

private:
    quint64 _last = 0;
};

// ---- Geometry, shared by the controller's surface and the injection ------------------------------------

/// Right and bottom are exclusive: width is right − left.
struct RcRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    bool operator==(const RcRect&) const = default;
};

/// Where a video of `video` size shows, scaled to fit and centred, in a view of `view` size; the whole view
/// while the video's size is unknown.
RcRect containRect(QSizeF view, std::optional<QSizeF> video);
/// A point of the view as fractions of `rect`, each clamped to 0 to 1.
QPointF normalizeIn(const RcRect& rect, QPointF point);
/// The pixel of `rect` at fractions x and y: 1 is the last pixel inside.
QPoint surfacePixel(const RcRect& rect, double x, double y);
/// A desktop pixel in the 0 to 65535 units of absolute pointer input over the virtual desktop `desk`.
QPoint virtualDeskAbsolute(double px, double py, const RcRect& desk);

}  // namespace ostrel::call
