/*
 * Supplies the lines and the transcript count of the voice settings, and deletes the transcripts
 * on request. ShownServerOffer asks the active homeserver and remembers the answer until the
 * account is switched; VoiceSectionController turns that answer and the AI settings into text and
 * counts what the active store holds. Changes of either source, of the store or of the language
 * end in its one changed signal, on which the properties are read again.
 */
#include "features/transcription/voice_section.h"

#include "core/ai/ai_settings.h"
#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "features/transcription/server_transcriber.h"
#include "features/transcription/transcript_store.h"
#include "features/transcription/transcription_controller.h"
#include "features/transcription/transcription_strings.h"
#include "matrix/api/api.h"

namespace ostrel {

ShownServerOffer::ShownServerOffer(ActiveClient& active, const ServerTranscriber& server)
    : _active(active), _server(server) {
    connect(&active, &ActiveClient::switched, this, [this] {
        _askedFor.clear();
        _answer.reset();
        emit changed();
    });
}

void ShownServerOffer::ensureAsked() {
    matrix::Client* client = nullptr;
    try {
        client = &_active.client();
    } catch (const Error&) {
        // Without an account nothing is marked as asked, so a later call can still ask.
        return;
    }
    if (_askedFor == client->name()) return;
    // Marked before the answer is there, so that further calls during the wait do not ask again.
    _askedFor = client->name();
    ask(client->name());
}

Detached ShownServerOffer::ask(QString account) {
    matrix::Client& client = _active.client();
    const QUrl homeserver = client.homeserver();
    const QString accessToken = client.api().accessToken();
    if (homeserver.isEmpty() || accessToken.isEmpty()) co_return;
    _asking = true;
    emit changed();
    // Runs when the coroutine ends, after the answer is stored, so this one signal shows both the
    // end of asking and the new answer.
    const Finally done(this, [this] {
        _asking = false;
        emit changed();
    });
    std::optional<Answer> answer;
    try {
        const auto status = co_await _server.status(accessToken, homeserver);
        // A reply without a status means that the server does not offer transcription; a
        // TranscriptionException counts as unreachable instead.
        answer = Answer{homeserver.host(),
                        status ? ServerTranscriptionOffer::offered : ServerTranscriptionOffer::notOffered};
    } catch (const TranscriptionException&) {
        answer = Answer{homeserver.host(), ServerTranscriptionOffer::unreachable};
    } catch (const std::exception&) {
        // No line at all.
    }
    // Drops an answer that comes after a switch: the handler has cleared _askedFor, so it no
    // longer matches the account of this question.
    if (_askedFor == account) _answer = answer;
}

VoiceSectionController::VoiceSectionController(Services services) : _services(services) {
    connect(&_services.offer, &ShownServerOffer::changed, this, &VoiceSectionController::changed);
    connect(&_services.ai, &AiSettingsController::changed, this, &VoiceSectionController::changed);
    connect(&_services.stores, &TranscriptStores::activeChanged, this, &VoiceSectionController::followStore);
    // The offer's and the provider's lines are made here, in the language of the moment.
    connect(&Strings::installed(), &ObservableBase::changed, this, &VoiceSectionController::changed);
    _services.offer.ensureAsked();
    followStore();
}

// Counted whenever the block is shown and whenever the store changes, so that the delete row appears as soon
// as there is something to delete.
void VoiceSectionController::followStore() {
    // Changes of the store left behind must not start counts, and following the same store twice
    // would count twice per change.
    if (_store) disconnect(_store, nullptr, this, nullptr);
    const auto store = _services.stores.active();
    _store = store.get();
    connect(store.get(), &TranscriptStore::changed, this, &VoiceSectionController::count);
    // Another store can mean another account, whose homeserver has yet to be asked; for an account
    // already asked this does nothing.
    _services.offer.ensureAsked();
    count();
}

Detached VoiceSectionController::count() {
    // Only the latest count may report. If count 1 is still waiting when a change starts count 2,
    // then 1 != 2 and the first result is dropped, even if it arrives last.
    const int turn = ++_counting;
    int counted = 0;
    try {
        counted = co_await _services.stores.active()->count();
    } catch (const std::exception&) {
        counted = 0;
    }
    if (turn != _counting) co_return;
    _storedCount = counted;
    emit changed();
}

QString VoiceSectionController::offerLine() const {
    const TranscriptionStrings texts;
    // Asking goes first, since no answer is stored yet; without an answer afterwards the line is
    // empty.
    if (_services.offer.isAsking()) return texts.askingServer();
    const auto& answer = _services.offer.answer();
    if (!answer) return {};
    switch (answer->offer) {
        case ServerTranscriptionOffer::offered: return texts.offered(answer->host);
        case ServerTranscriptionOffer::notOffered: return texts.notOffered(answer->host);
        case ServerTranscriptionOffer::unreachable: return texts.unreachable();
    }
    return {};
}

QString VoiceSectionController::providerLine() const {
    const TranscriptionStrings texts;
    const QString model = _services.ai.transcribeModel().trimmed();
    // Both are needed: a configured service whose model name is blank still gives the line for no
    // model.
    return _services.ai.isConfigured() && !model.isEmpty() ? texts.providerModel(model)
                                                           : texts.noProviderModel();
}

Detached VoiceSectionController::clear() {
    const TranscriptionStrings texts;
    const bool confirmed =
        co_await _services.overlays.showConfirmDialog({.title = texts.deleteTranscripts(),
                                                       .message = texts.deleteTranscriptsMessage(),
                                                       .confirmLabel = texts.deleteConfirm(),
                                                       .destructive = true});
    if (!confirmed) co_return;
    // The deletion starts only after the confirmation, and the count is renewed only if
    // runWithFeedback yields true.
    if (co_await _services.overlays.runWithFeedback(this, _services.controller.clearAll(),
                                                    texts.transcriptsDeleted()))
        count();
}

const Provider<ShownServerOffer> shownServerOfferProvider([](ProviderScope& scope) {
    return std::make_unique<ShownServerOffer>(scope.get(clientProvider),
                                              scope.get(serverTranscriberProvider));
});

}  // namespace ostrel
