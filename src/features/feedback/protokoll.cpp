/*
 * Condenses the usage log into counted groups of failures and renders them as text.
 * protokollGruppen files each failure under the key from gruppenSchluessel, then sums up each pile
 * from its oldest and newest entry; protokollAlsText turns the result into lines. Redaction is
 * applied here to that text, not to the groups.
 */
#include "features/feedback/protokoll.h"

#include <QHash>

#include "core/analyse/schwaerzung.h"

namespace ostrel {
namespace {

constexpr int kAnzahlBreite = 5;

// Handled failures split by bereich and failed requests by status, so one label with 500 and with
// 502 gives two groups; uncaught errors split by label alone.
QString gruppenSchluessel(const AnalyseEreignis& ereignis) {
    QStringList teile{artName(ereignis.art)};
    if (ereignis.art == AnalyseArt::behandelt) teile.append(ereignis.details["bereich"].toString());
    if (ereignis.art == AnalyseArt::httpFehler)
        teile.append(QString::fromUtf8(ereignis.details["status"].serialize()));
    teile.append(ereignis.bezeichnung);
    return teile.join(u'|');
}

Json gezeigteDetails(JsonView details) {
    Json gezeigt = Json::object();
    for (const auto& [key, wert] : details.members()) {
        if (key != u"route" && key != u"stack" && !wert.isNull()) gezeigt.set(key, Json(wert));
    }
    return gezeigt;
}

}  // namespace

QString artName(AnalyseArt art) {
    switch (art) {
        case AnalyseArt::route: return u"route"_qs;
        case AnalyseArt::aktion: return u"aktion"_qs;
        case AnalyseArt::fehler: return u"fehler"_qs;
        case AnalyseArt::httpFehler: return u"httpFehler"_qs;
        case AnalyseArt::behandelt: return u"behandelt"_qs;
    }
    return {};
}

std::vector<ProtokollGruppe> protokollGruppen(const std::vector<AnalyseEreignis>& ereignisse) {
    std::vector<std::vector<const AnalyseEreignis*>> gruppen;
    // Maps a key to an index, not a pointer, because gruppen may move its elements as it grows.
    QHash<QString, std::size_t> stelle;
    for (const AnalyseEreignis& ereignis : ereignisse) {
        if (ereignis.art != AnalyseArt::fehler && ereignis.art != AnalyseArt::behandelt &&
            ereignis.art != AnalyseArt::httpFehler)
            continue;
        const QString key = gruppenSchluessel(ereignis);
        if (!stelle.contains(key)) {
            stelle.insert(key, gruppen.size());
            gruppen.emplace_back();
        }
        gruppen[stelle.value(key)].push_back(&ereignis);
    }
    std::vector<ProtokollGruppe> ergebnis;
    for (auto& eintraege : gruppen) {
        // Entries with equal times keep their log order, so the one logged later counts as the
        // newest and supplies the details.
        std::ranges::stable_sort(eintraege, {}, &AnalyseEreignis::zeitpunkt);
        const AnalyseEreignis& neuestes = *eintraege.back();
        ergebnis.push_back({.art = neuestes.art,
                            .bezeichnung = neuestes.bezeichnung,
                            .anzahl = static_cast<int>(eintraege.size()),
                            .erstes = eintraege.front()->zeitpunkt,
                            .letztes = neuestes.zeitpunkt,
                            .details = gezeigteDetails(neuestes.details)});
    }
    std::ranges::stable_sort(ergebnis, std::greater<>(), &ProtokollGruppe::letztes);
    return ergebnis;
}

QString protokollAlsText(const std::vector<ProtokollGruppe>& gruppen) {
    const auto zeit = [](const QDateTime& zeit) { return zeit.toString(u"MM-ddTHH:mm"); };
    QString text;
    for (const ProtokollGruppe& gruppe : gruppen) {
        // A count of 3 is padded to three spaces and 3x; a wider count is not cut, it only shifts
        // the line. The six spaces before "details:" match this column plus its blank.
        text += (QString::number(gruppe.anzahl) + u'x').rightJustified(kAnzahlBreite) + u' ' +
                zeit(gruppe.erstes) + ".." + zeit(gruppe.letztes) + u' ' + artName(gruppe.art) + ": " +
                gruppe.bezeichnung + u'\n';
        if (gruppe.details.view().size() > 0)
            text += "      details: " + QString::fromUtf8(gruppe.details.serialize()) + u'\n';
    }
    return schwaerze(text);
}

}  // namespace ostrel
