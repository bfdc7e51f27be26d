#pragma once

#include <exception>
#include <optional>
#include <stop_token>
#include <variant>

#include <QObject>

#include "base/async.h"
#include "base/task.h"
#include "matrix/pause.h"
#include "matrix/sync/sync_update.h"

namespace ostrel::matrix {

class Client;

enum class SyncPhase { waitingForResponse, processing, cleaningUp, finished, error };

struct SyncStatus {
    SyncPhase phase = SyncPhase::waitingForResponse;
    /// From 0 to 1, at times, while processing.
    std::optional<double> progress;
    /// Of the phase `error`; `isOutage` tells connection trouble from the rest, such as a `StoreError`.
    std::exception_ptr error;
};

/// Keeps the account up to date. A response is stored together with its token, then applied to the rooms,
/// then announced; one that cannot be stored is asked for again. Syncs never overlap. To-device messages are
/// handed on from the store and forgotten there afterwards, so that a stop or crash in between loses none.
class SyncLoop : public QObject {
    Q_OBJECT

public:
    explicit SyncLoop(Client& client);

    /// A sync of this session has been stored, in this run or an earlier one.
    bool hasSynced() const { return _hasSynced; }
    const SyncStatus& status() const { return _status; }

    /// Whether to long-poll while logged in, pausing a few seconds after a failure. On at first.
    void setBackgroundSync(bool enabled);
    bool isSyncingInBackground() const { return _background && _inSession; }
    /// Switches the background sync off, breaks off the running request, and waits until nothing runs.
    Task<> abort();
    /// One sync now, for which the server may wait up to `timeout`. A waiting long poll makes way for it.
    Task<> syncOnce(Duration timeout = 0s);

    /// The presence that every sync asserts; the server's default (online) at first.
    void setPresence(std::optional<PresenceState> presence) { _presence = presence; }
    std::optional<PresenceState> presence() const { return _presence; }

signals:
    void statusChanged(const ostrel::matrix::SyncStatus& status);
    /// Each of these is emitted when all rooms already reflect the sync, in the order in which they stand
    /// here.
    void toDeviceEvent(const ostrel::matrix::ToDeviceEvent& event);
    void stateEvent(const ostrel::matrix::EventPtr& event);
    void timelineEvent(const ostrel::matrix::EventPtr& event);
    void updated(const ostrel::matrix::SyncUpdatePtr& update);

private:
    friend class Client;

    void beginSession(bool hasSynced);
    /// A sync that is being stored still goes on to memory, as memory follows the store.
    void endSession();
    /// Drops what a sync that is still on its way brings, for the memory that it would go to is forgotten.
    void forgetPending();

    /// A response, or why there is none.
    using Fetched = std::variant<QByteArray, std::exception_ptr>;
    /// The long poll that the background sync asks for once an update is stored, while that update is still
    /// being handed on: a message sent meanwhile comes without waiting for the window.
    struct Ahead {
        QString since;
        std::stop_token stop;
        Task<Fetched> response;
    };

    Detached poll();
    /// `asksAhead`: the next long poll follows once this sync is stored.
    Task<> sync(Duration timeout, std::stop_token stop, bool asksAhead = false);
    Task<QByteArray> fetch(QString since, Duration timeout, std::stop_token stop);
    /// A fetch whose failure is kept for whoever takes it, and dropped with it.
    Task<Fetched> fetchAhead(QString since, Duration timeout, std::stop_token stop);
    Task<> publish(SyncUpdatePtr update, int session);
    void setStatus(SyncStatus status);

    Client& _client;
    SyncStatus _status;
    std::optional<PresenceState> _presence;
    bool _background = true;
    bool _inSession = false;
    bool _hasSynced = false;
    bool _polling = false;
    /// The token that the last sync of this session committed. The store has it too, but its worker may be
    /// busy with what that sync set off, and the next request should not wait for it.
    std::optional<QString> _since;
    std::optional<Ahead> _ahead;
    /// Counts the times that memory was forgotten; what a sync brings for before then is dropped.
    int _session = 0;
    std::stop_source _stopPoll;
    std::stop_source _stopOneShots;
    Pause _backOff;
    AsyncMutex _syncing;
};

}  // namespace ostrel::matrix
