/*
 * Wires the remote-control session into the application and supplies the call screen with its
 * views. installRemoteControl() fetches the session controller, which brings its account, injector
 * factory and call link with it, and puts RemoteControlCallViews in place of the call views'
 * provider value. From then on the banner, the prompt and each shared screen's tile work on that
 * one session.
 */
#include "features/call/remote_control/remote_control_providers.h"

#include "core/lock/lock_state.h"
#include "core/matrix/accounts.h"
#include "core/notifications/notification_service.h"
#include "core/notifications/remote_control_notice.h"
#include "core/overlays/overlays.h"
#include "features/call/controller/call_controller.h"
#include "features/call/prefs/call_prefs.h"
#include "features/call/remote_control/call_rc_account.h"
#include "features/call/remote_control/rc_call_link.h"
#include "features/call/remote_control/remote_control_prompt.h"
#include "features/call/remote_control/remote_control_surface.h"
#include "features/call/ui/call_remote_control.h"
#include "platform/main_window.h"
#include "views/call/remote_control.h"

namespace ostrel::call {
namespace {

/// Remote control on the call screen's shared screens and in the call overlay.
class RemoteControlCallViews final : public CallRemoteControl {
public:
    RemoteControlCallViews(RemoteControlController& control, CallController& calls, MainWindow& window,
                           Overlays& overlays, Clock& clock)
        : _window(window), _views(control, calls, overlays, clock) {}

    OverlayViews overlayViews() override {
        // Banner and prompt share one controller, so they show the same arming and confirming
        // state. With one each, the title would be handled twice and a closing message shown
        // twice.
        auto prompt = std::make_shared<RemoteControlPromptController>(_views.control, _views.calls, _window,
                                                                      _views.overlays, _views.clock);
        return {.banner = View(views::call::remote_control::RemoteControlBanner, prompt),
                .prompt = View(views::call::remote_control::RemoteControlPrompt, prompt)};
    }

    // Makes a new tile for each call. The tile refers to this object's _views through a QPointer,
    // which turns null when _views is destroyed.
    View sharedScreen(const QString& identity) override {
        auto tile = std::make_shared<RemoteControlTile>();
        tile->setViews(&_views);
        tile->setIdentity(identity);
        return View(views::call::remote_control::RemoteControlSurface, std::move(tile));
    }

private:
    MainWindow& _window;
    RemoteControlViews _views;
};

}  // namespace

const Provider<RcInjectors> injectorFactoryProvider([](ProviderScope&) {
    return std::make_unique<RcInjectors>();
});

const Provider<RcAccount> rcAccountProvider([](ProviderScope& scope) {
    return std::make_unique<CallRcAccount>(scope.get(accountsProvider), scope.get(callControllerProvider));
});

const Provider<RemoteControlController> remoteControlProvider([](ProviderScope& scope) {
    CallPrefsController& prefs = scope.get(callPrefsProvider);
    // The last argument reads the preference when it is called, not once at construction, so a
    // changed setting takes effect without a new controller. It holds prefs by reference, so prefs
    // must outlive the controller.
    auto control = std::make_unique<RemoteControlController>(
        scope.get(clockProvider), scope.get(rcAccountProvider), scope.get(injectorFactoryProvider).make,
        [&prefs] { return prefs.prefs().remoteControl; });
    // No pointer to the link is kept here; the controller, passed last as its parent, owns it.
    // Returning the unique_ptr moves the ownership and not the object, so the link's reference to
    // the controller stays valid.
    new RcCallLink(*control, scope.get(callControllerProvider), scope.get(lockStateProvider),
                   scope.get(notificationServiceProvider), scope.get(remoteControlNoticeProvider),
                   control.get());
    return control;
});

void installRemoteControl(ProviderScope& scope) {
    // The arguments are evaluated here, so the session controller and its link exist from this
    // call on and do not wait for a view to ask for them.
    scope.override(callRemoteControlProvider,
                   std::make_shared<RemoteControlCallViews>(
                       scope.get(remoteControlProvider), scope.get(callControllerProvider),
                       scope.get(mainWindowProvider), scope.get(overlaysProvider), scope.get(clockProvider)));
}

}  // namespace ostrel::call
