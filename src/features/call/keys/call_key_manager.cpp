/*
 * Makes, sends and installs this device's media key, and installs the keys that others send.
 * Membership changes drive `distribute`, which asks `planKeyDistribution` whether to keep the key
 * or rotate it; one distribution runs at a time. A received key goes straight to `_install` when
 * its sender is in `_latest`, and otherwise waits in `_waiting` for a later member list. `stop`
 * ends retries, reception and the pending use of a new key.
 */
#include "features/call/keys/call_key_manager.h"

#include "base/error.h"

namespace ostrel::call {
namespace {

// Keys from devices that have not shown their membership yet; more are not kept.
constexpr qsizetype kMostWaitingKeys = 64;

QList<KeyRecipient> recipientsOf(const QList<CallMember>& members) {
    QList<KeyRecipient> recipients;
    for (const CallMember& member : members)
        recipients.append({member.sender, member.deviceId, member.createdTs});
    return recipients;
}

}  // namespace

CallKeyManager::CallKeyManager(matrix::RoomId room, matrix::UserId ownUser, QString ownDevice,
                               CallKeyTransport& transport, InstallKey install, Clock& clock)
    : _room(std::move(room)),
      _ownUser(std::move(ownUser)),
      _ownDevice(std::move(ownDevice)),
      _transport(transport),
      _install(std::move(install)),
      _clock(clock) {}

void CallKeyManager::start() {
    _subscription = connect(&_transport, &CallKeyTransport::received, this, &CallKeyManager::receive);
}

void CallKeyManager::stop() {
    _stopped = true;
    _retry.stop();
    disconnect(_subscription);
    _key.reset();
}

Task<> CallKeyManager::onMembersChanged(QList<CallMember> members) {
    _latest = members;
    // Runs even while a distribution is busy, so others' keys need not wait for it. `_latest` must
    // be set first, as `isMember` reads it.
    installWaitingKeys();
    if (_busy) co_return;
    _busy = true;
    const Finally idle(this, [this] { _busy = false; });
    QList<CallMember> handled;
    // Lists arriving during the awaits only replace `_latest`: if B and then C come while A is
    // handled, the next round takes C and skips B.
    do {
        handled = _latest;
        co_await distribute(handled);
    } while (!_stopped && handled != _latest);
}

Task<> CallKeyManager::distribute(QList<CallMember> members) {
    const Duration age = _clock.elapsed() - _rotatedAt;
    const KeyPlan plan =
        planKeyDistribution(_key.has_value(), age, recipientsOf(members), _ownDevice, _ownUser, _holders);
    if (plan.rotate) {
        _key = generateMediaKey();
        _index = nextKeyIndex(_index);
        _rotatedAt = _clock.elapsed();
        _holders.clear();
    }
    // Copied, because `stop` may reset `_key` while the send or the sleep is awaited.
    const QByteArray key = *_key;
    const int index = *_index;
    bool sentToSomeone = false;
    if (!plan.recipients.isEmpty()) {
        const Json content =
            buildKeyContent(_ownDevice, index, key, _room, _ownUser, _clock.now().toMSecsSinceEpoch());
        KeyDelivery delivery;
        try {
            delivery = co_await _transport.send(plan.recipients, content);
        } catch (const Error& error) {
            qWarning().noquote() << QStringLiteral("Ostrel: call key not sent (%1)").arg(error.message());
        }
        // Only those who got it hold it, and those who are not to get it are done with until the next key;
        // the others are tried again soon.
        _holders.append(delivery.sent);
        _holders.append(delivery.withheld);
        sentToSomeone = !delivery.sent.isEmpty();
        // A failed send leaves `delivery` empty, so everyone counts as unreached. With 3
        // recipients, 1 sent and 1 withheld, 2 < 3 starts the retry, which finds the third missing
        // from `_holders`.
        if (delivery.sent.size() + delivery.withheld.size() < plan.recipients.size() && !_stopped) {
            _retry.start(kRetryUnsent, [this] { onMembersChanged(_latest).detach(); });
        }
    }
    if (!plan.rotate) co_return;
    // Until the wait ends, a previous key stays in use, which gives the recipients time to install
    // the new one. If nobody got it, there is no one to wait for.
    if (sentToSomeone) co_await _clock.sleep(kUseNewKeyAfter);
    if (_stopped || _index != index) co_return;
    _install(ownIdentity(), key, index);
}

void CallKeyManager::receive(const matrix::UserId& sender, const QString& device, const Json& content) {
    if (_stopped) return;
    auto key = parseKeyContent(content, _room, sender, device);
    if (!key || key->identity == ownIdentity()) return;
    if (!isMember(key->identity)) {
        // Drops the oldest: the 65th waiting key pushes out the first.
        if (_waiting.size() >= kMostWaitingKeys) _waiting.removeFirst();
        _waiting.append(std::move(*key));
        return;
    }
    installOthers(*key);
}

void CallKeyManager::installOthers(const ReceivedKey& key) {
    // A throwing install must not keep `installWaitingKeys` from reaching the remaining keys.
    try {
        _install(key.identity, key.key, key.index);
    } catch (const std::exception&) {
        qWarning().noquote() << QStringLiteral("Ostrel: call key not applied (%1)")
                                    .arg(errorMessage(std::current_exception()));
    }
}

void CallKeyManager::installWaitingKeys() {
    QList<ReceivedKey> still;
    for (ReceivedKey& key : _waiting) {
        if (isMember(key.identity)) {
            installOthers(key);
        } else {
            still.append(std::move(key));
        }
    }
    _waiting = std::move(still);
}

bool CallKeyManager::isMember(const QString& identity) const {
    return std::ranges::any_of(_latest,
                               [&](const CallMember& member) { return member.identity() == identity; });
}

}  // namespace ostrel::call
