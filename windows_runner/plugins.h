#pragma once

namespace ostrel {

class ViewController;

/// False if a plugin is missing, which would otherwise show much later, as a feature that silently fails.
[[nodiscard]] bool RegisterAllPlugins(ViewController& engine);

}  // namespace ostrel
