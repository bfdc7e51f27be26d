/*
 * Plays the remote participant of a call against real services: it publishes membership as room
 * state, exchanges keys through to-device messages and connects its own media. One key with index
 * 0 is used for the whole stay, both in the media and in what is sent to others. The room is
 * joined on construction; after that `joinCall` brings up the media, and `takeKey` needs a key
 * that has been sent to this device.
 */
#include "calls/call_peer.h"

#include <gtest/gtest.h>

#include "features/call/rtc/call_events.h"
#include "features/call/rtc/call_member.h"
#include "support/await.h"

namespace ostrel::test {

using namespace call;

CallPeer::CallPeer(const RawUser& user, CallRig& rig, const QString& room)
    : user(user), peer(user), rig(rig), room(room) {
    peer.join(room);
}

QString CallPeer::joinCall(const LivekitFocus& focus) {
    const auto userId = matrix::UserId(user.id);
    const Json content = buildMembershipContent(std::nullopt, peer.deviceId(), kMembershipExpiryMs, focus,
                                                matrix::RoomId(room), userId, true);
    // The state key must be built in the same way as in `leaveCall`, or leaving would write a
    // second state event and the membership would stay.
    const QString membership = user.setState(room, QString::fromLatin1(kCallMemberType), content,
                                             membershipStateKey(userId, peer.deviceId(), std::nullopt));
    // The peer has a device of its own, and the credentials must be asked for in its name, so that
    // the media identity agrees with the membership and the key messages.
    RawUser asPeer = user;
    asPeer.deviceId = peer.deviceId();
    const Json credentials = rig.credentials(asPeer, room);
    // Set before connecting, so the key is in place when the camera starts sending.
    media.setParticipantKey(identity(), key, 0);
    await(media.connect(true, {.cameraOn = true}, credentials["jwt"].toString(),
                        QUrl(credentials["url"].toString())));
    return membership;
}

void CallPeer::leaveCall() {
    user.setState(room, QString::fromLatin1(kCallMemberType), Json::object(),
                  membershipStateKey(matrix::UserId(user.id), peer.deviceId(), std::nullopt));
    await(media.disconnect());
}

// Index 0 matches the index under which `joinCall` installed the key; with another, the receiver
// would look for the key in the wrong slot.
void CallPeer::sendKey(const QString& toUser, const QString& toDevice) {
    const Json content = buildKeyContent(peer.deviceId(), 0, key, matrix::RoomId(room),
                                         matrix::UserId(user.id), QDateTime::currentMSecsSinceEpoch());
    peer.call("sendToDevice",
              Json::object(
                  {{"user", toUser}, {"device", toDevice}, {"type", kCallKeysType}, {"content", content}}));
}

void CallPeer::takeKey() {
    const Json event = peer.call("readToDevice", Json::object({{"type", kCallKeysType}}));
    const auto received =
        parseKeyContent(event["content"], matrix::RoomId(room), matrix::UserId(event["sender"].toString()),
                        event["content"]["member"]["claimed_device_id"].toString());
    // On failure this returns from `takeKey` before the empty result is used, but the calling test
    // goes on unless it checks for fatal failures.
    ASSERT_TRUE(received);
    media.setParticipantKey(received->identity, received->key, received->index);
}

// Takes a single reading, so a caller that asks too early gets false and has to ask again. The
// tone may be off by less than 20 Hz: for 440, the values 421 to 459 pass.
bool hears(HelperCallMedia& media, const QString& identity, int hz) {
    const Json from = await(media.reception())[identity];
    return from["loudFrames"].toInt() > 100 && std::abs(from["hz"].toInt() - hz) < 20 &&
           from["videoFrames"].toInt() > 10;
}

}  // namespace ostrel::test
