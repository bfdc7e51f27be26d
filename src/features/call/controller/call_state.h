#pragma once

#include <optional>

#include <QDateTime>
#include <QList>
#include <QUrl>

#include "features/call/rtc/focus.h"
#include "matrix/forward.h"
#include "matrix/ids.h"

namespace ostrel::call {

/// In this order, which the views' texts follow.
enum class CallPhase { idle, ringingIncoming, ringingOutgoing, connecting, connected, reconnecting, ended };

/// A session exists or is being built, and the media controls act.
bool isActive(CallPhase phase);

enum class CallEndReason {
    hangUp,             ///< Own hang-up, or the application going away.
    declined,           ///< The callee declined the own ring.
    rejected,           ///< Own decline of an incoming ring.
    noAnswer,           ///< The own ring went unanswered for 60 s.
    missed,             ///< An incoming ring expired.
    answeredElsewhere,  ///< An incoming ring was taken on another device.
    remoteLeft,         ///< The other side of a direct chat left.
    noFocus,            ///< The homeserver announces no media server.
    noPermission,       ///< The user may not join calls in the room.
    failed,             ///< Setup failed, or the media connection was lost.
};

/// One participant as the views show it.
struct CallParticipantView {
    QString identity;
    matrix::UserId userId;
    QString displayName;
    QUrl avatarUrl;
    bool isLocal = false;
    bool inMedia = false;
    bool muted = true;
    bool speaking = false;
    double audioLevel = 0;
    bool camera = false;
    bool screen = false;
    /// False for one who sends unencrypted in an encrypted call; nothing of them is received.
    bool encrypted = true;
    /// What they send cannot be decrypted yet: their key has not come, or it fails.
    bool undecryptable = false;

    bool operator==(const CallParticipantView&) const = default;
};

/// A call's room, as far as the controller needs to know it.
struct CallRoom {
    matrix::RoomId id;
    QString account;  ///< Name of the account that holds it.
    bool isDirect = false;
    bool encrypted = false;

    bool operator==(const CallRoom&) const = default;
};

/// The `CallRoom` of a room of `account`.
CallRoom callRoomOf(const matrix::Room& room, const QString& account);

/// What the user shares: a screen, or one window.
struct ScreenSource {
    QString id;
    bool window = false;

    bool operator==(const ScreenSource&) const = default;
};

/// The one call of the application, as every call view sees it.
struct CallState {
    CallPhase phase = CallPhase::idle;
    std::optional<matrix::RoomId> roomId;
    std::optional<QString> account;
    bool video = false;
    QList<CallParticipantView> participants;  ///< The local participant first.
    bool micOn = true;
    bool cameraOn = false;
    bool screenSharing = false;
    bool speakerOn = true;
    bool deafened = false;
    bool encrypted = false;
    std::optional<CallEndReason> endReason;
    /// The failure behind a failed or refused join, as text.
    std::optional<QString> error;
    std::optional<CallSetupError> setupError;
    std::optional<QDateTime> connectedAt;
    std::optional<matrix::UserId> caller;

    bool operator==(const CallState&) const = default;
};

}  // namespace ostrel::call
