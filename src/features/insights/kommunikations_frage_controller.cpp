/*
 * Runs one question at a time through the AI service and keeps its answer or error for QML. A
 * question passes from the provider through the statistics and room excerpts to the finished
 * prompt, and `changed` is emitted at the start and at the end.
 */
#include "features/insights/kommunikations_frage_controller.h"

#include "core/ai/ai_settings.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/utils/describe_error.h"
#include "features/insights/kommunikations_frage.h"
#include "features/insights/kommunikations_statistik_controller.h"

namespace ostrel {

KommunikationsFrageController::KommunikationsFrageController(AiSettingsController& ai,
                                                             KommunikationsStatistikController& statistik,
                                                             matrix::Client& client, Router& router)
    : _ai(ai), _statistik(statistik), _client(client), _router(router) {
    // `konfiguriert` is not stored here but asked of the settings, so their changes have to be
    // passed on.
    connect(&ai, &AiSettingsController::changed, this, &KommunikationsFrageController::changed);
}

bool KommunikationsFrageController::konfiguriert() const {
    return _ai.isConfigured();
}

bool KommunikationsFrageController::kannEinstellungenOeffnen() const {
    return _router.knows(settingsLocation("ai"));
}

void KommunikationsFrageController::oeffneEinstellungen() {
    if (kannEinstellungenOeffnen()) _router.push(settingsLocation("ai"));
}

Task<> KommunikationsFrageController::stelleFrage(QString frage) {
    frage = frage.trimmed();
    // Nothing waits between this check and setting the flag, so two quick calls cannot both get
    // through.
    if (frage.isEmpty() || _beschaeftigt) co_return;
    _beschaeftigt = true;
    _antwort.clear();
    _fehler.clear();
    emit changed();
    try {
        const std::optional<AiProvider> provider = co_await _ai.buildProvider();
        const QString model = _ai.model().trimmed();
        // Thrown inside the `try` so that a missing provider or a blank model ends like other
        // failures, as text in `_fehler`.
        if (!provider || model.isEmpty())
            throw AiException(AiErrorKind::badRequest, &AiErrorsStrings::noProviderYet);
        // A copy, because the controller may drop its statistics during the waits below. Without
        // any, the question still goes out, with counts of 0 and no excerpts.
        const KommunikationsStatistik statistik = _statistik.statistik().value_or(KommunikationsStatistik{});
        const std::vector<RaumKontext> raeume = co_await ladeKommunikationsFrageKontext(_client, statistik);
        _antwort = co_await provider->complete(buildKommunikationsFragePrompt(frage, raeume, statistik),
                                               model, kMaxTokens, kRetries, {.timeout = kZeitlimit});
    } catch (const std::exception& error) {
        _fehler = describeError(error);
    }
    _beschaeftigt = false;
    emit changed();
}

}  // namespace ostrel
