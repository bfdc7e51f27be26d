#pragma once

namespace ostrel {

class ProviderScope;

/// Installs the ports through which earlier features reach the emoji sheet, the scheduled messages, the
/// stickers, calls and the AI assistant.
void installFeaturePorts(ProviderScope& scope);

}  // namespace ostrel
