/*
 * Remembers which network to connect after sign-in, in memory for observers and in the preferences
 * for the next start. Also registers the holder of the login preset, which is kept in memory only.
 */
#include "features/connect/entry/bridge_intent.h"

#include "platform/preference_store.h"

namespace ostrel {
namespace {

const QString kIntentKey = "ostrel.bridges.connectAfterSignUp";
/// The older form of the wish, for WhatsApp alone.
const QString kOldIntentKey = "ostrel.whatsapp.connectAfterSignUp";

// The old flag is looked at first, so a true value there wins over whatever the newer key holds.
std::optional<BridgeNetwork> storedIntent(const PreferenceStore& preferences) {
    if (preferences.getBool(kOldIntentKey).value_or(false)) return BridgeNetwork::whatsapp;
    return bridgeNetworkById(preferences.getString(kIntentKey).value_or(QString()));
}

}  // namespace

const Provider<BridgeIntentController> bridgeIntentProvider([](ProviderScope& scope) {
    return std::make_unique<BridgeIntentController>(scope.get(sharedPreferencesProvider));
});

const Provider<LoginPresetController> loginPresetProvider([](ProviderScope&) {
    return std::make_unique<LoginPresetController>();
});

BridgeIntentController::BridgeIntentController(PreferenceStore& preferences)
    : Observable(storedIntent(preferences)), _preferences(preferences) {}

void BridgeIntentController::setNetwork(std::optional<BridgeNetwork> network) {
    // The old flag goes on each change, to another network as well as to none. Left in place, it
    // would bring WhatsApp back at the next start.
    _preferences.remove(kOldIntentKey);
    if (network)
        _preferences.setString(kIntentKey, infoOf(*network).id);
    else
        _preferences.remove(kIntentKey);
    set(network);
}

}  // namespace ostrel
