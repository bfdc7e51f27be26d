/*
 * Runs one recording from the opened microphone to the finished file. While `_stream` is set, a
 * repeating timer takes the new samples, feeds them to the encoder and publishes their level.
 * `stop` and `cancel` both end in the same teardown; `stop` first rescues what it needs.
 */
#include "features/chat/voice/voice_recorder.h"

#include <cmath>

#include "features/chat/voice/ogg_opus.h"
#include "platform/microphone.h"

namespace ostrel {
namespace {

constexpr auto kLevelInterval = 80ms;
constexpr double kLevelRangeDb = 50;
constexpr double kFullScale = 32'768;

}  // namespace

const Provider<VoiceRecorderFactory> voiceRecorderFactoryProvider([](ProviderScope& scope) {
    return std::make_unique<VoiceRecorderFactory>(
        [&microphone = scope.get(microphoneProvider), &clock = scope.get(clockProvider)] {
            return std::make_unique<VoiceRecorder>(microphone, clock);
        });
});

// The peak starts at 1 so that silence or an empty list never reaches the logarithm of 0. A peak
// of 3277 is about -20 dB, which gives 1 - 20 / 50 = 0.6.
double voiceLevelOf(const QList<qint16>& samples) {
    int peak = 1;
    for (const int sample : samples) peak = std::max(peak, std::abs(sample));
    return std::clamp(1 + 20 * std::log10(peak / kFullScale) / kLevelRangeDb, 0.0, 1.0);
}

VoiceRecorder::VoiceRecorder(Microphone& microphone, Clock& clock)
    : _microphone(microphone), _clock(clock), _pollTimer(clock) {}

Task<> VoiceRecorder::start() {
    if (_stream) co_return;
    try {
        // Made before the microphone opens, so an encoder that can't be set up fails without
        // opening it. If opening fails, this encoder stays behind until the next start replaces
        // it.
        _encoder.emplace();
        _stream = co_await _microphone.open();
    } catch (const MicrophoneDeniedError&) {
        throw VoiceStartException(VoiceStartFailure::permissionDenied, std::current_exception());
    } catch (const AudioFormatError&) {
        throw VoiceStartException(VoiceStartFailure::unsupported, std::current_exception());
    } catch (const std::exception&) {
        throw VoiceStartException(VoiceStartFailure::failed, std::current_exception());
    }
    _levels.clear();
    _startedAt = _clock.elapsed();
    _pollTimer.startRepeating(kLevelInterval, [this] { poll(); });
}

std::optional<VoiceRecording> VoiceRecorder::stop() {
    if (!_stream) return std::nullopt;
    // The samples since the last poll and the encoder must be taken before `cancel`, which drops
    // both stream and encoder. `cancel` also sets the stop time that `elapsed` uses below.
    const QList<qint16> rest = _stream->takeSamples();
    VoiceEncoder encoder = std::move(*_encoder);
    cancel();

    encoder.append(rest);
    VoiceRecording recording{std::move(encoder).finish(), elapsed(), _levels};
    return recording.bytes.isEmpty() ? std::nullopt : std::optional(std::move(recording));
}

void VoiceRecorder::cancel() {
    // Without this check a late second call would move `_stoppedAt` and so stretch the duration of
    // the last recording.
    if (!_stream) return;
    _stoppedAt = _clock.elapsed();
    _pollTimer.stop();
    _stream.reset();
    _encoder.reset();
}

Duration VoiceRecorder::elapsed() const {
    return (_stream ? _clock.elapsed() : _stoppedAt) - _startedAt;
}

// Needs a stream and an encoder; `cancel` stops the timer before it resets them.
void VoiceRecorder::poll() {
    const QList<qint16> samples = _stream->takeSamples();
    _encoder->append(samples);
    _levels.append(voiceLevelOf(samples));
    emit levelMeasured(_levels.last());
}

}  // namespace ostrel
