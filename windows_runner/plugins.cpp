#include "windows_runner/plugins.h"

#include <algorithm>
#include <array>

#include "windows_runner/view_controller.h"

namespace ostrel {
namespace {

/// Only what the toolkit loads from files. Our own services are part of the application library.
constexpr std::array kPlugins = {
    "networkinformation/qnetworklistmanager",
    "tls/qschannelbackend",
    "imageformats/qgif",
    "imageformats/qjpeg",
    "imageformats/qsvg",
    "imageformats/qwebp",
};

}  // namespace

bool RegisterAllPlugins(ViewController& engine) {
    return std::ranges::all_of(kPlugins, [&](const char* name) { return engine.RegisterPlugin(name); });
}

}  // namespace ostrel
