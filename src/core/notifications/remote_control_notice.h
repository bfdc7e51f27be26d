#pragma once

#include <QObject>

#include "base/provider.h"

namespace ostrel {

class NotificationService;

/// The notice that stays while a peer controls this device. It names the peer even while content is hidden,
/// and its Stop reaches `NotificationService::remoteControlStopped`.
class RemoteControlNotice : public QObject {
public:
    explicit RemoteControlNotice(NotificationService& service) : _service(service) {}

    void showRemoteControl(const QString& peer);
    void cancelRemoteControl();

private:
    NotificationService& _service;
};

extern const Provider<RemoteControlNotice> remoteControlNoticeProvider;

}  // namespace ostrel
