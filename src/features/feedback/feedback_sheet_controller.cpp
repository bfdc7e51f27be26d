/*
 * Drives the report sheet from its opening to the end of an action. The constructor starts
 * building the report; bauen waits for it to fill the preview, and ausfuehren waits for the same
 * build before it adds description and category and sends, saves or shares. Saving and sharing end
 * with a snack from zeige, while sending runs as a job that tells its own outcome. The busy flag
 * admits one action at a time.
 */
#include "features/feedback/feedback_sheet_controller.h"

#include <QBuffer>
#include <QImageReader>

#include "core/jobs/jobs.h"
#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "features/feedback/feedback_dienst.h"
#include "features/feedback/feedback_speicher.h"
#include "features/feedback/feedback_strings.h"
#include "features/feedback/fehlermeldung_versand.h"

namespace ostrel {
namespace {

qreal seitenverhaeltnis(const std::optional<QByteArray>& png) {
    if (!png) return 1;
    QBuffer puffer;
    puffer.setData(*png);
    // The reader takes the size from the PNG header without decoding the picture. An unreadable
    // picture gives an empty size and so the ratio 1, which also avoids a division by zero; 1600 x
    // 800 gives 2.
    const QSize groesse = QImageReader(&puffer, "PNG").size();
    return groesse.isEmpty() ? 1 : qreal(groesse.width()) / groesse.height();
}

/// Yields the thanks once the report has gone, and closes the sheet if it is still open; a refusal or a
/// failure of the fallback fails the job with its message, and the sheet stays open.
Task<QString> sendeBericht(Job& job, FeedbackSpeicher& speicher, FeedbackBericht bericht,
                           std::optional<QByteArray> png, Strings strings,
                           QPointer<FeedbackSheetController> sheet) {
    const FeedbackStrings texte(strings);
    const FeedbackAblageAntwort antwort = co_await speicher.einreichen(
        job.account(), std::move(bericht), std::move(png), strings, job.stopToken());
    if (antwort.ergebnis == FeedbackAblageErgebnis::fehler)
        throw Error(antwort.meldung.value_or(texte.unknownError()));
    // Any other outcome, such as a cancellation, ends the job without thanks and leaves the sheet
    // open.
    if (antwort.ergebnis != FeedbackAblageErgebnis::gesendet) co_return QString();
    if (sheet) sheet->close();
    co_return texte.reportSent();
}

}  // namespace

FeedbackSheetController::FeedbackSheetController(Dienste dienste, MeldeAnlass anlass, QString route,
                                                 std::optional<QByteArray> png)
    : _dienste(dienste),
      _png(std::move(png)),
      _seitenverhaeltnis(seitenverhaeltnis(_png)),
      _mitFoto(_png.has_value()) {
    const QString nutzerId = _dienste.client.client().userId().toString();
    // The task must be in `_bau` before bauen starts, because bauen and ausfuehren both await a
    // copy of it.
    _bau = _dienste.dienst.erzeugeBericht(anlass, nutzerId, route);
    bauen(anlass, std::move(route)).detach();
}

void FeedbackSheetController::setIdea(bool idea) {
    // Ignored while busy: ausfuehren reads the category only after waiting for the report, so a
    // late change could still get into what is being sent.
    if (_beschaeftigt) return;
    _kategorie = idea ? MeldeKategorie::idee : MeldeKategorie::fehler;
    emit changed();
}

void FeedbackSheetController::setMitFoto(bool mitFoto) {
    // Without a screenshot the choice stays off, and setting the same value again emits nothing.
    if (_beschaeftigt || !hatFoto() || _mitFoto == mitFoto) return;
    _mitFoto = mitFoto;
    emit changed();
}

const QString& FeedbackSheetController::betreiberHost() const {
    return _dienste.dienst.einstellungen().betreiberHost;
}

bool FeedbackSheetController::gehtZumEndpunkt() const {
    return !betreiberHost().isEmpty() && absenderFuer(_dienste.client.client(), betreiberHost()).has_value();
}

bool FeedbackSheetController::kannSenden() const {
    return sendeweg(_dienste.dienst.einstellungen(), gehtZumEndpunkt(), FeedbackStrings()).kannSenden;
}

QString FeedbackSheetController::weg() const {
    return sendeweg(_dienste.dienst.einstellungen(), gehtZumEndpunkt(), FeedbackStrings()).text;
}

// The order of the cases decides. Without a host only the direct message is left; with one, a
// recipient lets any account send, and without a recipient only an account that the endpoint
// takes. A host, no recipient and `zumEndpunkt` false thus give `onlyFromOperator` and no sending.
Sendeweg sendeweg(const FeedbackEinstellungen& einstellungen, bool zumEndpunkt,
                  const FeedbackStrings& texte) {
    const QString& host = einstellungen.betreiberHost;
    const bool direkt = !einstellungen.empfaenger.isEmpty();
    zumEndpunkt = zumEndpunkt && !host.isEmpty();
    if (host.isEmpty()) return {direkt ? texte.travelsAsMessage() : texte.nowhereToSend(), direkt};
    if (direkt) return {texte.howItTravels(host), true};
    if (zumEndpunkt) return {texte.travelsToEndpoint(host), true};
    return {texte.onlyFromOperator(host), false};
}

QStringList FeedbackSheetController::gesendetZeilen() const {
    if (!_bericht) return {};
    const FeedbackStrings texte;
    // Path, environment and list lengths are read from the built message rather than from the live
    // log, so the preview matches the report.
    const JsonView meldung = _bericht->meldung;
    QStringList zeilen{texte.sentDescription()};
    if (_mitFoto) zeilen.append(texte.sentScreenshot());
    zeilen.append(texte.sentRoute(meldung["ansicht"]["pfad"].toString()));
    zeilen.append(texte.sentEnvironment(meldung["umgebung"]["fassung"].toString(),
                                        meldung["umgebung"]["plattform"].toString()));
    zeilen.append(texte.sentErrors(_bericht->fehlerZahl));
    zeilen.append(texte.sentFailedRequests(_bericht->netzfehlerZahl));
    zeilen.append(texte.sentConsole(static_cast<int>(meldung["konsole"].size())));
    zeilen.append(texte.sentTrail(static_cast<int>(meldung["spur"].size())));
    return zeilen;
}

Task<> FeedbackSheetController::bauen(MeldeAnlass, QString) {
    // Awaiting a copy leaves `_bau` in place for ausfuehren, which may need it several times while
    // the sheet is open.
    _bericht = co_await Task<FeedbackBericht>(*_bau);
    emit changed();
}

Task<> FeedbackSheetController::ausfuehren(Aktion aktion) {
    if (_beschaeftigt) co_return;
    setBeschaeftigt(true);
    FeedbackAblageAntwort antwort;
    try {
        const FeedbackBericht gebaut = co_await Task<FeedbackBericht>(*_bau);
        // A description of nothing but whitespace counts as none.
        const QString text = _beschreibung.trimmed();
        const auto beschreibung = text.isEmpty() ? std::nullopt : std::optional(text);
        FeedbackBericht bericht = mitBeschreibung(gebaut, beschreibung, _kategorie, betreiberHost());
        if (aktion == Aktion::senden) {
            reicheEin(std::move(bericht));
            // Leaves with the busy flag still set; it is cleared when the job object is destroyed.
            co_return;
        }
        antwort = co_await lauf(aktion, std::move(bericht));
    } catch (...) {
        // Without this reset a failed build, save or share would block the sheet for good, since
        // each action returns at once while busy.
        setBeschaeftigt(false);
        throw;
    }
    setBeschaeftigt(false);
    zeige(antwort);
}

void FeedbackSheetController::reicheEin(FeedbackBericht bericht) {
    Job* job = _dienste.jobs.start(
        _dienste.client.client(),
        [&speicher = _dienste.speicher, bericht = std::move(bericht), png = _mitFoto ? _png : std::nullopt,
         strings = Strings::current(), sheet = QPointer(this)](Job& job) {
            // Report and picture are passed by value, so the coroutine holds its own copies and
            // doesn't depend on the lambda's captures.
            return sendeBericht(job, speicher, bericht, png, strings, sheet);
        });
    // Destruction marks the job's end however it went. With `this` as context, the connection
    // vanishes if the sheet goes first.
    connect(job, &QObject::destroyed, this, [this] { setBeschaeftigt(false); });
}

Task<FeedbackAblageAntwort> FeedbackSheetController::lauf(Aktion aktion, FeedbackBericht bericht) {
    // Sending never gets here, as ausfuehren hands it to reicheEin; what is not saving is
    // therefore sharing.
    if (aktion == Aktion::speichern)
        return _dienste.speicher.speichern(std::move(bericht), Strings::current(),
                                           _mitFoto ? _png : std::nullopt);
    return _dienste.speicher.teilen(this, std::move(bericht), Strings::current(),
                                    _mitFoto ? _png : std::nullopt);
}

void FeedbackSheetController::zeige(const FeedbackAblageAntwort& antwort) {
    const FeedbackStrings texte;
    Overlays& overlays = _dienste.overlays;
    switch (antwort.ergebnis) {
        case FeedbackAblageErgebnis::gespeichert:
            // A report can be saved without a path to name, and then the plain text is shown.
            overlays.showInfoSnack(antwort.pfad ? texte.reportSaved(*antwort.pfad)
                                                : texte.reportSavedPlain());
            break;
        case FeedbackAblageErgebnis::geteilt: overlays.showInfoSnack(texte.reportShared()); break;
        case FeedbackAblageErgebnis::gesendet:  // the job of sending says so
        case FeedbackAblageErgebnis::abgebrochen: break;
        case FeedbackAblageErgebnis::fehler: {
            const QString meldung = antwort.meldung.value_or(texte.unknownError());
            // The snack takes an exception, so the message is wrapped in an Error as well as
            // passed as text.
            overlays.showErrorSnack(std::make_exception_ptr(Error(meldung)), meldung);
            break;
        }
    }
}

void FeedbackSheetController::setBeschaeftigt(bool beschaeftigt) {
    _beschaeftigt = beschaeftigt;
    emit changed();
}

}  // namespace ostrel
