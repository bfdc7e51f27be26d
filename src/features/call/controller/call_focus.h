#pragma once

#include <optional>

#include "base/clock.h"
#include "base/observable.h"
#include "base/provider.h"
#include "base/task.h"
#include "features/call/rtc/focus.h"
#include "matrix/forward.h"

namespace ostrel::call {

class CallBackend;

/// What the views know of the active account's media server.
struct CallFocusState {
    /// The first look-up for this account runs.
    bool loading = true;
    /// None when the homeserver announces no media server.
    std::optional<LivekitFocus> focus;

    bool operator==(const CallFocusState&) const = default;
};

/// The media server of one account at a time, for offering or explaining calls. Without one it looks again
/// every 30 s, so a server that starts announcing one is noticed.
class CallFocusWatch : public Observable<CallFocusState> {
public:
    static constexpr Duration kRetry = 30s;

    CallFocusWatch(CallBackend& backend, Clock& clock) : _backend(backend), _retry(clock) {}

    /// Looks up the focus of `client`, from now on the account that counts.
    void follow(matrix::Client& client);

private:
    Detached lookUp(QString account, int generation);

    CallBackend& _backend;
    Timer _retry;
    int _generation = 0;
};

/// The active account's media server.
extern const Provider<CallFocusWatch> callFocusProvider;

}  // namespace ostrel::call
