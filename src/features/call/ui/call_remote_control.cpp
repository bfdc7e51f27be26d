/*
 * Provides the default `CallRemoteControl`, whose views are all empty.
 */
#include "features/call/ui/call_remote_control.h"

namespace ostrel::call {

const Provider<CallRemoteControl> callRemoteControlProvider([](ProviderScope&) {
    return std::make_unique<CallRemoteControl>();
});

}  // namespace ostrel::call
