/*
 * Records the default sound input into a memory buffer that the reader empties at its own pace.
 * The audio source appends raw bytes, and `takeSamples` turns them into 16-bit samples and drops
 * them from the buffer. The exported function builds the stream and hands its ownership to the
 * caller; on failure it returns null and leaves the reason in `failure`.
 */
#include "platform/linux/modules/microphone_module.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QBuffer>
#include <QMediaDevices>

namespace ostrel {
namespace {

QAudioFormat streamFormat() {
    QAudioFormat format;
    format.setSampleRate(MicrophoneStream::kSampleRateHz);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

class AudioSourceStream final : public MicrophoneStream {
public:
    explicit AudioSourceStream(const QAudioDevice& device) : _source(device, streamFormat()) {
        _heard.open(QIODevice::WriteOnly);
        _source.start(&_heard);
    }

    bool isOpen() const { return _source.error() == QAudio::NoError; }

    QList<qint16> takeSamples() override {
        QByteArray& bytes = _heard.buffer();
        // The division drops half a sample: of 5 bytes, 4 become 2 samples and the last one stays.
        // The write position then moves behind that byte, so the next sound completes the sample.
        QList<qint16> samples(bytes.size() / qsizetype(sizeof(qint16)));
        const qsizetype size = samples.size() * qsizetype(sizeof(qint16));
        std::copy_n(bytes.constData(), size, reinterpret_cast<char*>(samples.data()));
        bytes.remove(0, size);
        _heard.seek(bytes.size());
        return samples;
    }

private:
    // Declared before the source, so that it is destroyed after the source that writes into it.
    QBuffer _heard;
    QAudioSource _source;
};

}  // namespace
}  // namespace ostrel

extern "C" Q_DECL_EXPORT ostrel::MicrophoneStream* ostrel_open_microphone_stream(
    ostrel::microphone_module::Failure* failure) {
    using ostrel::microphone_module::Failure;
    *failure = Failure::none;
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        *failure = Failure::noDevice;
        return nullptr;
    }
    auto stream = std::make_unique<ostrel::AudioSourceStream>(device);
    if (!stream->isOpen()) {
        *failure = Failure::notOpened;
        return nullptr;
    }
    return stream.release();
}
