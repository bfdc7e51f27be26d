#pragma once

#include <optional>
#include <string>

namespace ostrel::media {

/// Standard Base64 with padding.
std::string toBase64(const std::string& bytes);
/// None for text that is not Base64.
std::optional<std::string> fromBase64(const std::string& text);

}  // namespace ostrel::media
