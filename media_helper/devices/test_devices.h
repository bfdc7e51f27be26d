#pragma once

#include <memory>

#include "devices/devices.h"
#include "engine/test_sources.h"

namespace ostrel::media::devices {

/// Devices for tests: the microphone is `sources`' tone and the camera shows its bars, paced as real ones
/// would be; outputs, screens and windows are those of `rest`. Unless `plays`, nothing is played.
std::unique_ptr<Devices> testDevices(TestSources sources, std::unique_ptr<Devices> rest, bool plays = true);

}  // namespace ostrel::media::devices
