/*
 * Stores for each account whether it carries the settings, and falls back to a default while no
 * choice is stored. `set` only writes to the store; the `changed` signal comes back through the
 * watch, so changes made elsewhere are noticed too.
 */
#include "core/prefs/sync/settings_sync_switch.h"

#include "base/deployment.h"
#include "matrix/client.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

QString switchKey(const matrix::Client& client) {
    return kSettingsSyncSwitchPrefix + client.name();
}

}  // namespace

const KeyedProvider<matrix::Client*, SettingsSyncSwitch> settingsSyncSwitchProvider(
    [](ProviderScope& scope, matrix::Client* client) {
        return std::make_unique<SettingsSyncSwitch>(scope.get(sharedPreferencesProvider), *client);
    });

bool isOstrelAccount(const matrix::Client& client, const QString& operatorServer) {
    // Without an operator server no account qualifies.
    return !operatorServer.isEmpty() && client.userId().serverName() == operatorServer;
}

bool settingsSyncOn(const PreferenceStore& store, const matrix::Client& client) {
    // A stored `false` is still a choice and overrides the default, even for an operator's
    // account.
    return store.getBool(switchKey(client)).value_or(isOstrelAccount(client, deployment::operatorHomeserver));
}

SettingsSyncSwitch::SettingsSyncSwitch(PreferenceStore& store, matrix::Client& client)
    : _store(store), _client(client) {
    store.watch(switchKey(client), this, [this] { emit changed(); });
}

void SettingsSyncSwitch::set(bool on) {
    _store.setBool(switchKey(_client), on);
}

}  // namespace ostrel
