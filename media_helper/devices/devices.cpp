/*
 * Turns share ids into numbers and back, and shrinks pictures. The two id functions are inverses,
 * so an id built for a listing parses back to the same kind and number.
 */
#include "devices/devices.h"

#include <algorithm>
#include <charconv>

namespace ostrel::media::devices {

std::optional<SourceId> parseSourceId(const std::string& id) {
    const auto colon = id.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const auto prefix = id.substr(0, colon);
    SourceId parsed;
    if (prefix == "screen") {
        parsed.kind = ShareSource::Kind::screen;
    } else if (prefix == "window") {
        parsed.kind = ShareSource::Kind::window;
    } else {
        return std::nullopt;
    }
    // An unsigned from_chars takes digits alone, with no sign or space, and reports overflow.
    // Checking `end` as well refuses trailing text, so "window:12" passes while "window:",
    // "screen:-1" and "screen:1x" do not.
    const char* first = id.data() + colon + 1;
    const char* last = id.data() + id.size();
    if (first == last) return std::nullopt;
    const auto [end, error] = std::from_chars(first, last, parsed.number);
    if (error != std::errc() || end != last) return std::nullopt;
    return parsed;
}

std::string sourceIdOf(ShareSource::Kind kind, std::uint64_t number) {
    return (kind == ShareSource::Kind::screen ? "screen:" : "window:") + std::to_string(number);
}

Picture fitInto(const PictureView& source, int width, int height) {
    Picture fitted;
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0) return fitted;
    // The 1.0 keeps small pictures at their own size. 1280 × 1024 into 320 × 180 gives min(0.25,
    // 0.17578125), hence 225 × 180.
    const double scale = std::min({1.0, double(width) / source.width, double(height) / source.height});
    fitted.width = std::max(1, int(source.width * scale));
    fitted.height = std::max(1, int(source.height * scale));
    fitted.rgba.resize(std::size_t(fitted.width) * fitted.height * 4);
    // Each target pixel averages the block of source pixels that it covers.
    for (int y = 0; y < fitted.height; ++y) {
        // Neighbouring blocks share their bounds, so no source row is skipped or counted twice: 5
        // rows into 2 give rows 0–1 and 2–4. The 64-bit product cannot overflow.
        const int top = int(std::int64_t(y) * source.height / fitted.height);
        const int bottom = std::max(top + 1, int(std::int64_t(y + 1) * source.height / fitted.height));
        for (int x = 0; x < fitted.width; ++x) {
            const int left = int(std::int64_t(x) * source.width / fitted.width);
            const int right = std::max(left + 1, int(std::int64_t(x + 1) * source.width / fitted.width));
            // 32 bits hold the sum of about 16.8 million pixels at 255.
            std::uint32_t sum[4] = {};
            for (int sy = top; sy < bottom; ++sy) {
                const auto* pixel = &source.rgba[(std::size_t(sy) * source.width + left) * 4];
                for (int sx = left; sx < right; ++sx, pixel += 4) {
                    for (int c = 0; c < 4; ++c) sum[c] += pixel[c];
                }
            }
            const auto count = std::uint32_t((bottom - top) * (right - left));
            auto* out = &fitted.rgba[(std::size_t(y) * fitted.width + x) * 4];
            for (int c = 0; c < 4; ++c) out[c] = std::uint8_t(sum[c] / count);
        }
    }
    return fitted;
}

}  // namespace ostrel::media::devices
