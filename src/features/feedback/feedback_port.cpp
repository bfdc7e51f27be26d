#include "features/feedback/feedback_port.h"

#include "features/feedback/fehler_melden.h"

namespace ostrel {

void FeedbackPort::reportProblem() {
    _melden.oeffne().detach();
}

void FeedbackPort::reportFailedView() {
    _melden.oeffne(MeldeAnlass::fehlergrenze).detach();
}

}  // namespace ostrel
