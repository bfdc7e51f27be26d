#pragma once

#include <cstdint>
#include <string>

namespace ostrel::media {

/// The newest picture of one video, in shared memory that the application reads, laid out as
/// helper_pictures.h says. A new size comes in new memory under a new name; the old is removed.
class SharedPicture {
public:
    SharedPicture();
    ~SharedPicture();
    SharedPicture(const SharedPicture&) = delete;
    SharedPicture& operator=(const SharedPicture&) = delete;

    /// Writes the picture; `stride` is the distance of its rows in bytes. Returns false when no memory could
    /// be had.
    bool write(const std::uint8_t* rgba, int width, int height, int stride);

    /// The memory's name, as the application opens it; empty before the first picture.
    const std::string& name() const { return _name; }

private:
    void release();

    std::string _name;
    std::uint8_t* _memory = nullptr;
    std::size_t _size = 0;
    int _width = 0, _height = 0;
    void* _handle = nullptr;  ///< Windows: the mapping.
};

}  // namespace ostrel::media
