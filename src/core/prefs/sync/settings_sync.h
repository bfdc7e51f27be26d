#pragma once

#include "base/clock.h"
#include "base/task.h"
#include "core/prefs/sync/settings_merge.h"
#include "matrix/forward.h"

namespace ostrel {

class AccountsController;
class NutzerAnalyse;

/// Keeps the synchronised preferences equal to the copies in the account data of every account whose switch
/// is on. It knows preferences only as keys and values; their owners follow the store.
class SettingsSync : public QObject {
public:
    static constexpr QLatin1String kEventType{"dev.ostrel.settings"};
    /// Lets a burst of changes travel together.
    static constexpr auto kRoundDelay = 2s;
    static constexpr auto kInterval = 60s;

    SettingsSync(AccountsController& accounts, PreferenceStore& store, NutzerAnalyse& analyse, Clock& clock);

private:
    void watch(matrix::Client& client);
    void schedule();
    Detached runRounds();
    Task<> runRound();
    SettingsRound merge(const QList<matrix::Client*>& ready);
    bool participates(const matrix::Client& client) const;
    /// Taking part, and synced in this run, so that its account data is current.
    bool isReady(const matrix::Client& client) const;

    std::optional<SettingStamps> readState() const;
    void writeState(const SettingStamps& stamps);
    void forgetStampsOf(const QString& account);

    AccountsController& _accounts;
    PreferenceStore& _store;
    NutzerAnalyse& _analyse;
    Clock& _clock;
    Timer _nextRound;
    Timer _periodic;
    CoalescedCall _roundNow{[this] { runRounds(); }};
    /// The accounts that have delivered a sync since their session began in this run.
    QSet<QString> _heardFrom;
    bool _running = false;
    bool _again = false;
};

extern const Provider<SettingsSync> settingsSyncProvider;

}  // namespace ostrel
