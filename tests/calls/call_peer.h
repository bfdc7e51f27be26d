#pragma once

#include <QCoreApplication>

#include "features/call/keys/call_keys.h"
#include "features/call/media/helper_call_media.h"
#include "features/call/rtc/focus.h"
#include "support/call_rig.h"
#include "support/peer.h"

namespace ostrel::test {

/// The other side of a call: an independent Matrix client for membership and keys, and the media library
/// alone for the media.
struct CallPeer {
    CallPeer(const RawUser& user, CallRig& rig, const QString& room);

    QString identity() const { return user.id + u':' + peer.deviceId(); }

    /// Publishes the membership and connects the media with its camera on; returns the membership's event id.
    QString joinCall(const call::LivekitFocus& focus);
    /// Withdraws the membership and leaves the media room.
    void leaveCall();
    /// Sends the own key to a device of the call.
    void sendKey(const QString& toUser, const QString& toDevice);
    /// Installs the first key that arrived from the call.
    void takeKey();

    RawUser user;
    Peer peer;
    CallRig& rig;
    QString room;
    QByteArray key = call::generateMediaKey();
    call::HelperCallMedia media{{.program = QCoreApplication::applicationDirPath() + "/ostrel-call-peer"}};
};

/// Whether `media` hears `identity` at about `hz`, and sees its video.
bool hears(call::HelperCallMedia& media, const QString& identity, int hz);

}  // namespace ostrel::test
