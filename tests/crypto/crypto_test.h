#pragma once

#include "matrix/crypto/crypto_session.h"
#include "support/await.h"
#include "support/crypto_device.h"
#include "support/forged_device.h"
#include "support/peer.h"

namespace ostrel::test {

/// Alice, on one of our devices, shares an encrypted room with Bob, who has no device with keys yet.
struct EncryptedRoomTest : testing::Test {
    EncryptedRoomTest() { bob.join(room); }

    /// The id of the Megolm session under which the event went out.
    QString sessionOf(const QString& eventId) const {
        return alice.user.event(room, eventId)["content"]["session_id"].toString();
    }

    CryptoDevice alice{RawUser::create("alice")};
    RawUser bob = RawUser::create("bob");
    QString room = alice.user.createEncryptedRoom({bob.id});
};

inline QList<Json> receivedOfType(ForgedDevice& device, const QString& type) {
    QList<Json> events = device.received();
    events.removeIf([&](const Json& event) { return event["type"].toString() != type; });
    return events;
}

}  // namespace ostrel::test
