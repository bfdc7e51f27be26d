#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ostrel::media::protocol {

/// The newest picture of one video, in shared memory that the helper writes and the application reads: this
/// header, then width × height RGBA pixels. The memory is named in `VideoFrame` (POSIX shared memory on
/// Linux, a named file mapping on Windows), always with `kPictureNamePrefix` and the helper's process id.
struct SharedPictureHeader {
    /// Odd while the helper writes the picture, even while it is whole: a reader that sees the same even
    /// value before and after copying has a whole picture.
    std::atomic<std::uint32_t> sequence;
    /// Keeps the pixels 8-byte aligned.
    std::uint32_t reserved;
};
static_assert(sizeof(SharedPictureHeader) == 8 && std::atomic<std::uint32_t>::is_always_lock_free);

#ifdef _WIN32
inline constexpr std::string_view kPictureNamePrefix = "Local\\ostrel-media-";
#else
inline constexpr std::string_view kPictureNamePrefix = "/ostrel-media-";
#endif

/// Larger pictures are not shared; the reader refuses them.
inline constexpr int kLongestPictureSide = 8192;

/// The memory that a picture of that size takes, header included.
inline constexpr std::size_t sharedPictureSize(int width, int height) {
    return sizeof(SharedPictureHeader) + std::size_t(width) * std::size_t(height) * 4;
}

/// The pixels of a picture that begins at `memory`.
inline constexpr std::size_t kPictureOffset = sizeof(SharedPictureHeader);

}  // namespace ostrel::media::protocol
