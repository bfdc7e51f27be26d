/*
 * Sends reports of errors and repeated server failures on its own, within limits on how many and
 * how often. Incidents arrive by signal, are filtered and throttled by a key, and go out only when
 * a sender can be derived from the current client. Those from before the start wait until a client
 * source is set, so starting comes before setting the source. Hints to the user have a throttle
 * separate from that for sending, and the times of reported keys are kept in the preferences
 * across restarts.
 */
#include "features/feedback/automatische_meldung.h"

#include <QRegularExpression>
#include <QUrl>

#include "base/http_client.h"
#include "base/text.h"
#include "core/analyse/fehler.h"
#include "core/analyse/nutzer_analyse.h"
#include "features/feedback/feedback_dienst.h"
#include "matrix/client.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

const QString kSendenKey = "ostrel.diagnose.senden";
const QString kGemeldetKey = "ostrel.diagnose.gemeldet";

constexpr int kMaxKonsole = 40;
constexpr int kMaxSpur = 20;
constexpr int kMaxNetzfehler = 10;

std::map<QString, qint64> geladen(const PreferenceStore& preferences) {
    const auto json = Json::tryParse(preferences.getString(kGemeldetKey).value_or(QString()).toUtf8());
    if (!json || !json->view().isObject()) return {};
    std::map<QString, qint64> gemeldet;
    for (const auto& [key, wert] : json->view().members()) {
        const auto zeit = wert.asInt();
        // One value that is not an integer discards the whole record, as if nothing had been
        // reported yet.
        if (!zeit) return {};
        gemeldet[key] = *zeit;
    }
    return gemeldet;
}

// Wraps a known answer in a task, so that the hint can await a report that was not sent like one
// that was.
Task<bool> sofort(bool wert) {
    co_return wert;
}

void speichern(PreferenceStore& preferences, const std::map<QString, qint64>& gemeldet) {
    Json json = Json::object();
    for (const auto& [key, zeit] : gemeldet) json.set(key, zeit);
    preferences.setString(kGemeldetKey, QString::fromUtf8(json.serialize()));
}

}  // namespace

// Only asks and changes nothing; a caller that goes ahead has to call vermerke itself. The total,
// the gap since the last report of any key, and the lock on this key must all allow it.
bool MeldeDrossel::darf(const QString& key, const QDateTime& jetzt) const {
    if (_anzahl >= kMax) return false;
    if (_zuletzt && _zuletzt->msecsTo(jetzt) < kAbstand.count()) return false;
    const auto gemeldet = _gemeldet.find(key);
    return gemeldet == _gemeldet.end() || jetzt.toMSecsSinceEpoch() - gemeldet->second >= _sperre.count();
}

void MeldeDrossel::vermerke(const QString& key, const QDateTime& jetzt) {
    ++_anzahl;
    _zuletzt = jetzt;
    const qint64 ms = jetzt.toMSecsSinceEpoch();
    _gemeldet[key] = ms;
    // Keys whose lock has run out no longer block anything, so dropping them keeps the stored
    // record from growing without end.
    std::erase_if(_gemeldet, [&](const auto& eintrag) { return ms - eintrag.second >= _sperre.count(); });
}

// True only for the call that brings the window to exactly kSchwelle entries. If that were 3, the
// third failure would answer true and a fourth within the same window false, so one burst does not
// trigger at every failure.
bool ServerfehlerZaehler::zaehle(const QString& endpunkt, const QDateTime& jetzt) {
    std::deque<QDateTime>& zeiten = _zeiten[endpunkt];
    while (!zeiten.empty() && zeiten.front().msecsTo(jetzt) > kZeitfenster.count()) zeiten.pop_front();
    zeiten.push_back(jetzt);
    return std::cmp_equal(zeiten.size(), kSchwelle);
}

bool istMeldewuerdig(const AnalyseEreignis& ereignis) {
    return ereignis.art == AnalyseArt::fehler && ereignis.details["stumm"].asBool() != true &&
           ereignis.details["harmlos"].asBool() != true &&
           !istHarmloserFehler(ereignis.details["typ"].toString(), ereignis.bezeichnung);
}

