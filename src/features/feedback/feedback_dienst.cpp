/*
 * Gathers what a report needs, from the usage log and the console lines to the window and the
 * platform, and has it built into a FeedbackBericht. erzeugeBericht copies all of it on the
 * caller's thread and hands it to baueBerichtNebenher, which counts the errors and leaves building
 * and indenting to a worker. The worker therefore needs neither the live log nor the window.
 */
#include "features/feedback/feedback_dienst.h"

#include <QLocale>

#include "base/deployment.h"
#include "base/worker.h"
#include "core/analyse/nutzer_analyse.h"
#include "platform/main_window.h"
#include "platform/system_name.h"

namespace ostrel {
namespace {

/// At least one digit after the point: "1.0", "1.25".
QString pixelVerhaeltnis(qreal verhaeltnis) {
    // Starts with three decimals and cuts zeros one by one: 1.500 becomes 1.5, while 2.000 stops
    // at 2.0 because of the second test.
    QString text = QString::number(verhaeltnis, 'f', 3);
    while (text.endsWith(u'0') && !text.endsWith(u".0")) text.chop(1);
    return text;
}

}  // namespace

const Provider<FeedbackDienst> feedbackDienstProvider([](ProviderScope& scope) {
    return std::make_shared<FeedbackDienst>(scope.get(nutzerAnalyseProvider), scope.get(mainWindowProvider),
                                            scope.get(clockProvider),
                                            scope.get(feedbackEinstellungenProvider));
});

MeldeUmgebung FeedbackDienst::umgebungLesen() const {
    QString fenster;
    if (const QWindow* view = _window.view()) {
        fenster = u"%1x%2@%3"_qs.arg(view->width())
                      .arg(view->height())
                      .arg(pixelVerhaeltnis(view->devicePixelRatio()));
    }
    // QLocale joins language and country with an underscore, the report with a hyphen: "de_DE"
    // becomes "de-DE".
    return {
        .fassung = deployment::version + u'+' + QString::number(deployment::buildNumber),
        .plattform = systemName(),
        .browser = "qt/" + systemName(),
        .sprache = QLocale::system().name().replace(u'_', u'-'),
        .fenster = fenster,
        .theme = {},
    };
}

Task<FeedbackBericht> FeedbackDienst::erzeugeBericht(MeldeAnlass anlass, QString eigeneNutzerId,
                                                     QString route) const {
    // A copy, so that events logged while the report is being built cannot change it.
    const std::vector<AnalyseEreignis> ereignisse(_analyse.ereignisse().begin(), _analyse.ereignisse().end());
    return baueBerichtNebenher(anlass, std::move(eigeneNutzerId), ereignisse,
                               ProtokollPuffer::instance().zeilen(), std::move(route), umgebungLesen(),
                               _clock.now(), {.betreiberHost = _einstellungen.betreiberHost});
}

Task<FeedbackBericht> baueBerichtNebenher(MeldeAnlass anlass, QString eigeneNutzerId,
                                          std::vector<AnalyseEreignis> ereignisse,
                                          std::vector<ProtokollZeile> zeilen, QString route,
                                          MeldeUmgebung umgebung, QDateTime jetzt, MeldeOptionen optionen) {
    // Used before `ereignisse` is moved into the worker's lambda below; counting after that would
    // find an empty list.
    const auto zahl = [&](AnalyseArt art) {
        return static_cast<int>(std::ranges::count(ereignisse, art, &AnalyseEreignis::art));
    };
    FeedbackBericht bericht{.route = route,
                            .fehlerZahl = zahl(AnalyseArt::fehler),
                            .netzfehlerZahl = zahl(AnalyseArt::httpFehler),
                            .eigeneNutzerId = eigeneNutzerId};
    // The lambda owns everything it uses, since it runs on another thread. It is mutable because
    // it fills in `bericht` and moves nothing back until it is done.
    co_return co_await runInBackground(
        [bericht = std::move(bericht), anlass, ereignisse = std::move(ereignisse), zeilen = std::move(zeilen),
         umgebung = std::move(umgebung), jetzt = std::move(jetzt), optionen = std::move(optionen)]() mutable {
            bericht.meldung = baueMeldung(anlass, bericht.eigeneNutzerId, ereignisse, zeilen, bericht.route,
                                          umgebung, jetzt, optionen);
            bericht.json = QString::fromUtf8(eingerueckt(bericht.meldung));
            return bericht;
        });
}

std::vector<AnalyseEreignis> FeedbackDienst::letzteEreignisse() const {
    const auto& alle = _analyse.ereignisse();
    // With 120 events the copy starts at index 70, with 50 or fewer at 0. Comparing first keeps
    // the unsigned subtraction from wrapping around.
    const std::size_t erstes = alle.size() > kLetzteEreignisse ? alle.size() - kLetzteEreignisse : 0;
    return {alle.begin() + static_cast<std::ptrdiff_t>(erstes), alle.end()};
}

}  // namespace ostrel
