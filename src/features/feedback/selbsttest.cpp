/*
 * Tests the report chain by sending a real report and naming the outcome. pruefeMeldekette checks
 * the account, builds the report with baueSelbsttestMeldung and posts it; werteSelbsttestAus sorts
 * the answer into a SelbsttestArt, and selbsttestText puts that into words. The two account checks
 * end the run before anything is sent.
 */
#include "features/feedback/selbsttest.h"

#include "core/analyse/nutzer_analyse.h"
#include "core/prefs/sync/settings_sync_switch.h"
#include "features/feedback/feedback_dienst.h"
#include "features/feedback/feedback_strings.h"
#include "features/feedback/fehlermeldung_versand.h"
#include "matrix/client.h"

namespace ostrel {

Json baueSelbsttestMeldung(const QString& beschreibung, const QString& nutzerId, const QString& route,
                           const MeldeUmgebung& umgebung, const QDateTime& jetzt,
                           const QString& betreiberHost) {
    return baueMeldung(MeldeAnlass::knopf, nutzerId, {}, {}, route, umgebung, jetzt,
                       {.beschreibung = beschreibung,
                        .fingerabdruck = QString(kSelbsttestFingerabdruck),
                        .betreiberHost = betreiberHost});
}

SelbsttestErgebnis werteSelbsttestAus(std::optional<int> status, const QString& koerper) {
    if (!status) return {SelbsttestArt::keineAntwort};
    // The receipt check comes first, so a 202 without a valid receipt falls through to the last
    // line and becomes unerwartet.
    if (istQuittung(*status, koerper)) {
        // istQuittung has already parsed this body, so parsing it again succeeds. A string id
        // means arrived; a null id with doppelt set means duplicate.
        const auto id = Json::parse(koerper.toUtf8())["id"].asString();
        return {id ? SelbsttestArt::angekommen : SelbsttestArt::doppelt, id, status};
    }
    if (*status == 401 || *status == 403) return {SelbsttestArt::abgelehnt, {}, status};
    if (*status == 429) return {SelbsttestArt::gedrosselt, {}, status};
    return {*status < 500 ? SelbsttestArt::unerwartet : SelbsttestArt::serverfehler, {}, status};
}

QString selbsttestText(const SelbsttestErgebnis& ergebnis, Strings strings) {
    const FeedbackStrings texte(strings);
    const int status = ergebnis.status.value_or(0);
    switch (ergebnis.art) {
        case SelbsttestArt::angekommen: return texte.arrived(ergebnis.id.value_or(QString()));
        case SelbsttestArt::doppelt: return texte.duplicate();
        case SelbsttestArt::keinOstrelHomeserver: return texte.notOstrelHomeserver();
        case SelbsttestArt::nichtAngemeldet:
        case SelbsttestArt::abgelehnt: return texte.signInRejected();
        case SelbsttestArt::gedrosselt: return texte.tooManyReports();
        case SelbsttestArt::serverfehler: return texte.serverError(status);
        case SelbsttestArt::unerwartet: return texte.reportRefused(status);
        case SelbsttestArt::keineAntwort: return texte.noAnswer();
    }
    return texte.noAnswer();
}

Task<SelbsttestErgebnis> pruefeMeldekette(FeedbackDienst& dienst, HttpClient& http, matrix::Client& client,
                                          QString beschreibung) {
    const QString& host = dienst.einstellungen().betreiberHost;
    // Asked separately because absenderFuer gives nothing for a foreign homeserver and a missing
    // sign-in alike; past this line, an empty result means not signed in.
    if (!isOstrelAccount(client, host)) co_return SelbsttestErgebnis{SelbsttestArt::keinOstrelHomeserver};
    const auto absender = absenderFuer(client, host);
    if (!absender) co_return SelbsttestErgebnis{SelbsttestArt::nichtAngemeldet};
    // Also covers building and encoding the report, which run before postenRoh and its own
    // handler.
    try {
        const Json meldung =
            baueSelbsttestMeldung(beschreibung, absender->nutzerId, dienst.analyse().aktuelleRoute(),
                                  dienst.umgebungLesen(), dienst.clock().now(), host);
        FehlermeldungVersand versand(http);
        // postenRoh rather than posten, since the evaluation needs the body for the id.
        const RoheAntwort antwort = co_await versand.postenRoh(*absender, kodiereMeldung(meldung));
        co_return werteSelbsttestAus(antwort.status, antwort.koerper);
    } catch (const std::exception&) {
        co_return SelbsttestErgebnis{SelbsttestArt::keineAntwort};
    }
}

}  // namespace ostrel
