/*
 * Maps a picture that the helper keeps in shared memory and copies it out without a lock. The
 * constructor opens the memory read-only, and on failure leaves `_memory` null, on which the other
 * methods do nothing. `read` relies on a sequence number in the header to tell a whole picture
 * from one changed during the copy.
 */
#include "features/call/media/shared_picture.h"

#include <atomic>
#include <cstring>

#include "helper_pictures.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ostrel::call {
namespace {

using media::protocol::SharedPictureHeader;

// Attempts follow each other without a pause, so `read` gives up quickly instead of holding up its
// caller.
constexpr int kTries = 3;

}  // namespace

SharedPictureReader::SharedPictureReader(const QString& name, int width, int height)
    : _name(name),
      _width(width),
      _height(height),
      _size(qsizetype(media::protocol::sharedPictureSize(width, height))) {
    constexpr int kLongest = media::protocol::kLongestPictureSide;
    if (width <= 0 || height <= 0 || width > kLongest || height > kLongest) return;
    // Only names of the helper's own form; it writes them, the application only reads.
    const QString prefix = QString::fromLatin1(media::protocol::kPictureNamePrefix.data(),
                                               qsizetype(media::protocol::kPictureNamePrefix.size()));
    // After the prefix no slash or backslash may follow, so the name cannot lead into another path
    // or namespace.
    if (!name.startsWith(prefix) || name.indexOf(u'/', prefix.size()) >= 0 ||
        name.indexOf(u'\\', prefix.size()) >= 0)
        return;
#ifdef Q_OS_WIN
    _handle = OpenFileMappingA(FILE_MAP_READ, FALSE, name.toLocal8Bit().constData());
    if (!_handle) return;
    _memory = static_cast<const uchar*>(MapViewOfFile(_handle, FILE_MAP_READ, 0, 0, SIZE_T(_size)));
    // Both are set or neither: the destructor looks at `_memory` alone before it closes the
    // handle.
    if (!_memory) {
        CloseHandle(_handle);
        _handle = nullptr;
    }
#else
    const int descriptor = shm_open(name.toLocal8Bit().constData(), O_RDONLY, 0);
    if (descriptor < 0) return;
    struct stat status{};
    // Reading a mapping beyond the object's end would raise SIGBUS, so a smaller object is not
    // mapped.
    if (fstat(descriptor, &status) == 0 && status.st_size >= _size) {
        void* memory = mmap(nullptr, size_t(_size), PROT_READ, MAP_SHARED, descriptor, 0);
        if (memory != MAP_FAILED) _memory = static_cast<const uchar*>(memory);
    }
    // The mapping stays valid without the descriptor.
    close(descriptor);
#endif
}

SharedPictureReader::~SharedPictureReader() {
    if (!_memory) return;
#ifdef Q_OS_WIN
    UnmapViewOfFile(_memory);
    CloseHandle(_handle);
#else
    munmap(const_cast<uchar*>(_memory), size_t(_size));
#endif
}

// A mapping goes with the last handle to it, on Windows.
void SharedPictureReader::removeName() const {
#ifndef Q_OS_WIN
    // Removes the name only; mappings already made remain readable until they are unmapped.
    if (_memory) shm_unlink(_name.toLocal8Bit().constData());
#endif
}

QImage SharedPictureReader::read() const {
    if (!_memory) return {};
    const auto& sequence = reinterpret_cast<const SharedPictureHeader*>(_memory)->sequence;
    QImage picture(_width, _height, QImage::Format_RGBA8888);
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const quint32 before = sequence.load(std::memory_order_acquire);
        // An odd number marks a picture being written.
        if (before % 2) continue;
        std::memcpy(picture.bits(), _memory + media::protocol::kPictureOffset, size_t(picture.sizeInBytes()));
        std::atomic_thread_fence(std::memory_order_acquire);
        // Unchanged means the copy is whole: 6 before and 6 after is returned, 6 and then 8 is
        // tried again. The fence keeps the copy's reads ahead of this load.
        if (sequence.load(std::memory_order_acquire) == before) return picture;
    }
    return {};
}

}  // namespace ostrel::call
