/*
 * Turns the exception of a failed invitation into a text for the user, and explains in advance why
 * inviting is not possible. The error travels as an `exception_ptr`, which each helper rethrows to
 * reach its type, so it must not be null. Classification comes first; the server's message or
 * waiting time is then read just for the kinds whose text shows it. The advance check splits in
 * two: one function collects the facts from the room, the other words them without needing the
 * room.
 */
#include "features/room_details/invite_errors.h"

#include <cmath>

#include "base/http.h"
#include "features/room_details/member_list.h"
#include "features/room_details/room_details_strings.h"
#include "matrix/errors.h"
#include "matrix/event_types.h"
#include "matrix/rooms/room.h"

namespace ostrel {
namespace {

using namespace std::chrono_literals;

constexpr auto kAssumedRetryAfter = 5000ms;
const QString kExampleAddress = QStringLiteral("@kim:matrix.org");
// What some libraries put before their messages; only the first one is theirs.
constexpr QLatin1StringView kExceptionPrefix("Exception: ");

// The search respects case, so callers pass lowered text and lower-case needles.
bool containsAny(const QString& text, std::initializer_list<const char*> needles) {
    return std::ranges::any_of(needles,
                               [&](const char* needle) { return text.contains(QLatin1String(needle)); });
}

InviteFailure classifyMatrixError(const matrix::MatrixError& error) {
    using enum InviteFailure;
    const QString code = error.code();
    const QString message = error.serverMessage().toLower();
    // These codes speak for themselves, so the server's wording does not matter for them.
    if (code == "M_LIMIT_EXCEEDED") return rateLimited;
    if (code == "M_NOT_FOUND") return userNotFound;
    if (code == "M_INVALID_PARAM" || code == "M_BAD_JSON" || code == "M_INVALID_USERNAME")
        return invalidAddress;
    // One code covers many refusals, so the English wording has to tell them apart. The first
    // match wins: a message with both "banned" and "permission" counts as banned. Wording that
    // matches nothing becomes `refused`, whose text quotes the server.
    if (code == "M_FORBIDDEN") {
        if (containsAny(message, {"already in the room", "already joined"})) return alreadyInRoom;
        if (message.contains("banned")) return banned;
        if (containsAny(message, {"not in room", "not in the room", "not joined"})) return notInRoom;
        if (containsAny(message, {"permission", "power level", "not allowed to invite"})) return noPermission;
        return refused;
    }
    // Reached with codes not handled above, where the message alone can show that the other server
    // did not answer.
    if (containsAny(message, {"failed to contact", "unable to contact", "could not resolve", "federation"}))
        return serverUnreachable;
    return other;
}

QString detailOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const matrix::MatrixError& failure) {
        // The server's own sentence is preferred; the bare code stands in when the body has none.
        const QString message = failure.body()["error"].toString();
        return message.isEmpty() ? failure.code() : message;
    } catch (const std::exception& failure) {
        QString text = QString::fromUtf8(failure.what());
        // Cuts one occurrence, so "Exception: no route" becomes "no route" and a second prefix
        // would stay.
        if (const qsizetype at = text.indexOf(kExceptionPrefix); at >= 0)
            text.remove(at, kExceptionPrefix.size());
        return text.trimmed();
    } catch (...) {
        return {};
    }
}

qint64 retrySeconds(const std::exception_ptr& error) {
    // Remains in force when the server names no wait or the error is of another type.
    std::chrono::milliseconds wait = kAssumedRetryAfter;
    try {
        std::rethrow_exception(error);
    } catch (const matrix::MatrixError& failure) {
        if (const auto asked = failure.body()["retry_after_ms"].asInt())
            wait = std::chrono::milliseconds(*asked);
    } catch (...) {
    }
    // Rounded up, so that the user is not told to retry too early: 1500 ms gives 2 seconds, and
    // the assumed 5000 ms gives 5.
    return static_cast<qint64>(std::ceil(static_cast<double>(wait.count()) / 1000.0));
}

}  // namespace

InviteFailure classifyInviteError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const HttpError&) {
        // A failed request and a timeout look the same to the user: the server could not be
        // reached from here.
        return InviteFailure::offline;
    } catch (const TimeoutError&) {
        return InviteFailure::offline;
    } catch (const matrix::MatrixError& failure) {
        return classifyMatrixError(failure);
    } catch (...) {
        return InviteFailure::other;
    }
}

QString describeInviteError(const std::exception_ptr& error, const QString& name, Strings strings) {
    const RoomDetailsStrings texts(strings);
    // There is no default case, so the compiler can warn when a new kind has no text. `other`
    // leaves the switch for the general text at the end.
    switch (classifyInviteError(error)) {
        case InviteFailure::alreadyInRoom: return texts.inviteAlreadyInRoom(name);
        case InviteFailure::banned: return texts.inviteBanned(name);
        case InviteFailure::noPermission: return texts.inviteNoPermission();
        case InviteFailure::notInRoom: return texts.inviteNotInRoom();
        case InviteFailure::userNotFound: return texts.inviteUserNotFound(name, kExampleAddress);
        case InviteFailure::invalidAddress: return texts.inviteInvalidAddress(kExampleAddress);
        case InviteFailure::rateLimited: return texts.inviteRateLimited(QString::number(retrySeconds(error)));
        case InviteFailure::serverUnreachable: return texts.inviteServerUnreachable(name);
        case InviteFailure::offline: return texts.inviteOffline();
        case InviteFailure::refused: return texts.inviteRefused(name, detailOf(error));
        case InviteFailure::other: break;
    }
    return texts.inviteFailed(name, detailOf(error));
}

InviteRights inviteRightsIn(const matrix::Room& room) {
    const matrix::Permissions permissions = room.permissions();
    // Power levels without a whole number under "invite" leave this empty, and the level then
    // counts as 0, the default in Matrix.
    const std::optional<qint64> invite =
        room.stateContent(matrix::event_type::kPowerLevels)["invite"].asInt();
    // `mayInvite` is the verdict of the permissions; `required` and `own` serve to explain it and
    // are not compared here.
    return {.joined = room.membership() == matrix::Membership::join,
            .mayInvite = permissions.canInvite(),
            .required = invite.value_or(0),
            .own = permissions.level()};
}

std::optional<QString> inviteBlockedReason(const InviteRights& rights, Strings strings) {
    const RoomDetailsStrings texts(strings);
    // Membership is tested first, because levels explain nothing to somebody outside the room.
    if (!rights.joined) return texts.notAMember();
    if (rights.mayInvite) return std::nullopt;
    // With a required level of 50 and an own level of 0, the text receives "Moderator (Power 50)"
    // and "Member (Power 0)".
    return texts.inviteBlocked(roleWithLevel(rights.required, strings), roleWithLevel(rights.own, strings));
}

}  // namespace ostrel
