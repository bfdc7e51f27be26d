#pragma once

#include "matrix/crypto/formats/olm.h"
#include "matrix/crypto/user_keys.h"
#include "support/homeserver.h"

namespace ostrel::test {

/// A device worked by hand, which says whatever a test wants it to: the accomplice of a hostile server.
class ForgedDevice {
public:
    using Change = std::function<void(Json&)>;

    /// It has keys, but nobody knows them yet.
    explicit ForgedDevice(RawUser session) : user(std::move(session)) {}

    const RawUser user;

    /// The self-signed "device_keys" object, under the session's device id or another.
    Json deviceKeys(const QString& deviceId = {}) const;
    /// Signed one-time keys that have not been handed out before, by key id.
    Json oneTimeKeys(int count);
    void publish();

    /// Sends an event through Olm; `change` may tamper with the payload around it.
    void send(const matrix::DeviceKeys& to, const QString& type, const Json& content,
              const Change& change = {});
    /// The to-device events that have come for this device so far, Olm payloads in place of their envelopes.
    QList<Json> received();

private:
    void sign(Json& object, const QString& deviceId) const;

    matrix::olm::Account _account = matrix::olm::Account::create();
    std::map<QString, matrix::olm::Session> _sessions;
    QList<Json> _received;
    QString _since;
};

/// A Megolm session worked by hand.
class ForgedRoomKey {
public:
    explicit ForgedRoomKey(QString room) : _room(std::move(room)) {}

    QString id() const { return _session.id(); }
    /// The contents of an "m.room_key" and an "m.forwarded_room_key" that open all its messages.
    Json roomKey() const;
    Json forwarded() const;
    /// The content of an "m.room.encrypted".
    Json encrypt(const QString& type, const Json& content);
    Json encryptText(const QString& body);

private:
    QString _room;
    matrix::olm::OutboundGroupSession _session = matrix::olm::OutboundGroupSession::create();
    QString _firstKey = _session.sessionKey();
};

}  // namespace ostrel::test
