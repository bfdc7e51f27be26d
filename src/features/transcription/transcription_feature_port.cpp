/*
 * Builds the transcript and settings views and the composer's dictation session, wiring each to
 * services from the provider scope. Transcripts, cached texts, the settings block and dictation
 * all go through the TranscriptionController that the scope hands out. A dictation session gets
 * its recogniser, text sink and error sink as callbacks; its availability is judged once at the
 * start and again whenever the preferences or the AI settings change.
 */
#include "features/transcription/transcription_feature_port.h"

#include "core/ai/ai_settings.h"
#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "features/transcription/dictation.h"
#include "features/transcription/server_transcriber.h"
#include "features/transcription/transcript_store.h"
#include "features/transcription/transcription_controller.h"
#include "features/transcription/transcription_prefs.h"
#include "features/transcription/voice_section.h"
#include "features/transcription/voice_transcript.h"
#include "matrix/client.h"
#include "views/transcription.h"

namespace ostrel {

namespace {

/// Dictation is offered while it is switched on and a service is there to recognise the words.
Detached judgeAvailability(DictationSession& session, TranscriptionController& controller,
                           const TranscriptionPrefsController& prefs, AiSettingsController& ai,
                           QPointer<matrix::Client> client) {
    // Copied, so that the switches read before and after the wait below are the same; a change
    // meanwhile starts a judgement of its own.
    const TranscriptionPrefs wanted = prefs.prefs();
    const bool viaProvider = ai.isConfigured() && !ai.transcribeModel().trimmed().isEmpty();
    bool viaServer = false;
    // With dictation or useServer off, or without a client, the homeserver is not asked and
    // viaServer stays false.
    if (wanted.dictation && wanted.useServer && client) viaServer = co_await controller.serverOffers(*client);
    session.setAvailable(wanted.dictation && (viaServer || viaProvider));
}

}  // namespace

View TranscriptionFeaturePort::voiceTranscript(const matrix::EventPtr& event) {
    if (!event) return {};
    const VoiceTranscriptController::Services services{
        .controller = _scope.get(transcriptionControllerProvider),
        .prefs = _scope.get(transcriptionPrefsProvider),
        .server = _scope.get(serverTranscriberProvider),
        .clock = _scope.get(clockProvider),
    };
    return View(views::transcription::VoiceTranscript,
                std::make_shared<VoiceTranscriptController>(services, activeClient(_scope), event));
}

std::optional<QString> TranscriptionFeaturePort::cachedText(const matrix::EventId& event) const {
    return _scope.get(transcriptionControllerProvider).cachedText(event.toString());
}

View TranscriptionFeaturePort::voiceSettings() {
    return View(views::transcription::AiVoiceSection,
                std::make_shared<VoiceSectionController>(VoiceSectionController::Services{
                    .controller = _scope.get(transcriptionControllerProvider),
                    .stores = _scope.get(transcriptStoresProvider),
                    .offer = _scope.get(shownServerOfferProvider),
                    .ai = _scope.get(aiSettingsProvider),
                    .overlays = _scope.get(overlaysProvider),
                }));
}

std::unique_ptr<ComposerDictation> TranscriptionFeaturePort::makeDictation(ComposerAccess& composer) {
    TranscriptionController& controller = _scope.get(transcriptionControllerProvider);
    matrix::Client& active = activeClient(_scope);
    // Null when the active account does not know the composer's room; the AI service alone then
    // decides whether dictation is offered.
    QPointer<matrix::Client> client = active.room(composer.room()) ? &active : nullptr;
    Overlays& overlays = _scope.get(overlaysProvider);
    auto session = std::make_unique<DictationSession>(DictationSession::Services{
        .transcriber =
            [&controller, client](VoiceRecording recording, std::stop_token cancel) {
                return controller.dictate(recording.bytes, u"audio/ogg"_qs, recording.duration, client,
                                          cancel);
            },
        .textSink =
            [&composer](const QString& words) {
                // The selection is read when the words arrive, not when the recording began, so
                // text typed in between counts. The composer is held by reference and must outlive
                // the session.
                const auto [start, end] = composer.selection();
                composer.insertText(dictationInsertion(composer.text(), start, end, words));
            },
        .errorSink = [&overlays](std::exception_ptr failure) { showDictationError(overlays, failure); },
        .recorderFactory = _scope.get(voiceRecorderFactoryProvider),
    });
    const TranscriptionPrefsController& prefs = _scope.get(transcriptionPrefsProvider);
    AiSettingsController& ai = _scope.get(aiSettingsProvider);
    // Refers to the session itself, not to the unique_ptr, which is moved out to the caller on
    // return.
    const auto judge = [&session = *session, &controller, &prefs, &ai, client] {
        judgeAvailability(session, controller, prefs, ai, client);
    };
    // With the session as context, both connections end when it is destroyed.
    connect(&prefs, &TranscriptionPrefsController::changed, session.get(), judge);
    connect(&ai, &AiSettingsController::changed, session.get(), judge);
    // The signals report later changes only, so the first judgement is started by hand.
    judge();
    return session;
}

}  // namespace ostrel
