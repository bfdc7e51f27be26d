/*
 * Merges local values with the stamps of several accounts, without touching the store or the
 * network. Local changes are stamped first, then each remote copy is laid over them, and the final
 * stamps yield both the local writes and the uploads. Because uploads are built last, a change
 * from one account reaches the others in the same round.
 */
#include "core/prefs/sync/settings_merge.h"

#include <limits>

#include "core/prefs/sync/synced_keys.h"

namespace ostrel {
namespace {

// Shared keys belong to every account, per-account keys only to the one whose name they contain.
bool isCarriedBy(const QString& key, const QString& account) {
    return isSyncedSetting(key) && (!isPerAccountSetting(key) || holdsAccountSlot(key, account));
}

std::optional<PreferenceValue> valueOf(const SettingValues& values, const QString& key) {
    return values.contains(key) ? std::optional(values.value(key)) : std::nullopt;
}

/// A change must be newer than the value that it replaces, also if that came from a clock that runs ahead.
qint64 timeOfChange(qint64 nowMs, qint64 replacedMs) {
    // With a replaced time of 5000 and a local clock at 4000, the change gets 5001. At the maximum
    // the time stays as it is, since adding one would overflow.
    return std::max(nowMs, replacedMs < std::numeric_limits<qint64>::max() ? replacedMs + 1 : replacedMs);
}

void stampLocalChanges(SettingStamps& stamps, const SettingValues& local, qint64 nowMs) {
    for (auto [key, stamp] : stamps.asKeyValueRange()) {
        auto value = valueOf(local, key);
        // A key that has vanished locally gets an absent value here, which is how a deletion is
        // recorded. Unchanged values keep their old time.
        if (value != stamp.v) stamp = {std::move(value), timeOfChange(nowMs, stamp.t)};
    }
    for (const auto& [key, value] : local.asKeyValueRange()) {
        if (!stamps.contains(key)) stamps.insert(key, {value, nowMs});
    }
}

void takeNewer(SettingStamps& stamps, const RemoteStamps& remote) {
    for (const auto& [remoteKey, stamp] : remote.stamps.asKeyValueRange()) {
        const QString key = localSettingKey(remoteKey, remote.account);
        // An unknown key counts as time 0, so any valid stamp is accepted for it. The first check
        // keeps an account from setting keys of another account or keys that are not synchronised.
        if (isCarriedBy(key, remote.account) && stamp.t >= stamps.value(key).t) stamps.insert(key, stamp);
    }
}

SettingStamps copyFor(const QString& account, const SettingStamps& stamps) {
    SettingStamps copy;
    for (const auto& [key, stamp] : stamps.asKeyValueRange()) {
        if (isCarriedBy(key, account)) copy.insert(remoteSettingKey(key, account), stamp);
    }
    return copy;
}

}  // namespace

SettingsRound syncSettings(const QStringList& accounts, const SettingValues& local,
                           const std::optional<SettingStamps>& previous, qint64 nowMs,
                           const QList<RemoteStamps>& remote) {
    SettingsRound round{.stamps = previous.value_or(SettingStamps())};
    // This has to precede the stamping, which would take the missing values of a removed account
    // for deletions.
    round.stamps.removeIf([&](SettingStamps::iterator entry) {
        return std::ranges::none_of(
            accounts, [&](const QString& account) { return isCarriedBy(entry.key(), account); });
    });
    stampLocalChanges(round.stamps, local, previous ? nowMs : 0);
    for (const RemoteStamps& event : remote) takeNewer(round.stamps, event);

    for (const auto& [key, stamp] : round.stamps.asKeyValueRange()) {
        if (stamp.v != valueOf(local, key)) round.writes.insert(key, stamp.v);
    }
    for (const RemoteStamps& event : remote) {
        const SettingStamps copy = copyFor(event.account, round.stamps);
        if (copy != event.stamps) round.uploads.insert(event.account, copy);
    }
    return round;
}

}  // namespace ostrel
