/*
 * Wires the feedback feature into the application and builds its two views. installFeedback
 * connects the parts that act on their own, a keyboard filter and the automatic reporter, to the
 * FehlerMelden that opens the sheet. The view functions pair a view description with a new
 * controller, which gets its services from the scope.
 */
#include "features/feedback/feedback_views.h"

#include <QGuiApplication>

#include "base/http_client.h"
#include "core/analyse/nutzer_analyse.h"
#include "core/lock/lock_state.h"
#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "features/feedback/automatische_meldung.h"
#include "features/feedback/diagnose_einstellungen_controller.h"
#include "features/feedback/diagnose_senden.h"
#include "features/feedback/feedback_dienst.h"
#include "features/feedback/fehler_melden.h"
#include "features/feedback/fehler_melden_taste.h"
#include "features/feedback/protokoll_ansicht_controller.h"
#include "views/feedback.h"

namespace ostrel {

void installFeedback(ProviderScope& scope) {
    FehlerMelden& melden = scope.get(fehlerMeldenProvider);
    // Installed on the application object, the filter sees events before their receivers do.
    // melden is its parent and deletes it, so the filter does not outlive the reference it holds.
    qGuiApp->installEventFilter(new FehlerMeldenTaste(melden, scope.get(lockStateProvider), &melden));

    AutomatischeMeldung& automatisch = scope.get(automatischeMeldungProvider);
    // Connected before the start, so that a hint raised while starting already has a receiver.
    QObject::connect(&automatisch, &AutomatischeMeldung::hinweisFaellig, &melden,
                     &FehlerMelden::zeigeHinweis);
    automatisch.starten();
    ActiveClient& active = scope.get(clientProvider);
    // The source is a function rather than a client, so each call gets the account active at that
    // moment.
    automatisch.setClientQuelle([&active] { return &active.client(); });
}

View diagnoseEinstellungen(ProviderScope& scope) {
    return View(views::feedback::DiagnoseEinstellungen,
                std::make_shared<DiagnoseEinstellungenController>(DiagnoseEinstellungenController::Dienste{
                    .senden = scope.get(diagnoseSendenProvider),
                    .analyse = scope.get(nutzerAnalyseProvider),
                    .dienst = scope.get(feedbackDienstProvider),
                    .http = scope.get(httpClientProvider),
                    .client = scope.get(clientProvider),
                }));
}

View protokollAnsicht(ProviderScope& scope) {
    return View(views::feedback::ProtokollAnsicht,
                std::make_shared<ProtokollAnsichtController>(scope.get(nutzerAnalyseProvider),
                                                             scope.get(overlaysProvider)));
}

}  // namespace ostrel
