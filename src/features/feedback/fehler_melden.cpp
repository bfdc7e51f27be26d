/*
 * Opens the report sheet, either on request or from the hint shown after an error. oeffne takes
 * the screenshot, reads the current route and then shows the sheet, with _offen held throughout so
 * that only one such run is active. zeigeHinweis waits for the answer to a snack and calls oeffne
 * if the user chose to report.
 */
#include "features/feedback/fehler_melden.h"

#include <QQuickWindow>

#include "core/analyse/nutzer_analyse.h"
#include "core/jobs/jobs.h"
#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "features/feedback/bildschirmfoto.h"
#include "features/feedback/feedback_dienst.h"
#include "features/feedback/feedback_sheet_controller.h"
#include "features/feedback/feedback_speicher.h"
#include "features/feedback/feedback_strings.h"
#include "platform/main_window.h"
#include "views/feedback.h"

namespace ostrel {
namespace {

/// The hint stays until the user dismisses it; a year stands for that without overflowing any clock.
constexpr Duration kHinweisDauer = std::chrono::hours(24 * 365);

}  // namespace

const Provider<FehlerMelden> fehlerMeldenProvider([](ProviderScope& scope) {
    return std::make_shared<FehlerMelden>(FehlerMelden::Dienste{
        .blatt = {.dienst = scope.get(feedbackDienstProvider),
                  .speicher = scope.get(feedbackSpeicherProvider),
                  .overlays = scope.get(overlaysProvider),
                  .client = scope.get(clientProvider),
                  .jobs = scope.get(jobsProvider)},
        .window = scope.get(mainWindowProvider),
    });
});

Task<> FehlerMelden::oeffne(MeldeAnlass anlass) {
    if (_offen) co_return;
    // Set before the first wait: a second request during the screenshot would otherwise pass the
    // check above and open another sheet.
    _offen = true;
    // Clears the flag on every way out, exceptions included; otherwise one failed run would block
    // the sheet for good.
    const Finally zu(this, [this] { _offen = false; });
    const auto png = co_await nimmBildschirmfoto(qobject_cast<QQuickWindow*>(_dienste.window.view()));
    // Read before the sheet appears, so that the route, like the picture, belongs to the place the
    // user was at.
    const QString route = _dienste.blatt.dienst.analyse().aktuelleRoute();
    auto controller = std::make_shared<FeedbackSheetController>(_dienste.blatt, anlass, route, png);
    co_await _dienste.blatt.overlays.showOstrelSheet(View(views::feedback::FeedbackSheet, controller),
                                                     FeedbackStrings().reportProblem());
}

Detached FehlerMelden::zeigeHinweis(bool gesendet) {
    const FeedbackStrings texte;
    const bool melden = co_await _dienste.blatt.overlays.showSnack(
        {.text = gesendet ? texte.somethingWentWrongSent() : texte.somethingWentWrong(),
         .actionLabel = texte.report(),
         .duration = kHinweisDauer});
    if (melden) co_await oeffne();
}

}  // namespace ostrel
