/*
 * Leads one verification through its phases, turning the user's actions and the other side's
 * messages into steps of a `SasExchange`. Actions and messages queue for `_turns` and check the
 * phase once they hold it. Cancelling skips that queue, so it also works while a step is waiting
 * for the network. When the match is confirmed here and the other side's MAC has proven its keys,
 * `conclude` stores the trust, publishes signatures and reports "done". Messages travel to devices
 * directly or through a room, depending on `_channel`.
 */
#include "matrix/crypto/verification/verification.h"

#include "matrix/client.h"
#include "matrix/crypto/crypto_session.h"
#include "matrix/crypto/vault/vault.h"
#include "matrix/log.h"
#include "matrix/rooms/room.h"
#include "matrix/timeline/outbox.h"

namespace ostrel::matrix {
namespace {

using enum VerificationPhase;
using Role = SasExchange::Role;

// Counts from construction to the end, including the time that a request waits for the user.
constexpr Duration kTimeLimit = 10min;

Json ownMethods() {
    return Json::object({{"methods", QStringList{SasExchange::kMethod}}});
}

Json cancellation(const QString& code) {
    return Json::object({{"code", code}, {"reason", code}});
}

// The parameters are copies because the coroutine may outlive the caller's arguments. A room that
// is not there counts as a failed send.
Task<EventId> sendToRoom(Client& client, RoomId id, QString type, Json content) {
    Room* room = client.room(id);
    const SendResult sent = room ? co_await room->outbox().send(type, content) : std::nullopt;
    if (!sent) throw Error("The verification message could not be sent");
    co_return *sent;
}

void trust(Vault& vault, const UserId& user, const SasExchange::Proof& proof) {
    if (proof.device) vault.devices.mark(*proof.device, DeviceMark::verified);
    if (proof.identity) vault.devices.markIdentityVerified(user, proof.identity->masterKey);
}

/// Lets the user's other devices, and others, share in the trust.
Task<> publishTrust(CryptoSession& session, UserId user, SasExchange::Proof proof) {
    // By now the trust is stored locally, so a failure to sign is only logged and does not undo
    // the verification.
    try {
        // For another user the identity is signed, for ourselves the single device, and that only
        // if it is not cross-signed already.
        if (user != session.keyring.own().user) {
            if (proof.identity) co_await session.crossSigning.signIdentity(user, *proof.identity);
        } else if (proof.device && !proof.device->isCrossSigned) {
            co_await session.crossSigning.signOwnDevice(*proof.device);
        }
    } catch (const std::exception& error) {
        qCWarning(matrixLog, "Signing after a verification failed (%s)", error.what());
    }
}

}  // namespace

Verification::Verification(CryptoSession& session, Channel channel, Clock& clock)
    : _session(&session), _channel(std::move(channel)), _deadline(clock) {
    // The timer is not stopped at the end: `cancel` returns at once when the verification is
    // finished.
    _deadline.start(kTimeLimit,
                    [this] { runUnattended("Ending a verification", cancel(cancel_code::kTimeout)); });
}

Task<> Verification::accept() {
    const auto turn = co_await _turns.lock();
    // Checked after the wait for the turn, since the phase may have changed in the meantime.
    if (_phase != incomingRequest) co_return;
    if (_bareStart) {
        // A bare start has no "ready" step, so the user's consent takes its place; `takeStart`
        // refuses a start while this is false. `handle` is called directly, as `receive` would
        // queue for the turn that is held here.
        _isReady = true;
        co_return co_await handle("start", *_bareStart);
    }
    if (!_theirMethods.contains(SasExchange::kMethod)) co_return co_await cancel(cancel_code::kUnknownMethod);
    // Flag and phase change only after the send, so that a failure leaves the request open for
    // another try.
    co_await send("ready", fromThisDevice(ownMethods()));
    _isReady = true;
    setPhase(chooseMethod);
}

Task<> Verification::startEmoji() {
    const auto turn = co_await _turns.lock();
    if (_phase != chooseMethod) co_return;
    if (!_theirMethods.contains(SasExchange::kMethod)) co_return co_await cancel(cancel_code::kUnknownMethod);
    // The flow is added here although `send` adds it too, because the exchange hashes this content
    // and must see it as it travels. Setting it again changes nothing.
    const Json start = withFlow(fromThisDevice(SasExchange::offer()));
    co_await send("start", start);
    // A quick answer cannot miss the exchange, because its handling waits for the turn held here.
    startExchange(Role::starter, start);
    setPhase(waitingForAccept);
}

Task<> Verification::confirmMatch() {
    const auto turn = co_await _turns.lock();
    if (_phase != compareEmoji) co_return;
    const KeyDirectory& directory = session().keyring.directory();
    QList keys{directory.own.signingKey()};
    // The master key is vouched for only if this device has itself verified it.
    if (directory.ownKeys().isIdentityVerified())
        keys.append(SigningKey::crossSigning(directory.own.user, directory.ownKeys().identity.masterKey));
    co_await send("mac", exchange().vouchFor(keys));
    setPhase(waitingForKeys);
    // The other side's MAC may have arrived while the user was still comparing.
    co_await concludeIfConfirmed();
}

Task<> Verification::skipUnlocking() {
    const auto turn = co_await _turns.lock();
    // This phase is entered from `begin` and from `concludeIfConfirmed`; a proof exists only in
    // the second case and tells where to go on.
    if (_phase == unlockStorage) co_await (_proof ? conclude() : sendRequest());
}

Task<> Verification::cancel(QString code) {
    if (isFinished() || _isConcluding) co_return;
    // Listeners to `phaseChanged` may drop the last pointer, while the send below still needs this
    // object.
    const auto keepAlive = shared_from_this();
    // Ends it locally before the send, which can take long or fail.
    endWith(code);
    // If the request never went out, there is nobody to tell.
    if (_isAnnounced) co_await send("cancel", cancellation(code));
}

Task<> Verification::begin() {
    const auto turn = co_await _turns.lock();
    // Asks before the request goes out, so the user does not have to unlock anything while the
    // other side waits.
    if (wantsLockedKeys()) co_return setPhase(unlockStorage);
    co_await sendRequest();
}

void Verification::beginIncoming(const QString& step, const Json& content) {
    // The other side opened this verification, so it has to hear of a cancellation.
    _isAnnounced = true;
    _theirMethods = content["methods"].toStringList();
    if (step == "start") _bareStart = content;
    setPhase(incomingRequest);
}

Detached Verification::receive(QString step, Json content) {
    // Handled without a turn, so it also ends a verification whose current step is still waiting.
    // `endWith` sends nothing, so a cancel is not answered with another.
    if (step == "cancel") co_return endWith(content["code"].toString());
    // The list of known verifications may let go of this one while the coroutine waits.
    const auto keepAlive = shared_from_this();
    const auto turn = co_await _turns.lock();
    co_await handle(step, content);
}

void Verification::endWith(const QString& code) {
    if (isFinished() || _isConcluding) return;
    _cancelCode = code;
    setPhase(cancelled);
}

Task<> Verification::sendRequest() {
    co_await session().publisher.publish();
    // The user may have cancelled during the wait; the request must then not go out.
    if (isFinished()) co_return;
    Client& client = session().client;
    Json request = fromThisDevice(ownMethods());
    if (_channel.room.isEmpty()) {
        // Set before the send, because a send that fails may still have reached some devices. In a
        // room it is set afterwards, since a cancel has to refer to the request's event id.
        _isAnnounced = true;
        co_await send("request", request.set("timestamp", client.clock().now().toMSecsSinceEpoch()));
    } else {
        request.set("msgtype", QString(kVerificationPrefix + "request")).set("to", _channel.user);
        request.set("body", client.userId().toString() +
                                " asks to verify your keys, which your client does not support.");
        _channel.flowId =
            (co_await sendToRoom(client, _channel.room, event_type::kMessage, request)).toString();
        _isAnnounced = true;
    }
    // Leaves `unlockStorage` if the user was asked first; otherwise the phase is the same already
    // and no signal is emitted.
    setPhase(waitingForAccept);
}

Task<> Verification::handle(QString step, Json content) {
    // Comes before the check for a finished verification, as "done" may arrive before or after
    // this side is verified.
    if (step == "done") {
        _areTheyDone = true;
        co_return requestSecretsIfDone();
    }
    if (isFinished()) co_return;
    QString failure;
    try {
        if (step == "ready") co_await takeReady(content);
        if (step == "start") co_await takeStart(content);
        if (step == "key") co_await takeKey(content);
        if (step == "mac") co_await takeMac(content);
        // The starter reveals its key only now that it holds the acceptor's commitment.
        if (step == "accept") {
            exchange().takeAccept(content);
            co_await send("key", exchange().ownKey());
        }
        co_return;
    } catch (const VerificationError& error) {
        // The message of a `VerificationError` is itself the code to cancel with; other errors are
        // logged and become `kUnknown`.
        failure = error.message();
    } catch (const std::exception& error) {
        qCWarning(matrixLog, "A verification failed (%s)", error.what());
        failure = cancel_code::kUnknown;
    }
    // Unattended, so that the turn is not held until the cancel has been sent.
    runUnattended("Ending a verification", cancel(failure));
}

Task<> Verification::takeReady(Json content) {
    const QString device = content["from_device"].toString();
    // Has to be read before the answering device is filled in below.
    const bool wasOpenToAll = _channel.deviceId.isEmpty();
    // The first device to answer wins; a second "ready", or one from a device that was not asked,
    // is ignored.
    if (_isReady || _phase != waitingForAccept || device.isEmpty() ||
        (!wasOpenToAll && device != _channel.deviceId))
        co_return;
    _channel.deviceId = device;
    _theirMethods = content["methods"].toStringList();
    _isReady = true;
    setPhase(chooseMethod);
    if (!wasOpenToAll || !_channel.room.isEmpty()) co_return;

    const KeyDirectory& directory = session().keyring.directory();
    // Only a request to all devices has others to withdraw it from. If A asks its own user's
    // devices and B answers, C is told, but neither A nor B.
    QStringList others = directory.keysOf(_channel.user).devices.keys();
    others.removeIf(
        [&](const QString& id) { return id == device || (isWithOwnUser() && id == directory.own.id); });
    runUnattended("Withdrawing a verification request",
                  session().messenger.sendPlain(_channel.user, others, kVerificationPrefix + "cancel",
                                                withFlow(cancellation(cancel_code::kAccepted))));
}

Task<> Verification::takeStart(Json content) {
    if (content["from_device"].toString() != _channel.deviceId) co_return;
    if (!_isReady || (_exchange && !_exchange->isUnanswered()))
        throw VerificationError(cancel_code::kUnexpectedMessage);
    // When both sides start at once, the start of the side that sorts first stands.
    const DeviceKeys& own = session().keyring.own();
    // Both sides compare the same pairs and so agree. If ours sorts first, their start is dropped
    // here while they give up their own for ours.
    if (_exchange && std::tie(own.user, own.id) < std::tie(_channel.user, _channel.deviceId)) co_return;
    // Replaces an exchange of our own that lost, together with its key pair.
    startExchange(Role::acceptor, content);
    const Json answer = exchange().accept();
    setPhase(waitingForAccept);
    co_await send("accept", answer);
}

Task<> Verification::takeKey(Json content) {
    _shortString = exchange().takeKey(content);
    co_await session().publisher.publish();
    // Refreshes the other user's devices before the comparison, as `checkMac` later looks the keys
    // up in the directory.
    co_await session().devices.reload(_channel.user);
    // The acceptor shows its key only after the starter's has arrived; the starter sent its own on
    // "accept".
    if (exchange().role() == Role::acceptor) co_await send("key", exchange().ownKey());
    setPhase(compareEmoji);
}

Task<> Verification::takeMac(Json content) {
    if (_proof) co_return;
    // Kept even if the user has not confirmed yet; by itself it grants no trust.
    _proof = exchange().checkMac(content, session().keyring.directory().keysOf(_channel.user));
    co_await concludeIfConfirmed();
}

Task<> Verification::concludeIfConfirmed() {
    // Called after our confirmation and after their MAC; whichever comes second gets past this
    // line.
    if (_phase != waitingForKeys || !_proof) co_return;
    // Unlocking is only worth asking for if a signature would come of it.
    const bool hasSomethingToSign =
        isWithOwnUser() ? _proof->device && !_proof->device->isCrossSigned : _proof->identity.has_value();
    if (hasSomethingToSign && wantsLockedKeys()) co_return setPhase(unlockStorage);
    co_await conclude();
}

Task<> Verification::conclude() {
    // The point of no return: trust and phase must not disagree because a cancellation came in between.
    _isConcluding = true;
    // Also clears the flag when storing fails, so that the verification can still be cancelled.
    const Finally concluded(this, [this] { _isConcluding = false; });
    // The closure owns copies of what it needs, since the vault is used on the store's worker.
    co_await session().keyring.run(
        [user = _channel.user, proof = *_proof](Vault& vault) { trust(vault, user, proof); });
    co_await publishTrust(session(), _channel.user, *_proof);
    // The trust is stored by now, so the result does not depend on whether this message arrives.
    runUnattended("Finishing a verification", send("done", Json::object()));
    setPhase(verified);
    requestSecretsIfDone();
}

// Not earlier: until the other side is done, it does not trust this device enough to answer.
void Verification::requestSecretsIfDone() {
    // The exchange comes last in the condition, so the flag is used up only when the rest holds. A
    // "done" that came early thus waits for `conclude`, and one message leads to one round of
    // requests.
    if (_phase != verified || !_session || !isWithOwnUser() || !std::exchange(_areTheyDone, false)) return;
    runUnattended("Requesting secrets", session().requests.requestMissingSecrets());
}

Json Verification::withFlow(Json content) const {
    if (_channel.room.isEmpty()) return content.set("transaction_id", _channel.flowId);
    return content.set("m.relates_to", Json::object({{"rel_type", QString(relation_type::kReference)},
                                                     {"event_id", _channel.flowId}}));
}

Json Verification::fromThisDevice(Json content) const {
    return content.set("from_device", session().keyring.own().id);
}

Task<> Verification::send(QString step, Json content) {
    const QString type = kVerificationPrefix + step;
    if (_channel.room.isEmpty()) {
        const QString device = _channel.deviceId.isEmpty() ? DeviceMessenger::kAllDevices : _channel.deviceId;
        co_await session().messenger.sendPlain(_channel.user, {device}, type, withFlow(content));
    } else {
        co_await sendToRoom(session().client, _channel.room, type, withFlow(content));
    }
}

// The answering device must be known by now, as its id enters the derived secret.
void Verification::startExchange(Role role, const Json& start) {
    const DeviceKeys& own = session().keyring.own();
    _exchange =
        SasExchange(role, {own.user, own.id}, {_channel.user, _channel.deviceId}, _channel.flowId, start);
}

SasExchange& Verification::exchange() {
    if (!_exchange) throw VerificationError(cancel_code::kUnexpectedMessage);
    return *_exchange;
}

// True if this device is cross-signed but the keys to sign others are not at hand.
bool Verification::wantsLockedKeys() const {
    return session().keyring.directory().isThisDeviceCrossSigned() && !session().crossSigning.canSign();
}

bool Verification::isWithOwnUser() const {
    return _channel.user == session().keyring.own().user;
}

CryptoSession& Verification::session() const {
    return requireSession(_session);
}

void Verification::setPhase(VerificationPhase phase) {
    // A finished phase is final: a step that resumes after a cancellation cannot bring the
    // verification back.
    if (isFinished() || phase == _phase) return;
    _phase = phase;
    emit phaseChanged();
}

}  // namespace ostrel::matrix
