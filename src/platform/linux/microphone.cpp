#include "platform/microphone.h"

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
        if (_source.error() != QAudio::NoError) throw Error("The microphone could not be opened");
    }

    QList<qint16> takeSamples() override {
        QByteArray& bytes = _heard.buffer();
        QList<qint16> samples(bytes.size() / qsizetype(sizeof(qint16)));
        const qsizetype size = samples.size() * qsizetype(sizeof(qint16));
        std::copy_n(bytes.constData(), size, reinterpret_cast<char*>(samples.data()));
        bytes.remove(0, size);
        _heard.seek(bytes.size());
        return samples;
    }

private:
    QBuffer _heard;
    QAudioSource _source;
};

class DefaultMicrophone final : public Microphone {
public:
    Task<std::shared_ptr<MicrophoneStream>> open() override { return openDefault(); }

private:
    static Task<std::shared_ptr<MicrophoneStream>> openDefault() {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) throw NoMicrophoneError();
        co_return std::make_shared<AudioSourceStream>(device);
    }
};

}  // namespace

const Provider<Microphone> microphoneProvider([](ProviderScope&) {
    return std::make_unique<DefaultMicrophone>();
});

}  // namespace ostrel
