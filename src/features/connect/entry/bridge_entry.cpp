/*
 * Decides what happens when the user asks to connect a network, and builds the route, preference
 * key and texts that go with it. startBridgeConnect reads the network's status and takes one of
 * three ways: offering an account on the operator's server, switching to another account, or
 * pushing the connect screen, with a consent dialog first where the network is unofficial. An
 * account made through the sheet counts as consent, so its sign-up callback writes the same
 * preference key that confirmUnofficialNetwork looks up. Where the connect screen cannot open yet,
 * the chosen network is left in the intent controller to be picked up after sign-in.
 */
#include "features/connect/entry/bridge_entry.h"

#include "core/bridges/bridge_directory.h"
#include "core/matrix/accounts.h"
#include "core/matrix/active_client.h"
#include "core/matrix/generated_password_store.h"
#include "core/overlays/overlays.h"
#include "core/router/router.h"
#include "features/auth/auth_views.h"
#include "features/auth/login_controller.h"
#include "features/connect/connect_strings.h"
#include "features/connect/entry/bridge_intent.h"
#include "features/connect/instant/instant_account.h"
#include "features/connect/instant/instant_account_offer.h"
#include "matrix/client.h"
#include "platform/launcher.h"
#include "platform/preference_store.h"
#include "views/connect.h"

