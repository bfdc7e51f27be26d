/*
 * Passes both requests for a report on to FehlerMelden; a failed view adds its own occasion,
 * `fehlergrenze`.
 */
#include "features/feedback/feedback_port.h"

#include "features/feedback/fehler_melden.h"

namespace ostrel {

Detached FeedbackPort::reportProblem() {
    co_await _melden.oeffne();
}

Detached FeedbackPort::reportFailedView() {
    co_await _melden.oeffne(MeldeAnlass::fehlergrenze);
}

}  // namespace ostrel
