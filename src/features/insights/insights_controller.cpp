/*
 * Turns the message statistics into texts and bars for the insights screen. insightsAnsicht does
 * the conversion, and the controller runs it in aktualisieren at construction and when the
 * statistics change, then passes the bars to its list models. A calculation starts by itself when
 * the insights are switched on, or after construction if they are on and no numbers exist yet.
 */
#include "features/insights/insights_controller.h"

#include "base/event_loop.h"
#include "core/matrix/display_names.h"
#include "features/insights/insights_aktiv.h"
#include "features/insights/insights_strings.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"

namespace ostrel {
namespace {

/// Each bar in proportion to the largest of its card.
std::vector<InsightsBalken> balken(const std::vector<std::pair<QString, int>>& werte,
                                   const QString& praefix) {
    // Starting at 0 covers an empty list, and a card full of zeros gets shares of 0 instead of a
    // division by zero. Counts of 2 and 4 give 0.5 and 1.
    int groesster = 0;
    for (const auto& [label, zahl] : werte) groesster = std::max(groesster, zahl);
    std::vector<InsightsBalken> zeilen;
    for (const auto& [label, zahl] : werte) {
        zeilen.push_back({.schluessel = praefix + label,
                          .label = label,
                          .zahl = QString::number(zahl),
                          .anteil = groesster > 0 ? qreal(zahl) / groesster : 0});
    }
    return zeilen;
}

}  // namespace

QString prozentText(double prozent) {
    // Rounded before the sign is chosen: 12.6 gives +13 %, 0.4 gives 0 % without a plus, and a
    // negative number brings its own minus.
    const auto gerundet = std::lround(prozent);
    return (gerundet > 0 ? u"+"_qs : QString()) + QString::number(gerundet) + " %";
}

InsightsAnsicht insightsAnsicht(const KommunikationsStatistik& statistik, Strings strings,
                                const std::function<QString(const QString&)>& raumName) {
    const InsightsStrings texte(strings);
    InsightsAnsicht ansicht;
    ansicht.gesamt = texte.total(statistik.gesamt);
    // The 100.0 makes this a floating-point division: 1 of 3 gives 33. Without messages it stays
    // 0.
    const int prozent = statistik.gesamt > 0 ? qRound(statistik.eigene * 100.0 / statistik.gesamt) : 0;
    ansicht.eigene = texte.own(statistik.eigene, prozent);
    ansicht.andere = texte.others(statistik.vonAnderen);
    if (statistik.gesamt > 0) ansicht.eigenerAnteil = qreal(statistik.eigene) / statistik.gesamt;

    const AktivitaetsTrend& trend = statistik.trend;
    // The comparisons subtract to 1 for rising, 0 for equal and -1 for falling: 12 against 9 gives
    // 1 - 0 = 1.
    ansicht.trendRichtung = (trend.letzteSiebenTage > trend.vorherigeSiebenTage) -
                            (trend.letzteSiebenTage < trend.vorherigeSiebenTage);
    ansicht.trendZeile = texte.lastSevenDays(trend.letzteSiebenTage, trend.vorherigeSiebenTage);
    if (const auto prozent = trend.veraenderungProzent()) ansicht.trendProzent = prozentText(*prozent);

    std::vector<std::pair<QString, int>> tage;
    // QLocale counts days from 1 for Monday to 7 for Sunday, while the array starts at 0, so index
    // 0 must hold Monday.
    for (int tag = 1; tag <= 7; ++tag)
        tage.emplace_back(strings.locale().dayName(tag, QLocale::ShortFormat),
                          statistik.nachWochentag[tag - 1]);
    ansicht.wochentage = balken(tage, "tag:");
    // The order must match the indices of nachTageszeit, since each label is paired with the count
    // at its position.
    const QStringList teile = {texte.night(), texte.morning(), texte.afternoon(), texte.evening()};
    std::vector<std::pair<QString, int>> zeiten;
    for (int teil = 0; teil < 4; ++teil) zeiten.emplace_back(teile[teil], statistik.nachTageszeit[teil]);
    ansicht.tageszeiten = balken(zeiten, "zeit:");

    // The first room sets the scale, so the list must arrive with the busiest room first;
    // otherwise shares could exceed 1.
    const int erster = statistik.aktivsteRaeume.isEmpty() ? 0 : statistik.aktivsteRaeume.first().nachrichten;
    for (const RaumStatistik& raum : statistik.aktivsteRaeume) {
        ansicht.raeume.push_back({.schluessel = raum.raumId,
                                  .label = raumName(raum.raumId),
                                  .zahl = texte.messages(raum.nachrichten),
                                  .anteil = erster > 0 ? qreal(raum.nachrichten) / erster : 0});
    }
    return ansicht;
}

InsightsController::InsightsController(InsightsAktivController& aktiv,
                                       KommunikationsStatistikController& statistik, matrix::Client& client,
                                       KommunikationsFrageController* frage)
    : _aktiv(aktiv), _statistik(statistik), _client(client), _frage(frage), _warAktiv(aktiv.wert()) {
    // The controller takes ownership; frage is dereferenced here and must not be null.
    _frage->setParent(this);
    connect(&statistik, &KommunikationsStatistikController::changed, this,
            &InsightsController::aktualisieren);
    connect(&aktiv, &InsightsAktivController::changed, this, [this] {
        // exchange returns the previous state, so only the step from off to on calculates;
        // switching off just emits changed.
        if (!std::exchange(_warAktiv, _aktiv.wert()) && _aktiv.wert()) berechnen();
        emit changed();
    });
    aktualisieren();
    // Once the screen stands: numbers held from before are shown as they are.
    post(*this, [this] {
        if (_aktiv.wert() && _statistik.stand() == KommunikationsStatistikController::Stand::keine)
            berechnen();
    });
}

bool InsightsController::aktiv() const {
    return _aktiv.wert();
}

// Having no numbers yet counts as loading too, not just a calculation that is running.
bool InsightsController::laedt() const {
    return _statistik.stand() == KommunikationsStatistikController::Stand::laedt ||
           _statistik.stand() == KommunikationsStatistikController::Stand::keine;
}

QString InsightsController::fehler() const {
    return _statistik.stand() == KommunikationsStatistikController::Stand::fehler ? _statistik.fehler()
                                                                                  : QString();
}

void InsightsController::setAktiv(bool aktiv) {
    _aktiv.setAktiv(aktiv);
}

Detached InsightsController::berechnen() {
    co_await _statistik.berechnen();
}

void InsightsController::aktualisieren() {
    _ansicht = _statistik.statistik()
                   ? insightsAnsicht(*_statistik.statistik(), Strings::current(),
                                     [this](const QString& id) {
                                         const matrix::Room* room = _client.room(matrix::RoomId(id));
                                         // A room that the client does not know appears under its
                                         // id.
                                         return room ? roomDisplayName(*room) : id;
                                     })
                   : InsightsAnsicht{};
    _wochentage.setRows(_ansicht.wochentage);
    _tageszeiten.setRows(_ansicht.tageszeiten);
    _raeume.setRows(_ansicht.raeume);
    emit changed();
}

}  // namespace ostrel
