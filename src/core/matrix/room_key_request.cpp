/*
 * Asks for the missing key of a message, polls until it arrives or time runs out, and otherwise
 * collects reasons why it may not come. Only after a wait in vain are the session, device and
 * backup facts gathered and turned into hints. An exception on the way ends up in the result's
 * error.
 */
#include "core/matrix/room_key_request.h"

#include "core/matrix/device_tracking.h"
#include "matrix/client.h"
#include "matrix/crypto/crypto.h"

namespace ostrel {
namespace {

using matrix::Crypto;

constexpr Duration kKeyWait = 8s;
constexpr Duration kKeyPollInterval = 400ms;

// The key is looked for before the clock is checked, so there is at least one look, and another
// after the last pause. Slow lookups can stretch the wait beyond the limit.
Task<bool> waitForKey(matrix::Client& client, matrix::EventPtr event) {
    const Duration deadline = client.clock().elapsed() + kKeyWait;
    while (!co_await keyHeldFor(client, event)) {
        if (client.clock().elapsed() >= deadline) co_return false;
        co_await client.clock().sleep(kKeyPollInterval);
    }
    co_return true;
}

Task<KeyRequestFacts> gatherFacts(Crypto& crypto) {
    KeyRequestFacts facts{.encryptionOn = true, .requestable = true};
    const matrix::KeyDirectory& directory = crypto.directory();
    facts.sessionVerified = directory.isThisDeviceCrossSigned();
    for (const matrix::DeviceKeys& device : directory.otherOwnDevices()) {
        // A blocked device is not listed, so it does not count as a session that may still answer
        // either.
        if (device.mark != matrix::DeviceMark::blocked)
            facts.otherSessions.append(device.displayName.isEmpty() ? device.id : device.displayName);
    }
    try {
        facts.backupExists = (co_await crypto.fetchBackup()).has_value();
        facts.backupCached = crypto.isBackupKeyCached();
    } catch (const std::exception&) {
        // A backup that cannot be seen is no help either.
    }
    co_return facts;
}

}  // namespace

// The first two cases stand alone. After them a session is either unverified or gets one of the
// last two hints, so the list cannot be empty. A verified session with a locked backup and no
// other device gives backupLocked, then noOtherSession.
QList<KeyRequestHint> keyRequestHints(const KeyRequestFacts& facts) {
    using enum KeyRequestHint;
    if (!facts.encryptionOn) return {encryptionOff};
    if (!facts.requestable) return {notRequestable};

    QList<KeyRequestHint> hints;
    if (!facts.sessionVerified) hints.append(unverifiedSession);
    if (facts.backupExists && !facts.backupCached) hints.append(backupLocked);
    if (facts.sessionVerified) hints.append(facts.otherSessions.isEmpty() ? noOtherSession : waiting);
    return hints;
}

Task<bool> keyHeldFor(matrix::Client& client, matrix::EventPtr event) {
    Crypto* crypto = Crypto::of(client);
    const auto session = event->content["session_id"].asString();
    // Without crypto or a session id the answer is false, and nothing is looked up.
    co_return crypto&& session&& co_await crypto->hasRoomKey({event->roomId, *session});
}

Task<KeyRequestResult> requestRoomKey(matrix::Client& client, matrix::EventPtr event) {
    KeyRequestResult result;
    if (event->isUndecryptable()) result.decryptionError = event->body().trimmed();
    Crypto* crypto = Crypto::of(client);
    KeyRequestFacts facts{
        .encryptionOn = crypto != nullptr,
        .requestable = event->isUndecryptable() && event->content["can_request_session"].toBool()};
    try {
        if (facts.encryptionOn && facts.requestable) {
            co_await repairDeviceTracking(client, {event->sender});
            co_await crypto->requestRoomKey(event);
            result.arrived = co_await waitForKey(client, event);
            if (result.arrived) co_return result;
            facts = co_await gatherFacts(*crypto);
        }
        // If no request was made, the facts hold just the two flags set above, and the one that is
        // false decides the hint.
        result.hints = keyRequestHints(facts);
        result.otherSessions = facts.otherSessions;
    } catch (const std::exception&) {
        result.error = std::current_exception();
    }
    co_return result;
}

}  // namespace ostrel