QString endpunktSchluessel(const QString& methode, const QString& adresse) {
    const QUrl url(adresse, QUrl::StrictMode);
    const QString pfad = url.isValid() && !url.scheme().isEmpty() ? url.path(QUrl::FullyEncoded) : adresse;
    QStringList teile;
    // Split while still encoded, so an escaped slash inside an id does not create another segment.
    for (const QString& roh : pfad.split(u'/')) {
        static const QRegularExpression kUngueltig("%(?![0-9A-Fa-f]{2})");
        if (roh.contains(kUngueltig)) throw Error("invalid percent-encoding");
        const QString teil = percentDecoded(roh);
        const bool id = !teil.isEmpty() && (QStringView(u"!@#$").contains(teil.front()) ||
                                            std::ranges::any_of(teil, [](QChar c) { return c.isDigit(); }));
        teile.append(id ? u"*"_qs : teil);
    }
    return methode + u' ' + teile.join(u'/');
}

const Provider<AutomatischeMeldung> automatischeMeldungProvider([](ProviderScope& scope) {
    return std::make_shared<AutomatischeMeldung>(AutomatischeMeldung::Dienste{
        .analyse = scope.get(nutzerAnalyseProvider),
        .preferences = scope.get(sharedPreferencesProvider),
        .clock = scope.get(clockProvider),
        .dienst = scope.get(feedbackDienstProvider),
        .http = scope.get(httpClientProvider),
    });
});

AutomatischeMeldung::AutomatischeMeldung(Dienste dienste)
    : _dienste(dienste), _versand(dienste.http), _nachholen(dienste.clock) {}

void AutomatischeMeldung::starten() {
    if (std::exchange(_gestartet, true)) return;
    // The times of the last run are loaded, so the 24-hour lock on a key outlasts a restart.
    _sendeDrossel = MeldeDrossel(24h, geladen(_dienste.preferences));
    connect(&_dienste.analyse, &NutzerAnalyse::vorfaelle, this,
            [this](const AnalyseEreignis& vorfall) { beiVorfall(vorfall); });
    _frueh = _dienste.analyse.fruehVorfaelleAbholen();
}

void AutomatischeMeldung::setClientQuelle(std::function<matrix::Client*()> quelle) {
    // Only the first source replays the early incidents; later calls just replace the source.
    const bool erstes = !_clientQuelle;
    _clientQuelle = std::move(quelle);
    if (!erstes || _frueh.empty()) return;
    _nachholen.start(kNachholPause, [this] {
        // The list is emptied before the replay, so no incident is handled twice.
        for (const AnalyseEreignis& vorfall : std::exchange(_frueh, {})) beiVorfall(vorfall);
    });
}

bool AutomatischeMeldung::aktiv() const {
    // Counts as switched on before the start and while the user has set no preference.
    return !_gestartet || _dienste.preferences.getBool(kSendenKey).value_or(true);
}

void AutomatischeMeldung::beiVorfall(const AnalyseEreignis& vorfall) {
    try {
        const QDateTime jetzt = _dienste.clock.now();
        // Failed requests take a path of their own: they are reported only when they pile up, and
        // give no hint.
        if (vorfall.art == AnalyseArt::httpFehler) {
            if (const auto key = faelligerServerfehler(vorfall, jetzt))
                melden(MeldeAnlass::serverfehler, vorfall, *key, jetzt).detach();
            return;
        }
        if (!istMeldewuerdig(vorfall)) return;
        const QString key = vorfall.details["fingerabdruck"].asString().value_or(vorfall.bezeichnung);
        // Decided apart from sending, so the user can get a hint even when sending is switched off
        // or throttled; the signal then carries false.
        const bool mitHinweis = _hinweisDrossel.darf(key, jetzt);
        if (mitHinweis) _hinweisDrossel.vermerke(key, jetzt);
        Task<bool> ausgang = aktiv() && _sendeDrossel.darf(key, jetzt)
                                 ? melden(MeldeAnlass::automatisch, vorfall, key, jetzt)
                                 : sofort(false);
        if (mitHinweis) hinweisNach(std::move(ausgang)).detach();
    } catch (const std::exception&) {
        // Reporting a failure must never become one.
    }
}

