#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ostrel::media::protocol {

/// Each message of helper_protocol.proto goes over the pipe as one frame: its length as four bytes, least
/// significant first, then the message. A frame longer than its direction's bound is refused, and the side
/// that receives it ends the conversation: a bound keeps a stray or hostile length from taking the memory.
inline constexpr std::size_t kFrameHeaderSize = 4;
/// Commands are small: keys, tokens, data packets of remote control.
inline constexpr std::uint32_t kLongestCommand = 1U << 20;
/// What the helper sends is larger only for a list of capture sources with their thumbnails.
inline constexpr std::uint32_t kLongestHelperMessage = 64U << 20;

/// The header of a frame of `length` bytes.
inline std::string frameHeader(std::uint32_t length) {
    std::string header(kFrameHeaderSize, '\0');
    for (std::size_t i = 0; i < kFrameHeaderSize; ++i) header[i] = char((length >> (8 * i)) & 0xff);
    return header;
}

/// The message in a frame.
inline std::string frame(const std::string& message) {
    return frameHeader(std::uint32_t(message.size())) + message;
}

/// The length that a frame's header announces.
inline std::uint32_t frameLength(const char* header) {
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < kFrameHeaderSize; ++i)
        length |= std::uint32_t(static_cast<unsigned char>(header[i])) << (8 * i);
    return length;
}

}  // namespace ostrel::media::protocol
