#pragma once

#include <optional>

#include <QDateTime>
#include <QSet>

#include "base/clock.h"
#include "base/observable.h"
#include "base/provider.h"
#include "base/task.h"
#include "matrix/forward.h"
#include "matrix/ids.h"

namespace ostrel {

class ActiveClient;
class PreferenceStore;
enum class Lifecycle;

enum class CatchUpPhase { idle, running, done, failed };

/// What the catch-up card shows.
struct CatchUpState {
    CatchUpPhase phase = CatchUpPhase::idle;
    /// The last sync before the absence.
    std::optional<QDateTime> since;
    /// From 0 to 1, when known.
    std::optional<double> progress;
    int messages = 0;
    int rooms = 0;

    bool operator==(const CatchUpState&) const = default;
};

bool shouldShowCatchUp(const std::optional<QDateTime>& lastSynced, const QDateTime& now);

struct IncomingTally {
    int count = 0;
    QSet<matrix::RoomId> rooms;
};

/// The messages of other people that a sync brought to joined rooms.
IncomingTally tallyIncoming(const matrix::SyncUpdate& update, const matrix::UserId& ownUserId);

/// Restarts the active account's sync when the user returns to a stale one, and after a longer absence counts
/// what arrives.
class CatchUpController : public Observable<CatchUpState> {
public:
    CatchUpController(ActiveClient& active, PreferenceStore& preferences, Observable<Lifecycle>& lifecycle,
                      Clock& clock);

    /// Catches up with the card showing, however recent the last sync is.
    void retry() { catchUp(Urgency::forced); }
    void dismiss();

private:
    enum class Urgency { whenStale, forced };

    void attach(matrix::Client& client, QObject* context);
    void reset();
    Detached catchUp(Urgency urgency);
    void count(const matrix::SyncUpdate& update);
    void handleStatus(const matrix::SyncStatus& status);
    QString lastSyncedKey() const;
    std::optional<QDateTime> storedLastSync() const;
    void storeLastSync();

    ActiveClient& _active;
    PreferenceStore& _preferences;
    Clock& _clock;
    Timer _cardTimer;
    std::optional<QDateTime> _lastSynced;
    std::optional<Duration> _lastStoredAt;
    QSet<matrix::RoomId> _countedRooms;
    /// The clients whose sync is being restarted.
    QSet<const matrix::Client*> _busy;
};

extern const Provider<CatchUpController> catchUpProvider;

}  // namespace ostrel
