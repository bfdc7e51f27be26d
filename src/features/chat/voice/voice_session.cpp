/*
 * Drives a recording from the first tap to the delivered message. `start` opens the recorder and
 * runs the meter timer, whose activity is what marks the session as recording. `finish` hands the
 * recording to `send`, and a failed one waits in `_failed` for `retry` or `discard`. The
 * `_starting` lock makes `finish` and `cancel` wait for a start that is still under way.
 */
#include "features/chat/voice/voice_session.h"

#include "core/utils/format.h"

namespace ostrel {
namespace {

constexpr auto kMeterInterval = 100ms;
constexpr qsizetype kMeterLevels = 120;
constexpr auto kShortestRecording = 1s;

}  // namespace

QString VoiceMeter::elapsedText() const {
    return formatPlaybackDuration(_elapsed);
}

void VoiceMeter::reset() {
    _levels.clear();
    setElapsed({});
}

// Keeps the latest 120 levels, about 9.6 s at one per 80 ms. No signal is sent here, since
// `setElapsed` follows every 100 ms.
void VoiceMeter::addLevel(double level) {
    _levels.append(level);
    if (_levels.size() > kMeterLevels) _levels.removeFirst();
}

void VoiceMeter::setElapsed(Duration elapsed) {
    _elapsed = elapsed;
    emit changed();
}

VoiceSession::VoiceSession(std::unique_ptr<VoiceRecorder> recorder, Clock& clock, Callbacks callbacks)
    : _recorder(std::move(recorder)), _clock(clock), _callbacks(std::move(callbacks)), _meterTimer(clock) {
    connect(_recorder.get(), &VoiceRecorder::levelMeasured, &_meter, &VoiceMeter::addLevel);
}

VoicePhase VoiceSession::phase() const {
    if (_meterTimer.isActive()) return VoicePhase::recording;
    return _failed.isEmpty() ? VoicePhase::idle : VoicePhase::failed;
}

Detached VoiceSession::start() {
    // A start is also refused while a failed recording waits, because the phase is then `failed`.
    // A second tap during opening is dropped instead of queued at the lock.
    if (!isIdle() || _starting.isLocked()) co_return;
    const auto turn = co_await _starting.lock();
    try {
        co_await _recorder->start();
    } catch (const VoiceStartException& exception) {
        co_return _callbacks.report(VoiceStartFailed{exception});
    }
    _meter.reset();
    _meterTimer.startRepeating(kMeterInterval, [this] { _meter.setElapsed(_recorder->elapsed()); });
    emit changed();
}

Detached VoiceSession::finish() {
    const auto turn = co_await _starting.lock();
    // Reached without a recording when the awaited start has failed, or when the recording has
    // already been ended.
    if (!isRecording()) co_return;
    stopMeter();
    try {
        auto recording = _recorder->stop();
        if (!recording || recording->duration < kShortestRecording)
            co_return _callbacks.report(VoiceTooShort{});
        const std::chrono::microseconds now = Duration(_clock.now().toMSecsSinceEpoch());
        // The id is made once and stays with the message, so a retry repeats it.
        send({std::move(*recording), "ostrel-voice-" + QString::number(now.count())});
    } catch (const std::exception&) {
        _callbacks.report(VoiceSendFailed{std::current_exception()});
    }
}

Detached VoiceSession::cancel() {
    const auto turn = co_await _starting.lock();
    _recorder->cancel();
    stopMeter();
}

void VoiceSession::retry() {
    // Taken out of the list before sending; if it fails again, it goes to the end of the queue.
    if (phase() == VoicePhase::failed) send(_failed.takeFirst());
}

void VoiceSession::discard() {
    if (phase() != VoicePhase::failed) return;
    _callbacks.discard(_failed.takeFirst().transactionId);
    emit changed();
}

void VoiceSession::stopMeter() {
    _meterTimer.stop();
    emit changed();
}

Detached VoiceSession::send(Message message) {
    ++_sending;
    emit changed();
    // Runs on success and on failure. After a failure the message is already in `_failed` by then,
    // so this signal also announces the new phase.
    const Finally done(this, [this] {
        --_sending;
        emit changed();
    });
    try {
        // The recording is passed as a copy, because the original is still needed if sending
        // fails.
        co_await _callbacks.send(message.recording, message.transactionId);
    } catch (const std::exception&) {
        _failed.append(std::move(message));
        _callbacks.report(VoiceSendFailed{std::current_exception()});
    }
}

}  // namespace ostrel
