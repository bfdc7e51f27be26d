#pragma once

#include <functional>

#include "base/clock.h"
#include "base/task.h"
#include "features/chat/scheduling/scheduled_store.h"
#include "matrix/forward.h"

namespace ostrel {

class AccountsController;

inline constexpr auto kDispatchInterval = 30s;

/// The room that `message` is for; throws when the account no longer has it.
matrix::Room& roomOfScheduled(const matrix::Client& client, const ScheduledMessage& message);

/// One pass over what is due: the device's messages go through `send`, one after another, and leave the queue
/// unless that fails; the server's just leave it.
Task<> dispatchQueue(ScheduledQueue queue, QDateTime now, std::function<Task<>(ScheduledMessage)> send);

/// That pass for the account of `client`. Does nothing while it is signed out.
Task<> dispatchDueMessages(matrix::Client& client, PreferenceStore& preferences);

/// Sends the due messages of the accounts that are not the active one.
class ScheduledDispatcher : public QObject {
public:
    ScheduledDispatcher(AccountsController& accounts, PreferenceStore& preferences, Clock& clock);

    Detached tick();

private:
    AccountsController& _accounts;
    PreferenceStore& _preferences;
    Timer _timer;
    bool _running = false;
};

extern const Provider<ScheduledDispatcher> scheduledDispatcherProvider;

}  // namespace ostrel
