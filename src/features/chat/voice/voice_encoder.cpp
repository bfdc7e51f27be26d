/*
 * Cuts incoming samples into 20 ms frames and compresses each with libopus as mono speech. Samples
 * that don't fill a frame wait in `_pending` for the next `append`, while finished packets pile up
 * in memory. `finish` flushes the rest and wraps the packets as one file, which uses the encoder
 * up.
 */
#include "features/chat/voice/voice_encoder.h"

#include <opus/opus.h>

#include <array>

#include "features/chat/voice/ogg_opus.h"
#include "platform/microphone.h"

namespace ostrel {
namespace {

constexpr int kBitsPerSecond = 32'000;
constexpr int kFrameSamples = MicrophoneStream::kSampleRateHz / 50;
constexpr int kLargestPacketBytes = 1276;

// libopus reports errors as negative numbers; other results, such as a packet's length, pass
// through.
int checkedOpus(int result) {
    if (result < 0) throw AudioFormatError(QString::fromLatin1(opus_strerror(result)));
    return result;
}

OpusEncoder* createOpusEncoder() {
    int result = OPUS_OK;
    OpusEncoder* encoder =
        opus_encoder_create(MicrophoneStream::kSampleRateHz, 1, OPUS_APPLICATION_VOIP, &result);
    checkedOpus(result);
    return encoder;
}

}  // namespace

VoiceEncoder::VoiceEncoder() : _opus(createOpusEncoder(), opus_encoder_destroy) {
    checkedOpus(opus_encoder_ctl(_opus.get(), OPUS_SET_BITRATE(kBitsPerSecond)));
    checkedOpus(opus_encoder_ctl(_opus.get(), OPUS_GET_LOOKAHEAD(&_lookahead)));
}

void VoiceEncoder::append(const QList<qint16>& samples) {
    _pending += samples;
    while (_pending.size() >= kFrameSamples) {
        std::array<unsigned char, kLargestPacketBytes> packet;
        const int size = checkedOpus(
            opus_encode(_opus.get(), _pending.constData(), kFrameSamples, packet.data(), packet.size()));
        _packets.emplaceBack(reinterpret_cast<const char*>(packet.data()), size);
        _pending.remove(0, kFrameSamples);
    }
}

// With a look-ahead of 312, frames of 960 and 100 samples pending, 1271 zeros are added: one
// packet goes out, and the 411 zeros left over are dropped.
QByteArray VoiceEncoder::finish() && {
    if (_packets.isEmpty() && _pending.isEmpty()) return {};
    // Enough silence to push the last real sample out of the encoder and fill its frame.
    append(QList<qint16>(_lookahead + kFrameSamples - 1));
    return writeOggOpus(opusHead(1, _lookahead), {_packets.cbegin(), _packets.cend()});
}

}  // namespace ostrel
