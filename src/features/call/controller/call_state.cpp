#include "features/call/controller/call_state.h"

namespace ostrel::call {

bool isActive(CallPhase phase) {
    return phase == CallPhase::ringingOutgoing || phase == CallPhase::connecting ||
           phase == CallPhase::connected || phase == CallPhase::reconnecting;
}

}  // namespace ostrel::call
