/*
 * Lets a test drive an encrypted client with calls that wait by running the event loop. Signals of
 * the client are recorded in lists from the moment its encryption is made, and catchUp depends on
 * that record to know how far the sync has come. Access to a room goes through catchUp, so sending
 * and reading start from a synced state.
 */
#include "support/crypto_device.h"

#include "matrix/crypto/bootstrap.h"
#include "matrix/crypto/crypto_session.h"
#include "matrix/rooms/room.h"
#include "matrix/session/interactive_auth.h"
#include "matrix/sync/sync_loop.h"
#include "matrix/timeline/history.h"
#include "matrix/timeline/outbox.h"
#include "support/await.h"

namespace ostrel::test {

using namespace matrix;

namespace {

// Keeps or unlocks what exists and creates what is missing, one step per call; the caller repeats
// until the state is finished. Any state not listed throws, which keeps that loop from spinning
// forever.
Task<> nextStep(Bootstrap& setup, const QString& recoveryKey) {
    switch (setup.state()) {
        case KeySetupState::existingStorageFound: return setup.keepStorage();
        case KeySetupState::useExistingKey: return setup.useExistingKey();
        case KeySetupState::unlockOldKeys:
        case KeySetupState::openExistingKey: return setup.unlock(recoveryKey);
        case KeySetupState::newStorageKey: return setup.createKey();
        case KeySetupState::existingCrossSigning: return setup.keepCrossSigning();
        case KeySetupState::setUpCrossSigning: return setup.createCrossSigning();
        case KeySetupState::existingOnlineBackup: return setup.keepBackup();
        case KeySetupState::setUpOnlineBackup: return setup.createBackup();
        default: throw Error("The bootstrap cannot go on");
    }
}

}  // namespace

// Relies on the declaration order of the members: the proxy and the lists exist before the session
// that uses them, and the directory can be asked for the keys once the session is there. Reads
// `user`, as `owner` has been moved from.
CryptoDevice::CryptoDevice(RawUser owner)
    : user(std::move(owner)),
      _session(user, {.via = proxy.url(),
                      .configure =
                          [this](ClientConfig& config) {
                              config.makeEncryption = std::bind_front(&CryptoDevice::makeWatchedCrypto, this);
                          }}),
      _keys(directory().own) {
    await(crypto().session().publisher.publish());
    catchUp();
}

CryptoDevice::~CryptoDevice() = default;

// May run while _session is still being built, so it works with the client passed in and touches
// neither _session nor _keys.
std::unique_ptr<Encryption> CryptoDevice::makeWatchedCrypto(Client& client) {
    auto crypto = std::make_unique<Crypto>(client);
    QObject::connect(crypto.get(), &Crypto::verificationRequested,
                     [this](const VerificationPtr& request) { verificationRequests.append(request); });
    QObject::connect(&client.sync(), &SyncLoop::toDeviceEvent,
                     [this](const ToDeviceEvent& event) { toDeviceEvents.append(event); });
    QObject::connect(
        &client.interactiveAuth(), &InteractiveAuth::requested, [this](std::shared_ptr<UiaRequest> request) {
            request->complete(passwordAuth(userId(), user.password, request->session())).detach();
        });
    return crypto;
}

// Sends this device an event of a unique type and waits for it to come back through the sync; what
// was queued before it has then arrived too. The condition also removes the marker, so tests do
// not find it in toDeviceEvents.
void CryptoDevice::catchUp() {
    const QString marker = uniqueName("test.marker");
    user.sendToDevice(user.id, _keys.id, marker, Json::object());
    const auto isMarker = [&](const ToDeviceEvent& event) { return event.type == marker; };
    if (!eventually([&] { return toDeviceEvents.removeIf(isMarker) > 0; }))
        throw Error("The device does not sync");
}

Room& CryptoDevice::room(const QString& id) {
    catchUp();
    return _session.room(id);
}

QString CryptoDevice::sendText(const QString& roomId, const QString& body) {
    return await(room(roomId).outbox().sendMessage(textContent(body))).value().toString();
}

EventPtr CryptoDevice::event(const QString& roomId, const QString& eventId) {
    EventPtr found = await(client().history().fetchEvent(room(roomId).id(), EventId(eventId)));
    if (!found) throw Error("There is no such event");
    return found;
}

EventPtr CryptoDevice::read(const QString& roomId, const QString& eventId) {
    EventPtr found;
    // Each look syncs and fetches anew, so a room key that arrives late is picked up. A missing
    // event throws at once instead of being waited for.
    if (!checkUntil([&] { return !(found = event(roomId, eventId))->isUndecryptable(); }))
        throw Error("The event stays unreadable: " + found->body());
    return found;
}

std::optional<DeviceKeys> CryptoDevice::lookUp(const QString& owner, const QString& deviceId) {
    // The directory answers from what is held locally, so both the refresh and the reload must
    // finish before the lookup.
    await(crypto().refreshDevices({UserId(owner)}));
    await(crypto().session().devices.reload(UserId(owner)));
    return directory().device(UserId(owner), deviceId);
}

void CryptoDevice::markVerified(const QString& owner, const QString& deviceId) {
    // An unknown device throws here, since value() is called on an empty optional.
    await(crypto().markDevice(lookUp(owner, deviceId).value(), DeviceMark::verified));
}

void CryptoDevice::bootstrap(QString& recoveryKey) {
    const auto setup = await(crypto().bootstrap());
    // Runs on exceptions as well, so a key created before a failed step is not lost. Without a new
    // key, the caller's stays as it was.
    const auto noteKey = qScopeGuard([&] {
        if (setup->hasNewKey()) recoveryKey = setup->recoveryKey();
    });
    while (setup->state() != KeySetupState::finished) await(nextStep(*setup, recoveryKey));
}

QString CryptoDevice::bootstrap() {
    QString recoveryKey;
    bootstrap(recoveryKey);
    return recoveryKey;
}

}  // namespace ostrel::test
