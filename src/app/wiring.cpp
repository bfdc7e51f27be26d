#include "app/wiring.h"

#include "app/media_picker.h"
#include "core/analyse/nutzer_analyse.h"
#include "core/matrix/accounts.h"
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
#include "features/auth/account_notices.h"
#include "features/auth/auth_views.h"
#include "features/auth/uia_listener.h"
#include "features/chat/actions/message_actions.h"
#include "features/chat/composer/composer_views.h"
#include "features/chat/scheduling/scheduled_dispatch.h"
#include "features/chat/scheduling/scheduled_messages.h"
#include "features/rooms/cards/bridge_arrival.h"
#include "features/rooms/room_list_seams.h"
#include "features/settings/security/verification/verification_listener.h"
#include "features/settings/settings_slots.h"
#include "matrix/client.h"
#include "matrix/sync/sync_loop.h"
#include "platform/main_window.h"

namespace ostrel {
namespace {

void reportRoutes(ProviderScope& scope, QObject& context) {
    Router& router = scope.get(routerProvider);
    QObject::connect(&router, &Router::changed, &context, [&router, &log = scope.get(nutzerAnalyseProvider)] {
        if (!router.location().isEmpty()) log.meldeRoute(router.currentRoutePath());
    });
}

Task<> openNotified(NotificationTarget target, AccountsController& accounts, Router& router,
                    MainWindow& window) {
    const matrix::Client* client = accounts.state().find(target.account);
    if (!client || !client->isLoggedIn()) co_return;
    window.bringToFront();
    if (accounts.state().activeName != target.account) router.go(kRoomsLocation);
    co_await accounts.select(target.account);
    router.go(roomLocation(target.room));
}

void wireNotifications(ProviderScope& scope) {
    NotificationService& service = scope.get(notificationServiceProvider);
    AccountsController& accounts = scope.get(accountsProvider);
    accounts.forEachClient(&service, [&service](matrix::Client& client) { service.attach(client); });
    service.onOpenTarget = [&](const NotificationTarget& target) {
        openNotified(target, accounts, scope.get(routerProvider), scope.get(mainWindowProvider)).detach();
    };
}

void sharePresenceAsPreferred(ProviderScope& scope) {
    ChatPrefsController& prefs = scope.get(chatPrefsProvider);
    scope.get(accountsProvider).forEachClient(&prefs, [&prefs](matrix::Client& client) {
        const auto apply = [&] {
            client.sync().setPresence(prefs.prefs().sharePresence ? matrix::PresenceState::online
                                                                  : matrix::PresenceState::offline);
        };
        QObject::connect(&prefs, &ChatPrefsController::changed, &client, apply);
        apply();
    });
}

void wireAccounts(ProviderScope& scope) {
    wireNotifications(scope);
    sharePresenceAsPreferred(scope);
    scope.get(catchUpProvider);
    scope.get(isReconnectingProvider);
    scope.get(deviceTrackingProvider);
    scope.get(uiaListenerProvider);
    scope.get(verificationListenerProvider);
    announceStoreFailures(scope.get(accountsProvider), scope.get(overlaysProvider));
    announceLostAccounts(scope.get(accountsProvider), scope.get(overlaysProvider));
}

void wireSettings(ProviderScope& scope) {
    scope.get(muteTimersProvider);
    scope.get(settingsSyncProvider);
}

void wireRoomList(ProviderScope& scope) {
    scope.get(roomListSeamsProvider).showAccountSwitcher = [&scope] { showAccountSwitcher(scope).detach(); };
    scope.get(bridgeAutoJoinProvider);
}

void wireComposer(ProviderScope& scope, QObject& context) {
    SettingsSlots& settings = scope.get(settingsSlotsProvider);
    settings.pickEmoji = [&scope] { return showEmojiSheet(scope); };
    scope.get(messageActionSlotsProvider).pickEmoji = settings.pickEmoji;

    ScheduledMessagesController& scheduled = scope.get(scheduledMessagesProvider);
    scope.get(scheduledDispatcherProvider);
    settings.showScheduledMessages = [&scope] { showAllScheduledMessages(scope); };
    const auto count = [&] {
        settings.scheduledMessageCount.set(static_cast<int>(scheduled.messages().size()));
    };
    QObject::connect(&scheduled, &ScheduledMessagesController::changed, &context, count);
    count();
}

}  // namespace

void wireFeatures(ProviderScope& scope, QObject& context) {
    reportRoutes(scope, context);
    wireAccounts(scope);
    wireSettings(scope);
    wireRoomList(scope);
    wireComposer(scope, context);
    wireStickers(scope);
}

}  // namespace ostrel
