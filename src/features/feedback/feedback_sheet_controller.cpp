#include "features/feedback/feedback_sheet_controller.h"

#include <QBuffer>
#include <QImageReader>

#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "features/feedback/feedback_dienst.h"
#include "features/feedback/feedback_speicher.h"
#include "features/feedback/feedback_strings.h"

namespace ostrel {
namespace {

qreal seitenverhaeltnis(const std::optional<QByteArray>& png) {
    if (!png) return 1;
    QBuffer puffer;
    puffer.setData(*png);
    const QSize groesse = QImageReader(&puffer, "PNG").size();
    return groesse.isEmpty() ? 1 : qreal(groesse.width()) / groesse.height();
}

}  // namespace

FeedbackSheetController::FeedbackSheetController(Dienste dienste, MeldeAnlass anlass, QString route,
                                                 std::optional<QByteArray> png)
    : _dienste(dienste),
      _png(std::move(png)),
      _seitenverhaeltnis(seitenverhaeltnis(_png)),
      _mitFoto(_png.has_value()) {
    const QString nutzerId = _dienste.client.client().userId().toString();
    _bau = _dienste.dienst.erzeugeBericht(anlass, nutzerId, route);
    bauen(anlass, std::move(route)).detach();
}

void FeedbackSheetController::setIdea(bool idea) {
    if (_beschaeftigt) return;
    _kategorie = idea ? MeldeKategorie::idee : MeldeKategorie::fehler;
    emit changed();
}

void FeedbackSheetController::setMitFoto(bool mitFoto) {
    if (_beschaeftigt || !hatFoto() || _mitFoto == mitFoto) return;
    _mitFoto = mitFoto;
    emit changed();
}

const QString& FeedbackSheetController::betreiberHost() const {
    return _dienste.dienst.einstellungen().betreiberHost;
}

QStringList FeedbackSheetController::gesendetZeilen() const {
    if (!_bericht) return {};
    const FeedbackStrings texte;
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
    _bericht = co_await Task<FeedbackBericht>(*_bau);
    emit changed();
}

Detached FeedbackSheetController::ausfuehren(Aktion aktion) {
    if (_beschaeftigt) co_return;
    _beschaeftigt = true;
    emit changed();
    const auto frei = [this] {
        _beschaeftigt = false;
        emit changed();
    };
    FeedbackAblageAntwort antwort;
    try {
        const FeedbackBericht gebaut = co_await Task<FeedbackBericht>(*_bau);
        const QString text = _beschreibung.trimmed();
        const auto beschreibung = text.isEmpty() ? std::nullopt : std::optional(text);
        antwort = co_await lauf(aktion, mitBeschreibung(gebaut, beschreibung, _kategorie, betreiberHost()));
    } catch (...) {
        frei();
        throw;
    }
    frei();
    zeige(antwort);
}

Task<FeedbackAblageAntwort> FeedbackSheetController::lauf(Aktion aktion, FeedbackBericht bericht) {
    switch (aktion) {
        case Aktion::senden:
            return _dienste.speicher.einreichen(_dienste.client.client(), std::move(bericht),
                                                _mitFoto ? _png : std::nullopt, Strings::current());
        case Aktion::speichern: return _dienste.speicher.speichern(std::move(bericht), Strings::current());
        case Aktion::teilen: return _dienste.speicher.teilen(this, std::move(bericht), Strings::current());
    }
    Q_UNREACHABLE();
}

void FeedbackSheetController::zeige(const FeedbackAblageAntwort& antwort) {
    const FeedbackStrings texte;
    Overlays& overlays = _dienste.overlays;
    switch (antwort.ergebnis) {
        case FeedbackAblageErgebnis::gespeichert:
            overlays.showInfoSnack(antwort.pfad ? texte.reportSaved(*antwort.pfad)
                                                : texte.reportSavedPlain());
            break;
        case FeedbackAblageErgebnis::geteilt: overlays.showInfoSnack(texte.reportShared()); break;
        case FeedbackAblageErgebnis::gesendet:
            overlays.showInfoSnack(texte.reportSent());
            close();
            break;
        case FeedbackAblageErgebnis::abgebrochen: break;
        case FeedbackAblageErgebnis::fehler: {
            const QString meldung = antwort.meldung.value_or(texte.unknownError());
            overlays.showErrorSnack(std::make_exception_ptr(Error(meldung)), meldung);
            break;
        }
    }
}

}  // namespace ostrel
