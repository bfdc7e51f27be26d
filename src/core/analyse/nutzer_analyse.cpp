/*
 * Keeps a bounded log of routes and failures in memory and mirrors it to the preferences as a list
 * of JSON strings. The `melde` methods build an event and hand it to `aufzeichnen`, which drops it
 * while recording is off and otherwise stores it and saves if the throttle allows. Uncaught errors
 * and HTTP failures go through `veroeffentlichen`, which also announces them by signal. What the
 * throttle holds back waits for a later event, `sichern` or the destructor, as no timer runs.
 */
#include "core/analyse/nutzer_analyse.h"

#include <QMetaMethod>

#include "base/event_loop.h"
#include "core/analyse/schwaerzung.h"
#include "platform/main_window.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

const QString kAktivKey = "ostrel.analyse.aktiv";
const QString kEreignisseKey = "ostrel.analyse.ereignisse";

constexpr qsizetype kMaxFehlerLaenge = 2000;
constexpr qsizetype kMaxBehandeltLaenge = 500;
constexpr int kBehandeltStackZeilen = 8;
constexpr Duration kWiederholungsPause = 300s;
constexpr qsizetype kMaxWiederholungen = 200;
constexpr std::size_t kMaxFruehVorfaelle = 5;

// Failures are saved sooner than the rest: three seconds after the last save, an error is written
// at once, while a route waits.
Duration speicherPause(AnalyseArt art) {
    return art == AnalyseArt::fehler || art == AnalyseArt::behandelt ? 1s : 10s;
}

}  // namespace

const Provider<NutzerAnalyse> nutzerAnalyseProvider([](ProviderScope& scope) {
    auto analyse =
        std::make_unique<NutzerAnalyse>(scope.get(sharedPreferencesProvider), scope.get(clockProvider));
    scope.get(mainWindowProvider)
        .lifecycle()
        .watch(analyse.get(), [&analyse = *analyse](Lifecycle lifecycle) {
            // Leaving the foreground may be the last chance to save before the process ends.
            if (lifecycle != Lifecycle::resumed) analyse.sichern();
        });
    return analyse;
});

NutzerAnalyse::NutzerAnalyse(PreferenceStore& preferences, Clock& clock)
    : _preferences(preferences), _clock(clock) {
    laden();
    // A missing setting counts as on, here as in `laden`.
    preferences.watch(kAktivKey, this, [this] { setAktiv(_preferences.getBool(kAktivKey).value_or(true)); });
}

// Writes through `_preferences` and reads `_clock`, so both must outlive this object.
NutzerAnalyse::~NutzerAnalyse() {
    sichern();
}

void NutzerAnalyse::meldeFehler(const Fehler& fehler, const QString& quelle,
                                const FehlerUmstaende& umstaende) {
    Json details = Json::object({{"route", route()}, {"typ", fehler.typ}, {"quelle", quelle}});
    if (umstaende.stumm) details.set("stumm", true);
    if (istHarmloseAusnahme(fehler)) details.set("harmlos", true);
    details.set("stack", stackKopf(umstaende.stack));
    details.set("fingerabdruck", fehlerFingerabdruck(fehler.typ, umstaende.stack));

    const AnalyseEreignis vorfall{_clock.now(), AnalyseArt::fehler, kuerze(fehler.text, kMaxFehlerLaenge),
                                  details};
    // While nobody listens to the signal, the first few errors are set aside for
    // `fruehVorfaelleAbholen`, even with recording off. Once the buffer is full, further errors
    // are not added to it.
    const bool gehoert = isSignalConnected(QMetaMethod::fromSignal(&NutzerAnalyse::vorfaelle));
    if (!gehoert && _fruehVorfaelle.size() < kMaxFruehVorfaelle) _fruehVorfaelle.push_back(vorfall);
    veroeffentlichen(vorfall);
}

void NutzerAnalyse::meldeBehandelt(const QString& bereich, const Fehler& fehler, JsonView details,
                                   const QString& stack) {
    const QString text = schwaerze(kuerze(fehler.text, kMaxBehandeltLaenge));
    // The key consists of area and redacted text; a different type or different details do not
    // make a failure new.
    if (istWiederholung(bereich + u'|' + text)) return;

    Json alle = Json::object({{"route", route()}, {"bereich", bereich}, {"typ", fehler.typ}});
    for (const auto& [key, wert] : details.members()) {
        alle.set(key, wert.isString() ? Json(schwaerze(wert.toString())) : Json(wert));
    }
    if (!stack.isEmpty()) alle.set("stack", stackKopf(stack, kBehandeltStackZeilen));
    aufzeichnen({_clock.now(), AnalyseArt::behandelt, text, std::move(alle)});
}

