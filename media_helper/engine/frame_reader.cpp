/*
 * Reads a header, checks the length it gives, then reads and hands over that many bytes, until the
 * input ends or a message is refused.
 */
#include "engine/frame_reader.h"

#include "helper_frames.h"

namespace ostrel::media {

std::optional<std::string> readFrames(std::istream& input, std::uint32_t longest,
                                      const std::function<std::string(const std::string& message)>& take) {
    char header[protocol::kFrameHeaderSize];
    while (input.read(header, sizeof header)) {
        const std::uint32_t length = protocol::frameLength(header);
        if (length > longest) {
            return "a message of " + std::to_string(length) + " bytes is longer than the " +
                   std::to_string(longest) + " that the helper takes";
        }
        std::string message(length, '\0');
        // A message cut short is dropped, never passed to `take`.
        if (!input.read(message.data(), std::streamsize(length))) return std::nullopt;
        // An empty string means taken.
        if (auto refusal = take(message); !refusal.empty()) return refusal;
    }
    return std::nullopt;
}

}  // namespace ostrel::media
