/*
 * Keeps the known verifications and brings each incoming message to the right one. A message is
 * matched by room and flow id, and then by its sender. A request that matches none may open a new
 * verification if it is recent and comes from another device. `requested` is emitted for new ones
 * only after the whole sync has been read.
 */
#include "matrix/crypto/verification/verifications.h"

#include "matrix/crypto/crypto_session.h"
#include "matrix/crypto/formats/cipher.h"
#include "matrix/sync/sync_update.h"

namespace ostrel::matrix {
namespace {

constexpr Duration kMaxRequestAge = 10min;
constexpr Duration kMaxClockSkew = 5min;
constexpr std::size_t kMaxKnown = 64;

/// Empty if `type` is not that of a verification.
QString stepOf(const QString& type) {
    // "m.key.verification.start" gives "start", while "m.room.message" gives an empty string.
    return type.startsWith(kVerificationPrefix) ? type.mid(kVerificationPrefix.size()) : QString();
}

}  // namespace

Task<VerificationPtr> Verifications::start(Verification::Channel channel) {
    // In a room the flow id stays empty until the request has been sent and has an event id.
    if (channel.room.isEmpty()) channel.flowId = randomId();
    // Listed before `begin` runs, so that an answer arriving during the wait is matched. If
    // `begin` fails, it is taken off the list again.
    const VerificationPtr verification = add(channel);
    try {
        co_await verification->begin();
    } catch (const std::exception&) {
        _known.remove(verification);
        throw;
    }
    co_return verification;
}

void Verifications::receive(const SyncUpdate& update) {
    QList<VerificationPtr> begun;
    for (const ToDeviceEvent& event : update.toDevice) {
        if (auto verification = receive(event)) begun.append(verification);
    }
    const qint64 oldestMs = _clock.now().toMSecsSinceEpoch() - kMaxRequestAge.count();
    for (const RoomUpdate& room : update.rooms) {
        // A first sync brings the history of every room, and hardly any of it is young enough to matter.
        if (update.isFirstSync &&
            (room.timeline.isEmpty() || room.timeline.last()->originServerTs < oldestMs))
            continue;
        for (const EventPtr& event : room.timeline) {
            if (auto verification = receive(*event)) begun.append(verification);
        }
    }
    // Only now, as the same sync may have withdrawn a request again.
    for (const VerificationPtr& verification : begun) {
        if (!verification->isFinished()) emit requested(verification);
    }
}

VerificationPtr Verifications::receive(const ToDeviceEvent& event) {
    const QString step = stepOf(event.type);
    const QString flowId = event.content["transaction_id"].toString();
    if (step.isEmpty() || flowId.isEmpty()) return nullptr;
    if (Verification* known = find({}, flowId)) {
        // A known flow id from a different sender is dropped, so a third user cannot interfere and
        // no second verification is opened.
        if (known->channel().user == event.sender) known->receive(step, event.content);
        return nullptr;
    }
    if (step != "request" && step != "start") return nullptr;
    // A start is not dated by a timestamp here but counted as sent now, so it passes the age
    // check.
    const qint64 sentAt =
        step == "start" ? _clock.now().toMSecsSinceEpoch() : event.content["timestamp"].toInt();
    return beginIncoming({.user = event.sender, .flowId = flowId}, step, event.content, sentAt);
}

VerificationPtr Verifications::receive(const Event& event) {
    const DeviceKeys& own = _session.keyring.own();
    if (event.type == event_type::kMessage && stepOf(event.messageType()) == "request") {
        // Skips requests sent by our own user, those meant for somebody else in the room, and
        // those already known.
        if (event.sender == own.user || event.content["to"].toString() != own.user.toString() ||
            find(event.roomId, event.id.toString()))
            return nullptr;
        return beginIncoming({.user = event.sender, .room = event.roomId, .flowId = event.id.toString()},
                             "request", event.content, event.originServerTs);
    }
    const QString step = stepOf(event.type);
    Verification* known = step.isEmpty() ? nullptr : find(event.roomId, event.relatesTo().toString());
    if (!known) return nullptr;
    if (event.sender == known->channel().user) {
        known->receive(step, event.content);
    } else if (event.sender == own.user && known->phase() == VerificationPhase::incomingRequest &&
               event.content["from_device"].toString() != own.id) {
        known->endWith(cancel_code::kAccepted);
    }
    return nullptr;
}

VerificationPtr Verifications::beginIncoming(Verification::Channel channel, const QString& step,
                                             const Json& content, qint64 sentAtMs) {
    const DeviceKeys& own = _session.keyring.own();
    channel.deviceId = content["from_device"].toString();
    const qint64 now = _clock.now().toMSecsSinceEpoch();
    // At 12:00 this admits times from 11:50 to 12:05; the margin ahead allows for clocks that
    // differ.
    const bool isFresh = sentAtMs >= now - kMaxRequestAge.count() && sentAtMs <= now + kMaxClockSkew.count();
    // Our own request to all our devices may come back to us and must not look like a new one.
    const bool isOwnEcho = channel.user == own.user && channel.deviceId == own.id;
    if (!isFresh || isOwnEcho || channel.deviceId.isEmpty()) return nullptr;
    const VerificationPtr verification = add(channel);
    verification->beginIncoming(step, content);
    return verification;
}

VerificationPtr Verifications::add(Verification::Channel channel) {
    if (_known.size() >= kMaxKnown) {
        // One that somebody still holds is on screen, and no flood of requests may push it out.
        const auto unused =
            std::ranges::find_if(_known, [](const VerificationPtr& known) { return known.use_count() == 1; });
        if (unused != _known.end()) _known.erase(unused);
    }
    return _known.emplace_back(std::make_shared<Verification>(_session, std::move(channel), _clock));
}

// The pointer belongs to `_known` and is only good while the entry stays there.
Verification* Verifications::find(const RoomId& room, const QString& flowId) const {
    const auto found = std::ranges::find_if(_known, [&](const VerificationPtr& known) {
        // Without the check for an empty id, a room verification whose request is still being sent
        // would match messages that name no flow. Comparing rooms keeps transaction ids and event
        // ids apart.
        return !flowId.isEmpty() && known->channel().flowId == flowId && known->channel().room == room;
    });
    return found == _known.end() ? nullptr : found->get();
}

}  // namespace ostrel::matrix