void NutzerAnalyse::meldeHttpFehler(const QString& methode, int status, const QString& adresse) {
    veroeffentlichen({_clock.now(), AnalyseArt::httpFehler, adresse,
                      Json::object({{"status", status}, {"methode", methode}})});
}

// A route enters the log when it is left, with the time spent on it: reached at 10 s and left at
// 25 s gives 15 s. The first route only starts the measurement, and reporting the same route again
// changes nothing.
void NutzerAnalyse::meldeRoute(const QString& route) {
    if (route == _route) return;
    const QString verlassen = std::exchange(_route, route);
    const Duration dauer = _clock.elapsed() - std::exchange(_routeSeit, _clock.elapsed());
    if (verlassen.isEmpty()) return;
    aufzeichnen(
        {_clock.now(), AnalyseArt::route, verlassen, Json::object({{"verweildauerMs", dauer.count()}})});
}

// `_aktiv` changes before the preference is written, so a watcher that reports the same value back
// ends at the first line. The save then replaces the stored list, which is empty after switching
// off.
void NutzerAnalyse::setAktiv(bool aktiv) {
    if (!assign(_aktiv, aktiv)) return;
    if (!aktiv) _ereignisse.clear();
    _preferences.setBool(kAktivKey, aktiv);
    speichern();
    emit changed();
}

void NutzerAnalyse::sichern() {
    if (_speichernOffen) speichern();
}

std::vector<AnalyseEreignis> NutzerAnalyse::httpFehler() const {
    std::vector<AnalyseEreignis> fehler;
    for (const AnalyseEreignis& ereignis : _ereignisse) {
        if (ereignis.art == AnalyseArt::httpFehler) fehler.push_back(ereignis);
    }
    return fehler;
}

int NutzerAnalyse::fehlerZahl() const {
    return static_cast<int>(std::ranges::count(_ereignisse, AnalyseArt::fehler, &AnalyseEreignis::art));
}

// Entries that do not parse or are not objects are skipped, so one damaged entry does not cost the
// rest of the log.
void NutzerAnalyse::laden() {
    _aktiv = _preferences.getBool(kAktivKey).value_or(true);
    for (const QString& text : _preferences.getStringList(kEreignisseKey).value_or(QStringList())) {
        const auto json = Json::tryParse(text.toUtf8());
        if (json && json->view().isObject()) _ereignisse.push_back(AnalyseEreignis::fromJson(*json));
    }
}

// Rewrites the whole list, up to `kMaxEreignisse` entries, on each call; this cost is why
// `aufzeichnen` throttles it.
void NutzerAnalyse::speichern() {
    _zuletztGespeichert = _clock.elapsed();
    _speichernOffen = false;
    QStringList texte;
    for (const AnalyseEreignis& ereignis : _ereignisse)
        texte.append(QString::fromUtf8(ereignis.toJson().serialize()));
    _preferences.setStringList(kEreignisseKey, texte);
}

void NutzerAnalyse::aufzeichnen(AnalyseEreignis ereignis) {
    if (!_aktiv) return;
    const Duration pause = speicherPause(ereignis.art);
    _ereignisse.push_back(std::move(ereignis));
    while (_ereignisse.size() > kMaxEreignisse) _ereignisse.pop_front();
    _speichernOffen = true;
    // The first event after the start is saved at once, since no earlier save is known.
    if (!_zuletztGespeichert || _clock.elapsed() - *_zuletztGespeichert >= pause) speichern();
    emit changed();
}

// The event is needed twice: the log gets a copy, and the original moves into the posted call,
// which runs after the caller's reference may be gone.
void NutzerAnalyse::veroeffentlichen(AnalyseEreignis vorfall) {
    aufzeichnen(vorfall);
    post(*this, [this, vorfall = std::move(vorfall)] { emit vorfaelle(vorfall); });
}

// Also notes the time of a new key. A repetition does not renew that time, so a failure recurring
// without pause is still logged every 300 s.
bool NutzerAnalyse::istWiederholung(const QString& schluessel) {
    const auto zuletzt = _zuletztBehandelt.constFind(schluessel);
    if (zuletzt != _zuletztBehandelt.cend() && _clock.elapsed() - *zuletzt < kWiederholungsPause) return true;
    _zuletztBehandelt.insert(schluessel, _clock.elapsed());
    // Bounds the memory by forgetting every key at once, after which failures still within their
    // pause can be logged again.
    if (_zuletztBehandelt.size() > kMaxWiederholungen) _zuletztBehandelt.clear();
    return false;
}

}  // namespace ostrel
