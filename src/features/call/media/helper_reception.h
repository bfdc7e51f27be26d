#pragma once

#include "base/json.h"

namespace ostrel::media::protocol {
class Reception;
}

namespace ostrel::call {

/// What the helper has received from each participant, by identity, as the tests and diagnostics read it:
/// "audioFrames", "loudFrames", "hz", "videoFrames", "width", "height", "bars" (the middle colour of each
/// bar, as [red, green, blue]), "dataPackets", "onsets", and "firstAudioMs" and "firstVideoMs" once there are
/// any.
Json receptionJson(const media::protocol::Reception& reception);

}  // namespace ostrel::call
