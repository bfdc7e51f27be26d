/*
 * Runs the rounds that keep the preference store and the account data of the participating
 * accounts alike. Store changes, incoming syncs, login changes and a periodic timer all lead to
 * `runRounds`, which lets one round run at a time. A round merges first, storing the new values
 * and stamps locally, and then uploads to the accounts whose event differs. The stamps remembered
 * between rounds are what makes local changes and deletions recognisable.
 */
#include "core/prefs/sync/settings_sync.h"

#include "core/analyse/nutzer_analyse.h"
#include "core/matrix/accounts.h"
#include "core/prefs/sync/settings_sync_switch.h"
#include "core/prefs/sync/synced_keys.h"
#include "matrix/account/account_data.h"
#include "matrix/client.h"
#include "matrix/sync/sync_loop.h"

namespace ostrel {
namespace {

using matrix::Client;

// The key is neither a synchronised setting nor under the switch prefix, so storing the state does
// not trigger another round.
constexpr QLatin1String kStateKey("ostrel.settingsSync.state");
constexpr int kEventVersion = 1;

SettingValues syncedValues(const PreferenceStore& store) {
    SettingValues values;
    for (const QString& key : store.keys()) {
        if (isSyncedSetting(key)) values.insert(key, *store.get(key));
    }
    return values;
}

}  // namespace

const Provider<SettingsSync> settingsSyncProvider([](ProviderScope& scope) {
    return std::make_unique<SettingsSync>(scope.get(accountsProvider), scope.get(sharedPreferencesProvider),
                                          scope.get(nutzerAnalyseProvider), scope.get(clockProvider));
});

SettingsSync::SettingsSync(AccountsController& accounts, PreferenceStore& store, NutzerAnalyse& analyse,
                           Clock& clock)
    : _accounts(accounts),
      _store(store),
      _analyse(analyse),
      _clock(clock),
      _nextRound(clock),
      _periodic(clock) {
    accounts.forEachClient(this, [this](Client& client) { watch(client); });
    connect(&accounts, &AccountsController::slotForgotten, this, &SettingsSync::forgetStampsOf);
    connect(&store, &PreferenceStore::changed, this, [this](const QString& key) {
        // Flipping a switch asks for a round without the delay that changed settings wait for.
        if (key.startsWith(kSettingsSyncSwitchPrefix)) _roundNow.request();
        if (isSyncedSetting(key)) schedule();
    });
    // Also retries uploads that failed: the account's event still differs from the stamps, so the
    // next round offers it again.
    _periodic.startRepeating(kInterval, [this] { schedule(); });
}

void SettingsSync::watch(Client& client) {
    connect(&client.sync(), &matrix::SyncLoop::updated, this,
            [this, &client](const matrix::SyncUpdatePtr& update) {
                // The first update of a session counts whatever it contains, because it makes the
                // account ready. Later ones matter only if they carry the settings event.
                if (_heardFrom.contains(client.name()) && !update->accountData.contains(kEventType)) return;
                _heardFrom.insert(client.name());
                _roundNow.request();
            });
    connect(&client, &Client::loginStateChanged, this, [this, &client] {
        // A new session must deliver its own sync before its account data is used. The round is
        // requested even so, as a logout may leave nobody taking part.
        _heardFrom.remove(client.name());
        _roundNow.request();
    });
    _roundNow.request();
}

void SettingsSync::schedule() {
    _nextRound.start(kRoundDelay, [this] { runRounds(); });
}

// A call during a running round only sets `_again`. Three calls while an upload is under way
// therefore lead to one more round, not three.
Detached SettingsSync::runRounds() {
    _again = true;
    if (std::exchange(_running, true)) co_return;
    const Finally done(this, [this] { _running = false; });
    while (std::exchange(_again, false)) {
        // Catching inside the loop lets a repeat that was requested meanwhile still run after a
        // failure.
        try {
            co_await runRound();
        } catch (const std::exception&) {
            _analyse.meldeBehandelt("einstellungen", std::current_exception(),
                                    Json::object({{"art", "abgleich"}}));
        }
    }
}

Task<> SettingsSync::runRound() {
    QList<Client*> clients;
    for (const auto& client : _accounts.state().clients) {
        if (participates(*client)) clients.append(client.get());
    }
    // Changes made while nobody takes part have no time, so the next round must be a first one again.
    if (clients.isEmpty()) co_return _store.remove(kStateKey);

    // The account data stored by the last run may be older than what another device has uploaded since; a
    // merge against it would write that device's changes back over.
    clients.removeIf([this](const Client* client) { return !isReady(*client); });
    // Here the state is kept, unlike above: accounts take part but have not synced yet, and
    // changes made until then must still be recognised against the old stamps.
    if (clients.isEmpty()) co_return;

    // Records who was signed in at the time of the merge, for comparison before each upload.
    struct Session {
        Client* client;
        matrix::UserId user;
        QString device;
    };
    QList<Session> sessions;
    for (Client* client : std::as_const(clients))
        sessions.append({client, client->userId(), client->deviceId()});

    // The merge does not suspend, so values and stamps are stored together before the first
    // upload. If an upload throws, the remaining ones wait for a later round.
    const SettingsRound round = merge(clients);
    for (const auto& [client, user, device] : std::as_const(sessions)) {
        if (!round.uploads.contains(client->name())) continue;
        // While an earlier upload was under way, the slot may have been signed out, or taken by someone else
        // whose account must not receive this one's settings.
        if (client->userId() != user || client->deviceId() != device || !isReady(*client)) continue;
        const Json settings = encodeStamps(round.uploads[client->name()]);
        co_await client->accountData().set(
            kEventType, Json::object({{"version", kEventVersion}, {"settings", settings}}));
    }
}

SettingsRound SettingsSync::merge(const QList<Client*>& ready) {
    // Accounts that are unreadable, signed out or switched off are named too. Otherwise
    // `syncSettings` would drop the stamps of their per-account keys.
    QStringList names = _accounts.state().unreadableNames;
    for (const auto& client : _accounts.state().clients) names.append(client->name());
    QList<RemoteStamps> remote;
    for (const Client* client : ready) {
        remote.append({client->name(), decodeStamps(client->accountData().content(kEventType)["settings"])});
    }

    const SettingsRound round =
        syncSettings(names, syncedValues(_store), readState(), _clock.now().toMSecsSinceEpoch(), remote);
    for (const auto& [key, value] : round.writes.asKeyValueRange()) {
        value ? _store.set(key, *value) : _store.remove(key);
    }
    // Values go first. Were the new stamps stored without them, the old local values would look
    // like fresh changes in the next round and win over the remote ones.
    writeState(round.stamps);
    return round;
}

bool SettingsSync::participates(const Client& client) const {
    return client.isLoggedIn() && settingsSyncOn(_store, client);
}

bool SettingsSync::isReady(const Client& client) const {
    return participates(client) && _heardFrom.contains(client.name());
}

// Without readable state the next merge is a first one, in which local values get time 0 and yield
// to remote ones.
std::optional<SettingStamps> SettingsSync::readState() const {
    const auto json = Json::tryParse(_store.getString(kStateKey).value_or(QString()).toUtf8());
    return json ? std::optional(decodeStamps(*json)) : std::nullopt;
}

void SettingsSync::writeState(const SettingStamps& stamps) {
    _store.setString(kStateKey, QString::fromUtf8(encodeStamps(stamps).serialize()));
}

void SettingsSync::forgetStampsOf(const QString& account) {
    // Otherwise the forgotten keys would count as deleted, and the next sign-in would delete them everywhere.
    auto stamps = readState();
    // Writing an empty state here would end the first-round treatment: local values would then be
    // stamped with the current time and could beat older remote ones.
    if (!stamps) return;
    stamps->removeIf([&](SettingStamps::iterator entry) { return holdsAccountSlot(entry.key(), account); });
    writeState(*stamps);
}

}  // namespace ostrel
