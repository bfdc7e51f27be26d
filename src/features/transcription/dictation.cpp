/*
 * Runs dictation as a small state machine: idle, recording, transcribing, idle. Each tap on the
 * button reaches `run`, which starts, stops or abandons the work according to the phase.
 * `stopAndTranscribe` gives every recording a stop source of its own; `stopWaiting` and the
 * destructor stop it, and the suspended coroutine then drops its result. Words go to the text sink
 * and failures to the error sink, while the free functions work out the spacing around inserted
 * words and the text of an error.
 */
#include "features/transcription/dictation.h"

#include "core/overlays/overlays.h"
#include "features/chat/voice/voice_issues.h"
#include "features/transcription/transcription_strings.h"
#include "features/transcription/voice_transcript.h"
#include "views/transcription.h"

namespace ostrel {

namespace {

// Characters that follow a word without a space; an opening bracket is not among them, so it does
// get one.
bool isGlued(QChar character) {
    return QStringView(u".,;:!?)").contains(character);
}

}  // namespace

QString dictationInsertion(const QString& text, qsizetype start, qsizetype end, const QString& words) {
    // Positions outside the text are pulled in, and an end before the start counts as an empty
    // selection: with start 7 and end 3, both become 7.
    start = std::clamp<qsizetype>(start, 0, text.size());
    end = std::clamp<qsizetype>(end, start, text.size());
    const QStringView before = QStringView(text).left(start);
    const QStringView after = QStringView(text).mid(end);
    // For "Hallo, Welt" with the cursor at 5, the text before ends in "o", so a space leads; the
    // comma after it is glued, so none trails. At the start or end of the text no space is added
    // on that side.
    const bool needsLead = !before.isEmpty() && !before.back().isSpace();
    const bool needsTrail = !after.isEmpty() && !after.front().isSpace() && !isGlued(after.front());
    return (needsLead ? u" "_qs : QString()) + words + (needsTrail ? u" "_qs : QString());
}

QString dictationErrorMessage(const std::exception_ptr& failure) {
    // Rethrowing is the way to get at the type behind an `exception_ptr`. Anything unknown gets
    // the general failure text, so no exception leaves this function.
    try {
        std::rethrow_exception(failure);
    } catch (const DictationUnavailable&) {
        return TranscriptionStrings().dictationUnavailable();
    } catch (const TranscriptionException& error) {
        if (error.kind() == TranscriptionErrorKind::notOffered)
            return TranscriptionStrings().dictationUnavailable();
        return voiceTranscriptFailed(error.kind());
    } catch (const VoiceStartException& error) {
        return voiceStartMessage(Strings::current(), error);
    } catch (...) {
        return voiceTranscriptFailed(TranscriptionErrorKind::failed);
    }
}

void showDictationError(Overlays& overlays, const std::exception_ptr& failure) {
    overlays.showInfoSnack(dictationErrorMessage(failure));
}

DictationSession::DictationSession(Services services) : _services(std::move(services)) {
    connect(_button.get(), &DictationButtonState::tapped, this, &DictationSession::toggle);
}

DictationSession::~DictationSession() {
    // The coroutine holds the stop source too. Once it sees the stop it returns without touching a
    // member of the session.
    if (_waiting) _waiting->request_stop();
}

View DictationSession::button() const {
    return View(views::transcription::DictationButton, _button);
}

void DictationSession::setAvailable(bool available) {
    if (std::exchange(_available, available) != available) emit changed();
}

// A tap while the microphone still opens stops the recording as soon as it runs.
Detached DictationSession::run() {
    if (_starting) {
        _stopWhenStarted = true;
        co_return;
    }
    switch (_phase) {
        case DictationPhase::transcribing: stopWaiting(); break;
        case DictationPhase::recording: co_await stopAndTranscribe(); break;
        case DictationPhase::idle: co_await start(); break;
    }
}

Task<> DictationSession::start() {
    // The recorder is made at the first use and then kept for later recordings.
    if (!_recorder) _recorder = _services.recorderFactory();
    setPhase(DictationPhase::recording);
    // The phase already says recording while the microphone opens, so this flag is what tells
    // `run` that there is nothing to stop yet.
    _starting = true;
    try {
        co_await _recorder->start();
    } catch (...) {
        _starting = false;
        // A tap made during the failed start must not end the next recording.
        _stopWhenStarted = false;
        setPhase(DictationPhase::idle);
        report(std::current_exception());
        co_return;
    }
    _starting = false;
    if (_phase != DictationPhase::recording) {
        _recorder->cancel();
        co_return;
    }
    _levels = connect(_recorder.get(), &VoiceRecorder::levelMeasured, this, &DictationSession::setLevel);
    if (std::exchange(_stopWhenStarted, false)) co_await stopAndTranscribe();
}

Task<> DictationSession::stopAndTranscribe() {
    setPhase(DictationPhase::transcribing);
    // Disconnected before the reset, so that a late measurement cannot raise the level again.
    disconnect(_levels);
    setLevel(0);
    const auto waiting = std::make_shared<std::stop_source>();
    const std::optional<VoiceRecording> recording = _recorder->stop();
    // A recording under 300 ms, such as an accidental double tap, is dropped without an error; one
    // of exactly 300 ms is transcribed.
    if (!recording || recording->duration < kShortest) {
        setPhase(DictationPhase::idle);
        co_return;
    }
    _waiting = waiting;
    try {
        const std::optional<QString> words = co_await _services.transcriber(*recording, waiting->get_token());
        if (!waiting->stop_requested()) {
            if (!words)
                report(std::make_exception_ptr(DictationUnavailable()));
            else if (words->trimmed().isEmpty())
                report(std::make_exception_ptr(TranscriptionException(TranscriptionErrorKind::empty)));
            else
                _services.textSink(words->trimmed());
        }
    } catch (...) {
        if (!waiting->stop_requested()) report(std::current_exception());
    }
    // After a stop the phase is no longer this coroutine's: the session may be gone or already be
    // recording anew, and going idle here would disturb that. The test is repeated because a sink
    // called above may itself have caused the stop.
    if (waiting->stop_requested()) co_return;
    waiting->request_stop();
    _waiting.reset();
    setPhase(DictationPhase::idle);
}

// The answer that still comes is dropped.
void DictationSession::stopWaiting() {
    if (!_waiting) return;
    // The member is cleared first, so code that runs on the stop finds no wait in progress.
    std::exchange(_waiting, nullptr)->request_stop();
    setPhase(DictationPhase::idle);
}

void DictationSession::setPhase(DictationPhase phase) {
    // Signals go out on a real change only. The button's copy is an `int`, so the order of the
    // enumerators has to match the numbers that QML reads.
    if (std::exchange(_phase, phase) == phase) return;
    _button->phase = static_cast<int>(phase);
    emit _button->changed();
    emit changed();
}

void DictationSession::setLevel(double level) {
    if (std::exchange(_button->level, level) != level) emit _button->changed();
}

void DictationSession::report(std::exception_ptr failure) {
    if (_services.errorSink) _services.errorSink(std::move(failure));
}

}  // namespace ostrel
