#pragma once

#include <optional>

#include "base/clock.h"
#include "base/task.h"
#include "features/call/rtc/focus.h"
#include "matrix/forward.h"
#include "matrix/ids.h"

namespace ostrel::call {

/// Publishes the own device's call membership in a room, keeps it alive, and withdraws it. Where the server
/// holds delayed events, a leave waits there from the start and is put off every 5 s: a device that crashes
/// or loses its connection drops out of the call within about 8 s.
class CallMembershipPublisher : public QObject {
    Q_OBJECT

public:
    static constexpr Duration kDelayedLeave = 8s;
    static constexpr Duration kRenewal = 5s;
    /// How long before each four-hour mark the membership is refreshed.
    static constexpr Duration kRefreshLead = 5min;
    /// After a failed refresh, the next try, for as long as it fails: after an outage, however long, the
    /// device is a member again with the first write that goes through.
    static constexpr Duration kRefreshRetry = 30s;
    static constexpr Duration kLeaveTimeout = 8s;

    CallMembershipPublisher(matrix::Room& room, LivekitFocus ownFocus, bool video, Clock& clock);

    const QString& stateKey() const { return _stateKey; }

    /// Publishes the first membership and returns its event id; fails with the server's refusal.
    Task<matrix::EventId> join();
    /// Withdraws it; failures are written to the console.
    Task<> leave();

    /// To be called when the room's call memberships changed. When the own one was overwritten by another
    /// member, removed, or has expired, it is published again.
    Detached membershipsChanged();

private:
    /// Sends the membership with `publications` four-hour marks, and keeps the count once it went out.
    Task<matrix::EventId> send(int publications);
    /// The fewest marks with which a membership sent now outlives its next refresh, and never fewer than the
    /// last: a membership sent after an outage or an overwrite would otherwise have expired when it arrives.
    int publicationsNeeded() const;
    void scheduleRefresh(Duration delay);
    /// Due five minutes before the mark that the last publication reaches.
    void scheduleNextRefresh();
    Detached refresh();
    Task<> scheduleDelayedLeave();
    Detached renewDelayedLeave();
    Task<> republish();
    Task<> withdraw();
    Task<bool> serverDelaysEvents();
    qint64 nowMs() const { return _clock.now().toMSecsSinceEpoch(); }

    matrix::Room& _room;
    LivekitFocus _focus;
    bool _video;
    Clock& _clock;
    QString _stateKey;
    bool _leaving = false;
    bool _republishing = false;
    std::optional<QString> _delayId;
    std::optional<bool> _delaysEvents;
    std::optional<qint64> _createdTs;
    /// The four-hour marks that the last publication that went out reaches.
    int _publications = 1;
    Timer _renewal{_clock};
    Timer _refresh{_clock};
};

}  // namespace ostrel::call
