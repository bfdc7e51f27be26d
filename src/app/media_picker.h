#pragma once

namespace ostrel {

class ProviderScope;

/// Brings stickers and GIFs to the composer, the message actions and the settings.
void wireStickers(ProviderScope& scope);

}  // namespace ostrel
