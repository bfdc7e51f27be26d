/*
 * Posts and withdraws the notice about remote control through the notification service. Both
 * methods compute the same id, so no state has to be kept between them.
 */
#include "core/notifications/remote_control_notice.h"

#include "core/notifications/notice_strings.h"
#include "core/notifications/notification_actions.h"
#include "core/notifications/notification_ids.h"
#include "core/notifications/notification_service.h"
#include "platform/notification_backend.h"

namespace ostrel {
namespace {

// Fixed texts give a fixed id, so there is at most one such notice, whoever the peer is.
int remoteControlId() {
    return notificationId("ostrel", "remote-control");
}

}  // namespace

void RemoteControlNotice::showRemoteControl(const QString& peer) {
    const NoticeStrings texts;
    const NotificationButton stop{texts.stop(), notification_action::kRemoteControlStop, true};
    // `post` does nothing before initialization and `guard` logs a failure, so the caller neither
    // waits nor gets a result.
    _service.guard(_service.post({.id = remoteControlId(),
                                  .title = texts.remoteControlTitle(peer),
                                  .body = texts.remoteControlBody(),
                                  .isSilent = true,
                                  .isLong = true,
                                  .buttons = {stop}}));
}

void RemoteControlNotice::cancelRemoteControl() {
    _service.withdraw(remoteControlId());
}

const Provider<RemoteControlNotice> remoteControlNoticeProvider([](ProviderScope& scope) {
    return std::make_unique<RemoteControlNotice>(scope.get(notificationServiceProvider));
});

}  // namespace ostrel
