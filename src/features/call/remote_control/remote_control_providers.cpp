#include "features/call/remote_control/remote_control_providers.h"

#include "core/lock/lock_state.h"
#include "core/matrix/accounts.h"
#include "core/notifications/notification_service.h"
#include "core/notifications/remote_control_notice.h"
#include "features/call/call_providers.h"
#include "features/call/prefs/call_prefs.h"
#include "features/call/remote_control/call_rc_account.h"
#include "features/call/remote_control/rc_call_link.h"

namespace ostrel::call {

const Provider<RcInjectors> injectorFactoryProvider([](ProviderScope&) {
    return std::make_unique<RcInjectors>();
});

const Provider<RcAccount> rcAccountProvider([](ProviderScope& scope) {
    return std::make_unique<CallRcAccount>(scope.get(accountsProvider), scope.get(callControllerProvider));
});

const Provider<RemoteControlController> remoteControlProvider([](ProviderScope& scope) {
    CallPrefsController& prefs = scope.get(callPrefsProvider);
    auto control = std::make_unique<RemoteControlController>(
        scope.get(clockProvider), scope.get(rcAccountProvider), scope.get(injectorFactoryProvider).make,
        [&prefs] { return prefs.prefs().remoteControl; });
    new RcCallLink(*control, scope.get(callControllerProvider), scope.get(lockStateProvider),
                   scope.get(notificationServiceProvider), scope.get(remoteControlNoticeProvider),
                   control.get());
    return control;
});

void installRemoteControl(ProviderScope& scope) {
    scope.get(remoteControlProvider);
}

RemoteControlController* installedRemoteControl(ProviderScope& scope) {
    return scope.has(remoteControlProvider) ? &scope.get(remoteControlProvider) : nullptr;
}

}  // namespace ostrel::call
