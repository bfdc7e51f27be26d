#pragma once

#include <memory>

#include <QProcess>

#include "base/clock.h"
#include "features/call/media/helper_call_media.h"
#include "features/call/remote_control/olm_rc_account.h"
#include "features/call/remote_control/remote_control_controller.h"
#include "support/call_rig.h"
#include "support/crypto_device.h"

// An opaque handle of Xlib, kept out of the header so that its macros stay out of Qt's way.
struct _XDisplay;

namespace ostrel::test {

/// Remote control over everything real: an X server of its own, the call rig's homeserver and media server,
/// this process as the controller with its own device and ostrel-media, and ostrel-remote-peer, a second
/// Ostrel process without a window, as the sharer of the X server's screen. Both sides are in the media room
/// when it is made.
class RemoteRig {
public:
    RemoteRig();
    ~RemoteRig();

    call::RemoteControlController& controller() { return *_controller; }
    /// The peer's call identity.
    const QString& sharer() const { return _sharer; }
    /// The test's own client of the X server.
    _XDisplay* display() const { return _display; }

    void tell(const Json& command);
    /// Waits for a line of the peer for which `wanted` holds, among those not yet taken; throws when none
    /// comes.
    Json take(const std::function<bool(JsonView)>& wanted);
    /// Asks the peer for control and lets it allow; returns once this side controls.
    void grant();
    /// Called with each line of the peer as it arrives.
    std::function<void(const Json&)> onLine;

private:
    void startDesktop();
    void read();

    QProcess _desktop;
    QByteArray _previousDisplay;
    _XDisplay* _display = nullptr;
    CallRig _rig;
    CryptoDevice _device;
    SystemClock _clock;
    std::unique_ptr<call::OlmRcAccount> _account;
    std::unique_ptr<call::HelperCallMedia> _media;
    std::unique_ptr<call::MediaRcChannel> _channel;
    std::unique_ptr<call::RemoteControlController> _controller;
    QProcess _peer;
    QByteArray _pending;
    QList<Json> _lines;
    QString _sharer;
};

}  // namespace ostrel::test
