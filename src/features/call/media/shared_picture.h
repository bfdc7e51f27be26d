#pragma once

#include <QImage>
#include <QString>

namespace ostrel::call {

/// A picture that ostrel-media keeps in shared memory, laid out as helper_pictures.h says.
class SharedPictureReader {
public:
    SharedPictureReader(const QString& name, int width, int height);
    ~SharedPictureReader();
    SharedPictureReader(const SharedPictureReader&) = delete;
    SharedPictureReader& operator=(const SharedPictureReader&) = delete;

    bool isOpen() const { return _memory != nullptr; }
    const QString& name() const { return _name; }
    /// A copy of the picture as it is now; null when none could be read whole.
    QImage read() const;
    /// Removes the memory's name, for a helper that ended without removing it itself.
    void removeName() const;

private:
    QString _name;
    int _width = 0, _height = 0;
    qsizetype _size = 0;
    const uchar* _memory = nullptr;
#ifdef Q_OS_WIN
    void* _handle = nullptr;  ///< The mapping.
#endif
};

}  // namespace ostrel::call