namespace ostrel {
namespace {

// An already finished task, for the sign-up callback, which must return one but has nothing to
// wait for.
Task<> done() {
    co_return;
}

}  // namespace

// The operator's name, address and page URLs are copied into the entry when it is built. The other
// services are held by reference, so they have to outlive it.
const Provider<BridgeEntry> bridgeEntryProvider([](ProviderScope& scope) {
    return std::make_unique<BridgeEntry>(
        BridgeEntry::Services{.active = scope.get(clientProvider),
                              .accounts = scope.get(accountsProvider),
                              .directory = scope.get(bridgeDirectoryProvider),
                              .statuses = scope.get(bridgeStatusProvider),
                              .preferences = scope.get(sharedPreferencesProvider),
                              .router = scope.get(routerProvider),
                              .overlays = scope.get(overlaysProvider),
                              .clock = scope.get(clockProvider),
                              .passwords = scope.get(generatedPasswordStoreProvider),
                              .intent = scope.get(bridgeIntentProvider),
                              .loginPreset = scope.get(loginPresetProvider),
                              .launcher = scope.get(launcherProvider),
                              .operatorServer = scope.get(operatorServerProvider).name,
                              .operatorAddress = scope.get(operatorServerProvider).address,
                              .termsPageUrl = scope.get(operatorSettingsProvider).termsPageUrl,
                              .privacyPageUrl = scope.get(operatorSettingsProvider).privacyPageUrl});
});

QString connectRoute(BridgeNetwork network, bool start) {
    // With an id of x this gives /settings/bridges/x, and /settings/bridges/x?start=1 when the
    // login is to begin at once.
    return "/settings/bridges/" + infoOf(network).id + (start ? QStringLiteral("?start=1") : QString());
}

QString bridgeAckKey(const QString& accountName, BridgeNetwork network) {
    return "ostrel.bridges.ack." + accountName + '.' + infoOf(network).id;
}

// An absent status, or one not named here, falls through to the inviting line, so a tile has text
// even before its bridge has answered.
QString bridgeStatusLine(Strings strings, BridgeNetwork network, std::optional<BridgeStatus> status) {
    const ConnectStrings texts(strings);
    const QString& label = infoOf(network).label;
    if (status == BridgeStatus::connected) return texts.connectedLine(label);
    if (status == BridgeStatus::needsOstrelAccount || status == BridgeStatus::switchToOstrel)
        return texts.throughOstrel();
    return texts.bringChats(label);
}

QString bridgeDisclosure(Strings strings, BridgeNetwork network, const QString& host) {
    const ConnectStrings texts(strings);
    // There is no default case, so that the compiler can warn when a network is added without a
    // disclosure of its own.
    switch (network) {
        case BridgeNetwork::telegram: return texts.disclosureTelegram(host);
        case BridgeNetwork::signal: return texts.disclosureSignal(host);
        case BridgeNetwork::whatsapp: return texts.disclosureWhatsApp(host);
    }
    Q_UNREACHABLE();
}

// An absent status counts as offered, so a tap is not refused merely because the bridge has not
// answered. A network that needs the operator's account is offered with a server name set and
// refused when that name is empty.
bool offersConnect(std::optional<BridgeStatus> status, const QString& operatorServer) {
    if (status == BridgeStatus::notOffered) return false;
    return status != BridgeStatus::needsOstrelAccount || !operatorServer.isEmpty();
}

Task<> BridgeEntry::startBridgeConnect(BridgeNetwork network, const QObject* view) {
    // The view can be destroyed while this coroutine is suspended. The QPointer turns null then,
    // where the plain pointer would dangle.
    const QPointer<const QObject> shown(view);
    const std::optional<BridgeStatus> status = _services.statuses.status(network);
    if (!offersConnect(status, _services.operatorServer)) co_return;
    if (status == BridgeStatus::needsOstrelAccount) {
        co_await startWithInstantAccount(network, false);
        co_return;
    }
    if (status == BridgeStatus::switchToOstrel) {
        // The status may have been worked out earlier, so the account is looked up again here, and
        // without one the tap has no effect. The selection is awaited before the push, so that the
        // connect screen opens under the account just chosen.
        matrix::Client* other =
            otherOstrelAccount(_services.accounts, _services.active.client(), _services.operatorServer);
        if (!other) co_return;
        co_await _services.accounts.select(other->name());
        _services.router.push(connectRoute(network));
        co_return;
    }
    // The directory has to be loaded first because the dialog names the server that runs the
    // bridge. The view is tested before the dialog is shown, so a page closed during the loading
    // raises no question.
    if (infoOf(network).unofficial) {
        const BridgeDirectory directory = co_await _services.directory.loaded();
        if (!shown || !co_await confirmUnofficialNetwork(network, directory.server)) co_return;
    }
    _services.router.push(connectRoute(network));
}

Task<bool> BridgeEntry::confirmUnofficialNetwork(BridgeNetwork network, QString host) {
    // The key is fixed before the dialog opens. If the active account changes while the dialog is
    // up, the consent still belongs to the account that was asked.
    const QString key = bridgeAckKey(_services.active.client().name(), network);
    // The presence of a value is what counts; the stored time is not examined.
    if (_services.preferences.getString(key)) co_return true;

    const BridgeNetworkInfo& info = infoOf(network);
    // The network info and host are captured by value, so the closure does not depend on this
    // coroutine's locals.
    const bool confirmed = co_await _services.overlays.showConfirmDialog([info, host](Strings strings) {
        const ConnectStrings texts(strings);
        return ConfirmOptions{.title = info.externalOnly ? texts.externalConsentTitle(info.label)
                                                         : texts.consentTitle(info.label),
                              .message = info.externalOnly ? texts.externalConsentMessage(info.label, host)
                                                           : texts.consentMessage(info.label, host),
                              .confirmLabel = texts.continueLabel()};
    });
    // A refusal is not stored, so the next attempt asks again.
    if (!confirmed) co_return false;
    _services.preferences.setString(key, _services.clock.now().toString(Qt::ISODate));
    co_return true;
}

Task<bool> BridgeEntry::startWithInstantAccount(BridgeNetwork network, bool firstRun) {
    const InstantAccountSettings settings{.operatorServer = _services.operatorServer,
                                          .address = _services.operatorAddress,
                                          .termsPageUrl = _services.termsPageUrl};
    // Works with the client it is handed, not the active one, so the consent is filed under the
    // name of the new account.
    const auto afterSignUp = [this, network, firstRun](matrix::Client& client) {
        // The sheet showed what the bridge does, and the terms were accepted: no need to ask again.
        _services.preferences.setString(bridgeAckKey(client.name(), network),
                                        _services.clock.now().toString(Qt::ISODate));
        // On the first run no route is pushed below. The stored network is what leads to the
        // connect screen once the user is signed in.
        if (firstRun) _services.intent.setNetwork(network);
        return done();
    };
    const auto open = [this](const QString& url) { (void)_services.launcher.openUrl(QUrl(url)); };
    // Ownership is shared between the view and this coroutine, because the choice is read after
    // the sheet has been awaited.
    const auto sheet = std::make_shared<InstantAccountOffer>(
        network, firstRun,
        [network, server = _services.operatorServer](Strings strings) {
            return bridgeDisclosure(strings, network, server);
        },
        InstantAccountOffer::Actions{.create =
                                         [this, settings, afterSignUp] {
                                             return createInstantOstrelAccount(_services.accounts,
                                                                               _services.passwords, settings,
                                                                               afterSignUp);
                                         },
                                     .openTerms = [=, this] { open(_services.termsPageUrl); },
                                     .openPrivacy = [=, this] { open(_services.privacyPageUrl); }});
    co_await _services.overlays.showOstrelSheet(View(views::connect::OstrelAccountSheet, sheet),
                                                [label = infoOf(network).label](Strings strings) {
                                                    return ConnectStrings(strings).needsOstrelAccount(label);
                                                });

    // The account exists and the consent is recorded, so the connect screen is opened with start
    // set and the login begins without another tap. The result is false because the user does not
    // need to register by hand.
    if (sheet->choice() == InstantAccountOffer::Choice::created) {
        if (!firstRun) _services.router.push(connectRoute(network, true));
        co_return false;
    }
    // Closing the sheet without choosing changes nothing: no intent is stored and the user stays
    // where they were.
    if (sheet->choice() != InstantAccountOffer::Choice::manual) co_return false;
    // Registering by hand takes the user through other screens, so the network is remembered for
    // both kinds of run.
    _services.intent.setNetwork(network);
    if (!firstRun) {
        const QUrl& address = _services.operatorAddress;
        // The preset must be in place before the login screen opens, since that screen takes it
        // once. An explicit address wins over the server name: with both set the address is used,
        // with the address empty the name.
        _services.loginPreset.set(address.isEmpty() ? _services.operatorServer : address.toString());
        co_await _services.accounts.add();
        _services.router.go("/login");
    }
    co_return true;
}

}  // namespace ostrel
