/*
 * Restarts the sync of an account that has gone stale and drives the card that reports on it.
 * Attaching to a client or resuming the app leads to `catchUp`, which restarts the sync and, after
 * a long absence, opens the card. Sync updates then add to its numbers in `count`, while
 * `handleStatus` moves it from running to done or failed. The time of the last sync is kept in
 * memory and stored under the account's name, so that staleness can be judged after a new start
 * too.
 */
#include "core/matrix/catch_up.h"

#include "base/event_loop.h"
#include "core/matrix/active_client.h"
#include "core/matrix/message_content.h"
#include "core/matrix/sync_health.h"
#include "matrix/sync/sync_loop.h"
#include "platform/main_window.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

constexpr Duration kStaleAfter = 60s;
constexpr Duration kCardAfter = 15min;
constexpr Duration kFinishedCardTime = 5s;
constexpr Duration kStoreInterval = 30s;

Duration timeBetween(const QDateTime& earlier, const QDateTime& later) {
    return Duration(earlier.msecsTo(later));
}

}  // namespace

bool shouldShowCatchUp(const std::optional<QDateTime>& lastSynced, const QDateTime& now) {
    // An unknown last sync gives false, so a new account gets no card. After 14 minutes there is
    // none either; from exactly 15 on there is.
    return lastSynced && timeBetween(*lastSynced, now) >= kCardAfter;
}

IncomingTally tallyIncoming(const matrix::SyncUpdate& update, const matrix::UserId& ownUserId) {
    IncomingTally tally;
    for (const matrix::RoomUpdate& room : update.rooms) {
        if (room.membership() != matrix::Membership::join) continue;
        for (const matrix::EventPtr& event : room.timeline) {
            if (event->sender == ownUserId || !(isMessageType(event->type) || isPollStartType(event->type)))
                continue;
            ++tally.count;
            tally.rooms.insert(room.roomId);
        }
    }
    return tally;
}

CatchUpController::CatchUpController(ActiveClient& active, PreferenceStore& preferences,
                                     Observable<Lifecycle>& lifecycle, Clock& clock)
    : _active(active), _preferences(preferences), _clock(clock), _cardTimer(clock) {
    active.follow(this, std::bind_front(&CatchUpController::attach, this));
    connect(&lifecycle, &ObservableBase::changed, this, [this, &lifecycle] {
        if (lifecycle.get() == Lifecycle::resumed) catchUp(Urgency::whenStale);
        if (lifecycle.get() == Lifecycle::hidden) storeLastSync();
    });
}

void CatchUpController::dismiss() {
    _cardTimer.stop();
    set({});
}

void CatchUpController::attach(matrix::Client& client, QObject* context) {
    // The preference key comes from the active client's name, so a time kept over a switch would
    // be stored for the wrong account.
    reset();
    connect(&client, &matrix::Client::loginStateChanged, context, [this] { reset(); });
    connect(&client.sync(), &matrix::SyncLoop::statusChanged, context,
            [this](const matrix::SyncStatus& status) { handleStatus(status); });
    connect(&client.sync(), &matrix::SyncLoop::updated, context,
            [this](const matrix::SyncUpdatePtr& update) { count(*update); });
    // Posted, because `attach` first runs inside the constructor and later inside the `switched`
    // signal; the catch-up starts after those have returned.
    post(*context, [this] { catchUp(Urgency::whenStale); });
}

void CatchUpController::reset() {
    _lastSynced.reset();
    _lastStoredAt.reset();
    dismiss();
}

Detached CatchUpController::catchUp(Urgency urgency) {
    matrix::Client& client = _active.client();
    // The set is kept per client, so a restart still under way for one account does not block
    // another after a switch.
    if (_busy.contains(&client) || !client.isLoggedIn() || !client.sync().hasSynced()) co_return;

    const bool forced = urgency == Urgency::forced;
    const auto lastSynced = _lastSynced ? _lastSynced : storedLastSync();
    // A last sync 40 seconds ago ends here, one 5 minutes ago restarts quietly, and one 20 minutes
    // ago restarts with the card. If no time is known, the restart goes ahead without a card
    // unless it is forced.
    if (!forced && lastSynced && timeBetween(*lastSynced, _clock.now()) < kStaleAfter) co_return;

    _busy.insert(&client);
    const Finally done(this, [&] { _busy.remove(&client); });
    if (forced || shouldShowCatchUp(lastSynced, _clock.now())) {
        // The timer of an earlier finished card may still be running and would close the new one.
        _cardTimer.stop();
        _countedRooms.clear();
        set({.phase = CatchUpPhase::running, .since = lastSynced});
    }
    co_await restartSync(client);
}

void CatchUpController::count(const matrix::SyncUpdate& update) {
    // A failed catch-up still ends with the sync that gets through, and its card says what that one brought.
    CatchUpState state = get();
    if (state.phase != CatchUpPhase::running && state.phase != CatchUpPhase::failed) return;

    const IncomingTally tally = tallyIncoming(update, _active.client().userId());
    // Messages add up, but a room counts once per catch-up: two messages in A, then one in A and
    // one in B, give 4 messages in 2 rooms.
    _countedRooms.unite(tally.rooms);
    state.messages += tally.count;
    state.rooms = static_cast<int>(_countedRooms.size());
    set(state);
}

void CatchUpController::handleStatus(const matrix::SyncStatus& status) {
    CatchUpState state = get();
    const bool running = state.phase == CatchUpPhase::running;
    if (status.phase == matrix::SyncPhase::finished) {
        _lastSynced = _clock.now();
        // Limits writes while syncs follow each other quickly: of finishes at 0, 10 and 30
        // seconds, the first and third are stored. Hiding the app stores the time at once, which
        // covers the gap.
        if (!_lastStoredAt || _clock.elapsed() - *_lastStoredAt >= kStoreInterval) storeLastSync();
        if (!running && state.phase != CatchUpPhase::failed) return;
        state.phase = CatchUpPhase::done;
        state.progress = 1.0;
        _cardTimer.start(kFinishedCardTime, [this] { dismiss(); });
    } else if (running && status.phase == matrix::SyncPhase::processing && status.progress) {
        state.progress = status.progress;
    } else if (running && status.phase == matrix::SyncPhase::error) {
        state.phase = CatchUpPhase::failed;
        // A failed card has no progress to show, but its counts stay, and a later finished sync
        // still turns it into done.
        state.progress.reset();
    }
    set(state);
}

QString CatchUpController::lastSyncedKey() const {
    return "ostrel.sync.lastSyncedAt." + _active.client().name();
}

std::optional<QDateTime> CatchUpController::storedLastSync() const {
    const QString text = _preferences.getString(lastSyncedKey()).value_or(QString());
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    // A missing or unreadable entry parses to an invalid time and counts as never synced.
    return time.isValid() ? std::optional(time.toLocalTime()) : std::nullopt;
}

void CatchUpController::storeLastSync() {
    if (!_lastSynced) return;
    // Written in UTC, so that a change of time zone between two runs does not shift the moment.
    _preferences.setString(lastSyncedKey(), _lastSynced->toUTC().toString(Qt::ISODateWithMs));
    _lastStoredAt = _clock.elapsed();
}

const Provider<CatchUpController> catchUpProvider([](ProviderScope& scope) {
    return std::make_unique<CatchUpController>(
        scope.get(clientProvider), scope.get(sharedPreferencesProvider),
        scope.get(mainWindowProvider).lifecycle(), scope.get(clockProvider));
});

}  // namespace ostrel
