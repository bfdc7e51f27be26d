#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>

namespace ostrel::media {

/// Reads frames (helper_frames.h) from `input` and hands each message to `take`, which returns why it refuses
/// the message, if it does. Returns nothing when input ended, between frames or inside one, which is how the
/// application leaves; else why it stopped: a frame longer than `longest`, refused before any of it is read,
/// or the refusal of `take`.
std::optional<std::string> readFrames(std::istream& input, std::uint32_t longest,
                                      const std::function<std::string(const std::string& message)>& take);

}  // namespace ostrel::media
