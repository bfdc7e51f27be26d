/*
 * Makes media for tests on demand: sound, video and GIF come from ffmpeg's built-in generators,
 * still pictures from Qt alone. The ffmpeg recipes are strings that one helper runs in a temporary
 * folder and returns as bytes.
 */
#include "support/sample_media.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "base/files.h"

namespace ostrel::test {
namespace {

/// Runs ffmpeg with each of `steps`, and returns the file that the last argument of the last one names.
QByteArray produce(const QStringList& steps) {
    const QTemporaryDir folder;
    for (const QString& step : steps) {
        QProcess ffmpeg;
        ffmpeg.setWorkingDirectory(folder.path());
        // Splits at every space, so no argument within a step may contain one, not even in quotes.
        ffmpeg.start("ffmpeg", ("-nostdin -v error " + step).split(u' '));
        if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
            throw std::runtime_error("ffmpeg failed: " + ffmpeg.readAllStandardError().toStdString());
        }
    }
    return readFile(folder.filePath(steps.last().section(u' ', -1)));
}

}  // namespace

QByteArray sampleVideo(int rotationDegrees) {
    // The second step copies the encoded streams, moves the index to the front and notes the
    // rotation: 90 is written as rotate=-90.
    return produce(
        {"-f lavfi -i color=red:320x180:r=10:d=10 -f lavfi -i sine=d=10:r=8000 "
         "-vf drawbox=c=blue:t=fill:enable=gte(t\\,5),drawbox=w=80:h=45:c=white:t=fill "
         "-c:v mpeg4 -g 10 -c:a aac plain.mp4",
         QString("-i plain.mp4 -c copy -movflags faststart -metadata:s:v rotate=%1 video.mp4")
             .arg(-rotationDegrees)});
}

QByteArray sampleSound() {
    return produce({"-f lavfi -i sine=d=10:r=8000 -c:a libopus -b:a 12k sound.ogg"});
}

QByteArray sampleGif() {
    // 0.4 seconds at 5 frames a second make two frames, numbered 0 and 1; the box paints the
    // second one blue.
    return produce(
        {"-f lavfi -i color=red:120x90:r=5:d=0.4 -vf drawbox=c=blue:t=fill:enable=eq(n\\,1) clip.gif"});
}

QByteArray samplePicture(QSize size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer file;
    image.save(&file, "png");
    return file.data();
}

}  // namespace ostrel::test
