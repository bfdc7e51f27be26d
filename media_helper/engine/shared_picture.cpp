/*
 * Publishes pictures through shared memory whose header holds a sequence counter. A write first
 * checks the size, then replaces the memory if there is none or the size differs, and finally
 * copies the rows between two increments of the counter. The memory stays in place from one
 * picture to the next of the same size; it is given up on a change of size and at destruction.
 */
#include "engine/shared_picture.h"

#include <atomic>
#include <cstring>

#include "helper_pictures.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace ostrel::media {
namespace {

using protocol::SharedPictureHeader;

// The process id keeps helpers apart, and the count keeps apart the pictures within one, as well
// as the successive memories of one picture. The count is atomic, so threads that ask at once get
// different names.
std::string nextName() {
    static std::atomic<int> count = 0;
#ifdef _WIN32
    const auto process = GetCurrentProcessId();
#else
    const auto process = getpid();
#endif
    return std::string(protocol::kPictureNamePrefix) + std::to_string(process) + "-" +
           std::to_string(++count);
}

}  // namespace

SharedPicture::SharedPicture() = default;

SharedPicture::~SharedPicture() {
    release();
}

void SharedPicture::release() {
    if (!_memory) return;
#ifdef _WIN32
    UnmapViewOfFile(_memory);
    CloseHandle(_handle);
#else
    munmap(_memory, _size);
    shm_unlink(_name.c_str());
#endif
    _memory = nullptr;
    _handle = nullptr;
    _name.clear();
}

bool SharedPicture::write(const std::uint8_t* rgba, int width, int height, int stride) {
    if (width <= 0 || height <= 0 || width > protocol::kLongestPictureSide ||
        height > protocol::kLongestPictureSide)
        return false;
    // After a failed attempt `_memory` is still null, so the next picture tries again even at the
    // same size.
    if (!_memory || width != _width || height != _height) {
        release();
        _width = width;
        _height = height;
        // For 320 × 180 this is 8 + 320 * 180 * 4 = 230408 bytes.
        _size = protocol::sharedPictureSize(width, height);
        _name = nextName();
#ifdef _WIN32
        _handle =
            CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                               DWORD(std::uint64_t(_size) >> 32), DWORD(_size & 0xffffffff), _name.c_str());
        if (!_handle) return _name.clear(), false;
        _memory = static_cast<std::uint8_t*>(MapViewOfFile(_handle, FILE_MAP_WRITE, 0, 0, _size));
        if (!_memory) {
            CloseHandle(_handle);
            _handle = nullptr;
            _name.clear();
            return false;
        }
#else
        // O_EXCL makes a name that already exists a failure, so memory of another owner is never
        // reused.
        const int descriptor = shm_open(_name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
        if (descriptor < 0) return _name.clear(), false;
        if (ftruncate(descriptor, off_t(_size)) < 0) {
            close(descriptor);
            shm_unlink(_name.c_str());
            return _name.clear(), false;
        }
        void* memory = mmap(nullptr, _size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
        // The mapping outlives its descriptor, so `release` needs only the address, the size and
        // the name.
        close(descriptor);
        if (memory == MAP_FAILED) {
            shm_unlink(_name.c_str());
            return _name.clear(), false;
        }
        _memory = static_cast<std::uint8_t*>(memory);
#endif
        // Runs once for each new memory: the count starts at 0, is 2 after the first picture, and
        // goes on from there.
        new (_memory) SharedPictureHeader{};
    }
    auto& sequence = reinterpret_cast<SharedPictureHeader*>(_memory)->sequence;
    sequence.fetch_add(1, std::memory_order_acq_rel);  // odd: being written
    // Keeps the pixel writes below from becoming visible before the odd count.
    std::atomic_thread_fence(std::memory_order_release);
    auto* pixels = _memory + protocol::kPictureOffset;
    const std::size_t row = std::size_t(width) * 4;
    if (std::size_t(stride) == row) {
        std::memcpy(pixels, rgba, row * height);
    } else {
        // Drops the padding of the source: at width 100 and stride 512, each row copies 400 bytes
        // and skips 112.
        for (int y = 0; y < height; ++y) std::memcpy(pixels + row * y, rgba + std::size_t(stride) * y, row);
    }
    std::atomic_thread_fence(std::memory_order_release);
    sequence.fetch_add(1, std::memory_order_acq_rel);  // even: whole
    return true;
}

}  // namespace ostrel::media
