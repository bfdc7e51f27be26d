#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

namespace ostrel::test {

/// Ten seconds of MP4 with sound, 320 x 180: red for the first five, then blue, with a white top left corner.
/// `rotationDegrees` is only noted in the file, as a phone does.
QByteArray sampleVideo(int rotationDegrees = 0);

/// Ten seconds of a tone, as Ogg Opus.
QByteArray sampleSound();

/// A looping GIF of 120 x 90 that changes between red and blue five times a second.
QByteArray sampleGif();

/// A PNG of one colour.
QByteArray samplePicture(QSize size, const QColor& colour);

}  // namespace ostrel::test
