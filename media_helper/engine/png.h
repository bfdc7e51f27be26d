#pragma once

#include <string>

#include "devices/devices.h"

namespace ostrel::media {

/// The picture as PNG, so that the application shows a thumbnail without converting it. Uncompressed: the
/// helper has no deflate of its own, and a thumbnail of 320 × 180 stays under 240 kB.
std::string pngOf(const devices::Picture& picture);

}  // namespace ostrel::media
