#pragma once

#include <memory>
#include <string>

#include "devices/devices.h"
#include "engine/system.h"

namespace ostrel::media {

/// Serves one call over standard input and output, until input ends: it takes the `Command`s of
/// helper_protocol.proto and sends each one's `Answer`, and `Event`s meanwhile, each message one frame of
/// helper_frames.h. A command frame longer than `kLongestCommand`, or one that does not read as a command,
/// ends the helper with a `Failed` event. Returns the exit code.
///
/// Unless `sharesPictures`, no `VideoFrame` is sent and no memory is shared, for a program that reads none.
int serve(const std::filesystem::path& libraryPath, std::unique_ptr<devices::Devices> devices,
          bool sharesPictures = true);

}  // namespace ostrel::media
