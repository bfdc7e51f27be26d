/*
 * Brings up what has to run from the start, whatever page is open: ports, shell layers, services
 * for accounts and settings, and the connections between them. Many services are only asked for
 * with scope.get() and the result dropped; asking is what makes them exist. wireFeatures() sets
 * the order, with the ports in place before the layers and services that may look them up.
 */
#include "app/wiring.h"

#include "app/feature_ports.h"
#include "core/analyse/analyse_router_bruecke.h"
#include "core/analyse/nutzer_analyse.h"
#include "core/matrix/accounts.h"
#include "core/matrix/active_client.h"
#include "core/matrix/catch_up.h"
#include "core/matrix/device_tracking.h"
#include "core/matrix/sync_health.h"
#include "core/notifications/notification_service.h"
#include "core/overlays/overlays.h"
#include "core/prefs/chat_prefs.h"
#include "core/prefs/mute_ticker.h"
#include "core/prefs/sync/settings_sync.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/shell/shell_layers.h"
#include "features/auth/account_notices.h"
#include "features/auth/uia_listener.h"
#include "features/call/call_providers.h"
#include "features/call/ring/call_ring_watcher.h"
#include "features/call/ui/call_views.h"
#include "features/chat/media/attachment_files.h"
#include "features/chat/scheduling/scheduled_dispatch.h"
#include "features/connect/entry/bridge_intent_listener.h"
#include "features/feedback/feedback_views.h"
#include "features/rooms/cards/bridge_arrival.h"
#include "features/settings/security/verification/verification_listener.h"
#include "features/transcription/transcript_sharing.h"
#include "matrix/client.h"
#include "matrix/sync/sync_loop.h"
#include "platform/main_window.h"
#include "views/core.h"

namespace ostrel {
namespace {

/// The layers of the frame around the pages that exist from the start. The history buttons, which need the
/// window, come with it.
void addShellLayers(ProviderScope& scope) {
    // The layers come after what they use, and go before it.
    AccountsController& accounts = scope.get(accountsProvider);
    ActiveClient& active = scope.get(clientProvider);
    Overlays& overlays = scope.get(overlaysProvider);
    Router& router = scope.get(routerProvider);
    NutzerAnalyse& log = scope.get(nutzerAnalyseProvider);
    ShellLayers& layers = scope.get(shellLayersProvider);
    layers.add(ShellPlace::lockGate, View(views::core::LockGate));
    // Nothing else in this function holds the listener: its shared pointer goes straight to the
    // layers.
    layers.add(ShellPlace::interactiveAuthentication, std::make_shared<UiaListener>(accounts, overlays));
    layers.add(ShellPlace::verification, std::make_shared<VerificationListener>(active, overlays));
    layers.add(ShellPlace::routeReporter, std::make_shared<AnalyseRouterBruecke>(router, log));
    layers.add(ShellPlace::callRingWatcher, call::makeCallRingWatcher(scope));
    layers.add(ShellPlace::callOverlay, call::callOverlayLayer(scope));
    layers.add(ShellPlace::lockedRingPanel, call::lockedRingPanelLayer(scope));
}

// Opens the room of a clicked notification under the account that it came to. target is taken by
// value because the coroutine can outlive the signal whose argument it was; a reference could
// dangle after the co_await. The other parameters must live until it ends.
Task<> openNotified(NotificationTarget target, AccountsController& accounts, Router& router,
                    MainWindow& window) {
    const matrix::Client* client = accounts.state().find(target.account);
    // The account may be gone or signed out since the notification appeared; then not even the
    // window moves.
    if (!client || !client->isLoggedIn()) co_return;
    window.bringToFront();
    // Has to come before select(), which changes activeName. Going to the rooms first keeps the
    // old account's room from staying open during the switch.
    if (accounts.state().activeName != target.account) router.go(kRoomsLocation);
    co_await accounts.select(target.account);
    // Only now, since the room belongs to the target account.
    router.go(roomLocation(target.room));
}

void wireNotifications(ProviderScope& scope, QObject& context) {
    NotificationService& service = scope.get(notificationServiceProvider);
    AccountsController& accounts = scope.get(accountsProvider);
    accounts.forEachClient(&service, [&service](matrix::Client& client) { service.attach(client); });
    QObject::connect(
        &service, &NotificationService::targetOpened, &context,
        [&scope, &accounts](const NotificationTarget& target) {
            // Router and window are looked up at the click and not while wiring, so this function
            // needs no window yet. The slot can't await, so the task is detached.
            openNotified(target, accounts, scope.get(routerProvider), scope.get(mainWindowProvider)).detach();
        });
}

void sharePresenceAsPreferred(ProviderScope& scope) {
    ChatPrefsController& prefs = scope.get(chatPrefsProvider);
    scope.get(accountsProvider).forEachClient(&prefs, [&prefs](matrix::Client& client) {
        const auto apply = [&] {
            client.sync().setPresence(prefs.prefs().sharePresence ? matrix::PresenceState::online
                                                                  : matrix::PresenceState::offline);
        };
        // With the client as context the connection ends with it, so apply never runs on a
        // destroyed client.
        QObject::connect(&prefs, &ChatPrefsController::changed, &client, apply);
        // The signal reports only later changes; this call gives the client its first value, such
        // as offline when sharePresence is false.
        apply();
    });
}

void wireAccounts(ProviderScope& scope, QObject& context) {
    wireNotifications(scope, context);
    sharePresenceAsPreferred(scope);
    scope.get(catchUpProvider);
    scope.get(isReconnectingProvider);
    scope.get(deviceTrackingProvider);
    // Transcripts from the user's other devices arrive whatever screen is open.
    scope.get(transcriptSharingProvider);
    // The decrypted attachments that an earlier run left go now, and those of an account when it signs out.
    scope.get(attachmentFilesProvider);
    announceStoreFailures(scope.get(accountsProvider), scope.get(overlaysProvider));
    announceLostAccounts(scope.get(accountsProvider), scope.get(overlaysProvider));
}

void wireSettings(ProviderScope& scope) {
    scope.get(muteTimersProvider);
    scope.get(settingsSyncProvider);
}

void wireRoomList(ProviderScope& scope) {
    scope.get(bridgeAutoJoinProvider);
    scope.get(bridgeIntentListenerProvider);
}

void wireComposer(ProviderScope& scope) {
    // Asked for here, so that sending scheduled messages does not wait for a chat to be opened.
    scope.get(scheduledDispatcherProvider);
}

}  // namespace

void wireFeatures(ProviderScope& scope, QObject& context) {
    // The call backend goes in first, so it is there when the call port, the ring watcher and the
    // call overlay are made.
    call::installCallBackend(scope);
    installFeaturePorts(scope);
    installFeedback(scope);
    addShellLayers(scope);
    wireAccounts(scope, context);
    wireSettings(scope);
    wireRoomList(scope);
    wireComposer(scope);
}

}  // namespace ostrel