std::optional<QString> AutomatischeMeldung::faelligerServerfehler(const AnalyseEreignis& vorfall,
                                                                  const QDateTime& jetzt) {
    const auto status = vorfall.details["status"].asInt();
    if (!status || *status < 500) return std::nullopt;
    const QString endpunkt = endpunktSchluessel(vorfall.details["methode"].toString(), vorfall.bezeichnung);
    // Counted before the switch and the throttle are asked, so failures add up even while nothing
    // may be sent. The count is per endpoint, so a 500 and a 502 add up together, although the key
    // below tells them apart.
    if (!_serverfehler.zaehle(endpunkt, jetzt)) return std::nullopt;
    const QString key = "serverfehler:" + endpunkt + u':' + QString::number(*status);
    if (!aktiv() || !_sendeDrossel.darf(key, jetzt)) return std::nullopt;
    return key;
}

Task<> AutomatischeMeldung::hinweisNach(Task<bool> ausgang) {
    bool gesendet = false;
    try {
        // A report that throws counts as not sent, and the hint is still given.
        gesendet = co_await std::move(ausgang);
    } catch (const std::exception&) {
    }
    runGuarded([&] { emit hinweisFaellig(gesendet); });
}

// Takes its arguments by value, because it may run detached and outlive the incident it was called
// with.
Task<bool> AutomatischeMeldung::melden(MeldeAnlass anlass, AnalyseEreignis vorfall, QString key,
                                       QDateTime jetzt) {
    matrix::Client* client = _clientQuelle ? _clientQuelle() : nullptr;
    const auto absender =
        client ? absenderFuer(*client, _dienste.dienst.einstellungen().betreiberHost) : std::nullopt;
    // Without a sender nothing is noted, so the attempt uses up none of the limits and the key
    // stays free.
    if (!absender) co_return false;
    // Noted before the post, so that one which fails counts against the limits all the same.
    _sendeDrossel.vermerke(key, jetzt);
    speichern(_dienste.preferences, _sendeDrossel.gemeldet());
    try {
        co_return co_await senden(anlass, std::move(vorfall), std::move(key), *absender);
    } catch (const std::exception&) {
        co_return false;
    }
}

Task<bool> AutomatischeMeldung::senden(MeldeAnlass anlass, AnalyseEreignis vorfall, QString key,
                                       Absender absender) {
    std::vector<AnalyseEreignis> ereignisse = _dienste.dienst.letzteEreignisse();
    // The recent events may not include the incident itself, which a replayed one can have
    // outlived, so it is added when absent.
    if (std::ranges::find(ereignisse, vorfall) == ereignisse.end()) ereignisse.push_back(vorfall);
    const QString beschreibung = anlass == MeldeAnlass::serverfehler
                                     ? vorfall.details["methode"].toString() + u' ' + vorfall.bezeichnung +
                                           " -> " + QString::number(vorfall.details["status"].toInt())
                                     : fehlerZusammenfassung(vorfall);
    const FeedbackBericht bericht = co_await baueBerichtNebenher(
        anlass, absender.nutzerId, std::move(ereignisse), ProtokollPuffer::instance().zeilen(),
        _dienste.analyse.aktuelleRoute(), _dienste.dienst.umgebungLesen(), vorfall.zeitpunkt,
        {.beschreibung = beschreibung.left(kMaxBeschreibung),
         .fingerabdruck = key,
         .maxKonsole = kMaxKonsole,
         .maxSpur = kMaxSpur,
         .maxNetzfehler = kMaxNetzfehler,
         .betreiberHost = _dienste.dienst.einstellungen().betreiberHost});
    const GepruefteAntwort antwort = co_await _versand.posten(absender, kodiereMeldung(bericht.meldung));
    // Sent means that the answer carries the acknowledgement, not merely that the post returned.
    co_return antwort.quittiert;
}

}  // namespace ostrel
