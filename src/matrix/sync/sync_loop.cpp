#include "matrix/sync/sync_loop.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "matrix/account/account_data.h"
#include "matrix/account/users.h"
#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/encryption.h"
#include "matrix/log.h"
#include "matrix/media/media.h"
#include "matrix/push/push_rules.h"
#include "matrix/rooms/rooms.h"
#include "matrix/store/session_store.h"
#include "matrix/store/store.h"
#include "matrix/store/to_device_inbox.h"
#include "matrix/sync/list_order.h"
#include "matrix/sync/sync_writer.h"
#include "matrix/time_slice.h"

namespace ostrel::matrix {

namespace {

constexpr Duration kLongPoll = 30s;
constexpr Duration kFirstBackOff = 1s;
constexpr Duration kLongestBackOff = 8s;
/// Events per room. Few make the first sync quick; many spare a running client its gaps.
constexpr int kFirstSyncTimelineLimit = 20;
constexpr int kTimelineLimit = 100;
/// An update of more rooms is freed in the background.
constexpr qsizetype kLargeUpdateRooms = 20;

QString filter(int timelineLimit) {
    Json filter;
    filter.setAt({"room", "state", "lazy_load_members"}, true)
        .setAt({"room", "timeline", "limit"}, timelineLimit);
    return QString::fromUtf8(filter.serialize());
}

/// Whoever lets go of a first sync last would otherwise pay for freeing tens of thousands of events, and the
/// worker for freeing what is left of the parsed response. Both go together, in the background.
SyncUpdatePtr share(SyncUpdate update, std::deque<Json> leftovers,
                    const std::function<void(const std::function<void()>&)>& freeLargeUpdate) {
    if (update.rooms.size() <= kLargeUpdateRooms)
        return std::make_shared<const SyncUpdate>(std::move(update));
    auto left = std::make_shared<std::deque<Json>>(std::move(leftovers));
    return {new SyncUpdate(std::move(update)), [left, freeLargeUpdate](const SyncUpdate* update) {
                QThreadPool::globalInstance()->start([update, left, freeLargeUpdate] {
                    const auto free = [&] {
                        delete update;
                        left->clear();
                    };
                    freeLargeUpdate ? freeLargeUpdate(free) : free();
                });
            }};
}

void throwIfStopped(const std::stop_token& stop) {
    if (stop.stop_requested())
        throw HttpError(HttpError::Kind::aborted, QStringLiteral("The sync was aborted."));
}

void stopAndRenew(std::stop_source& source) {
    std::exchange(source, {}).request_stop();
}

}  // namespace

SyncLoop::SyncLoop(Client& client) : _client(client), _backOff(client.clock()) {}

void SyncLoop::setBackgroundSync(bool enabled) {
    _background = enabled;
    if (!enabled) stopAndRenew(_stopPoll);
    _backOff.end();
    poll();
}

Task<> SyncLoop::abort() {
    setBackgroundSync(false);
    stopAndRenew(_stopOneShots);
    co_await _syncing.lock();
}

Task<> SyncLoop::syncOnce(Duration timeout) {
    if (!_inSession) throw Error(QStringLiteral("This account is not signed in."));
    stopAndRenew(_stopPoll);
    co_await sync(timeout, _stopOneShots.get_token());
}

void SyncLoop::beginSession(bool hasSynced) {
    _inSession = true;
    _hasSynced = hasSynced;
    _since.reset();
    _status = {};
    poll();
}

void SyncLoop::endSession() {
    _inSession = false;
    _hasSynced = false;
    _since.reset();
    _ahead.reset();
    stopAndRenew(_stopPoll);
    stopAndRenew(_stopOneShots);
    _backOff.end();
}

void SyncLoop::forgetPending() {
    ++_session;
}

Detached SyncLoop::poll() {
    if (std::exchange(_polling, true)) co_return;
    // Whoever has just restored the client may still switch the background sync off.
    co_await nextTurn();

    Duration backOff = kFirstBackOff;
    while (isSyncingInBackground()) {
        const std::stop_token stop = _stopPoll.get_token();
        std::exception_ptr failure;
        try {
            // Until one has succeeded, the news that the connection works is worth more than a saved request.
            const bool isUpToDate = _status.phase == SyncPhase::finished || !_hasSynced;
            co_await sync(isUpToDate ? kLongPoll : 0s, stop, true);
            backOff = kFirstBackOff;
        } catch (const std::exception&) {
            failure = std::current_exception();
        }
        if (!failure || stop.stop_requested()) continue;
        co_await _backOff.wait(std::max(backOff, requestedPause(failure).value_or(0s)));
        backOff = std::min(2 * backOff, kLongestBackOff);
    }
    _polling = false;
}

Task<> SyncLoop::sync(Duration timeout, std::stop_token stop, bool asksAhead) {
    const auto turn = co_await _syncing.lock();
    const int session = _session;
    bool isCommitting = false;
    try {
        const QString since = _since ? *_since : co_await _client.store().transact([](Database& database) {
            return SessionStore(database).syncPosition().token;
        });
        throwIfStopped(stop);
        setStatus({SyncPhase::waitingForResponse});
        QByteArray response;
        if (std::optional<Ahead> ahead = std::exchange(_ahead, std::nullopt);
            ahead && ahead->since == since && ahead->stop == stop) {
            Fetched fetched = co_await std::move(ahead->response);
            if (const auto* failure = std::get_if<std::exception_ptr>(&fetched))
                std::rethrow_exception(*failure);
            response = std::move(std::get<QByteArray>(fetched));
        } else {
            response = co_await fetch(since, timeout, stop);
        }
        throwIfStopped(stop);

        // From here on an abort waits: memory must follow what the store commits.
        isCommitting = true;
        // The worker parses the response, which for a first sync is tens of megabytes; what is left of it
        // once it is stored goes with the update.
        auto stored = _client.store().transact(
            [response = std::move(response), since, now = _client.clock().now(),
             freeLargeUpdate = _client.config().freeLargeUpdate,
             releaseRead = _client.config().releaseReadText](StoreContext& context) mutable {
                std::deque<Json> leftovers;
                SyncUpdate update =
                    storeSync(context, std::exchange(response, {}), since, now, &leftovers, releaseRead);
                if (update.isFirstSync) putInListOrder(update.rooms);
                return share(std::move(update), std::move(leftovers), freeLargeUpdate);
            });
        setStatus({SyncPhase::processing});
        SyncUpdatePtr update = co_await std::move(stored);
        // The cache is full of the rooms that the first sync wrote, and each later sync writes to a few.
        if (update->isFirstSync) _client.store().releaseCache();
        if (session == _session) _since = update->storedToken;
        // Once a sync has succeeded, the next one is a long poll.
        if (asksAhead && session == _session && !_since->isEmpty() && !stop.stop_requested())
            _ahead = Ahead{*_since, stop, fetchAhead(*_since, kLongPoll, stop)};
        co_await publish(std::move(update), session);
    } catch (const std::exception& error) {
        if (session == _session && (isCommitting || !stop.stop_requested())) {
            qCWarning(matrixLog, "sync failed (%s)", error.what());
            setStatus({.phase = SyncPhase::error, .error = std::current_exception()});
        }
        throw;
    }
}

Task<QByteArray> SyncLoop::fetch(QString since, Duration timeout, std::stop_token stop) {
    Query query{{"filter", filter(since.isEmpty() ? kFirstSyncTimelineLimit : kTimelineLimit)},
                {"timeout", QString::number(timeout.count())}};
    if (!since.isEmpty()) query.emplace_back("since", since);
    if (_presence) query.emplace_back("set_presence", toString(*_presence));

    HttpRequest request = _client.api().request("GET", Path("v3/sync"), query);
    request.abort = std::move(stop);
    co_return (co_await _client.api().send(std::move(request))).body;
}

Task<SyncLoop::Fetched> SyncLoop::fetchAhead(QString since, Duration timeout, std::stop_token stop) {
    try {
        co_return co_await fetch(std::move(since), timeout, std::move(stop));
    } catch (...) {
        co_return std::current_exception();
    }
}

Task<> SyncLoop::publish(SyncUpdatePtr update, int session) {
    if (session != _session) co_return;
    _client.accountData().apply(update->accountData);
    co_await _client.rooms().apply(update->rooms, [self = QPointer(this)](double progress) {
        if (self) self->setStatus({SyncPhase::processing, progress});
    });
    if (session != _session) co_return;

    _hasSynced = true;
    _client.users().apply(update->presence);
    if (Encryption* encryption = _client.encryption()) encryption->syncCommitted(*update);

    for (const ToDeviceEvent& event : update->toDevice) emit toDeviceEvent(event);
    // Every receiver has taken them. A crash before this commits hands them on again after the restart, and
    // a failure of it with the next sync; the rooms' news goes on all the same, for the sync is stored.
    if (!update->toDevice.isEmpty()) {
        try {
            co_await _client.store().transact([last = update->lastToDevice](StoreContext& context) {
                ToDeviceInbox(context).forget(last);
            });
        } catch (const std::exception& error) {
            qCWarning(matrixLog, "handed-on messages to this device not forgotten (%s)", error.what());
        }
        if (session != _session) co_return;
    }

    TimeSlice slice;
    for (const RoomUpdate& room : update->rooms) {
        if (slice.isSpent()) co_await slice.next();
        if (session != _session) co_return;
        for (const EventPtr& event : room.state) emit stateEvent(event);
        for (const EventPtr& event : room.timeline) emit timelineEvent(event);
        if (!update->isFirstSync) _client.pushRules().announce(room);
    }
    emit updated(update);

    setStatus({SyncPhase::cleaningUp});
    _client.media().tidyCache();
    setStatus({SyncPhase::finished});
}

void SyncLoop::setStatus(SyncStatus status) {
    _status = status;
    emit statusChanged(status);
}

}  // namespace ostrel::matrix
