#pragma once

#include <functional>

#include "base/clock.h"
#include "base/task.h"
#include "features/call/keys/call_keys.h"
#include "features/call/rtc/call_member.h"

namespace ostrel::call {

/// What became of a key that was sent; recipients in neither list could not be reached, and are tried again.
struct KeyDelivery {
    QList<KeyRecipient> sent;
    /// Devices that the room's messages are not encrypted to either, so neither is the call's media.
    QList<KeyRecipient> withheld;
};

/// How call keys travel between devices: Olm-encrypted to-device messages, to and from the devices that the
/// room's own keys go to.
class CallKeyTransport : public QObject {
    Q_OBJECT

public:
    /// Sends `content` to the recipients whose devices are known and trusted as the room's keys would be.
    virtual Task<KeyDelivery> send(QList<KeyRecipient> recipients, Json content) = 0;

signals:
    /// A key message that arrived Olm-encrypted from `device` of `sender`, as the encryption proves, from a
    /// device that the room's keys go to.
    void received(const ostrel::matrix::UserId& sender, const QString& device, const ostrel::Json& content);
};

/// The media keys of the own device in one encrypted call: when to send the current key to newcomers and when
/// to make a new one, the sending, the own key's use a second after it went out, and the keys of others.
class CallKeyManager : public QObject {
    Q_OBJECT

public:
    using InstallKey = std::function<void(const QString& identity, const QByteArray& key, int index)>;

    /// Others get a new key this long before this device encrypts with it.
    static constexpr Duration kUseNewKeyAfter = 1s;
    /// When a key could not be sent to some devices, the next try.
    static constexpr Duration kRetryUnsent = 2s;

    CallKeyManager(matrix::RoomId room, matrix::UserId ownUser, QString ownDevice,
                   CallKeyTransport& transport, InstallKey install, Clock& clock);

    void start();
    /// The latest active members; intermediate lists that arrive while a distribution runs are skipped.
    Task<> onMembersChanged(QList<CallMember> members);
    void stop();

    std::optional<int> keyIndex() const { return _index; }

private:
    Task<> distribute(QList<CallMember> members);
    void receive(const matrix::UserId& sender, const QString& device, const Json& content);
    void installWaitingKeys();
    /// Installs another device's key; a failure is written to the console.
    void installOthers(const ReceivedKey& key);
    bool isMember(const QString& identity) const;
    QString ownIdentity() const { return livekitIdentity(_ownUser, _ownDevice); }

    matrix::RoomId _room;
    matrix::UserId _ownUser;
    QString _ownDevice;
    CallKeyTransport& _transport;
    InstallKey _install;
    Clock& _clock;
    QMetaObject::Connection _subscription;
    std::optional<QByteArray> _key;
    std::optional<int> _index;
    Duration _rotatedAt{};
    QList<KeyRecipient> _holders;
    QList<CallMember> _latest;
    bool _busy = false;
    bool _stopped = false;
    /// Keys from devices that are not (yet) members of the call, installed once they are.
    QList<ReceivedKey> _waiting;
    Timer _retry{_clock};
};

}  // namespace ostrel::call
