/*
 * Keeps the log page's rows in step with the usage log. A change of the log or of the installed
 * language runs refresh, which regroups the entries, formats each group through zeilenAnsicht and
 * replaces the rows. The groups are kept beside the rows, because copy builds its text from them
 * and not from the formatted rows.
 */
#include "features/feedback/protokoll_ansicht_controller.h"

#include "core/analyse/nutzer_analyse.h"
#include "core/overlays/overlays.h"
#include "features/feedback/feedback_strings.h"

namespace ostrel {
namespace {

QString artLabel(AnalyseArt art, const FeedbackStrings& texte) {
    switch (art) {
        case AnalyseArt::behandelt: return texte.kindHandled();
        case AnalyseArt::httpFehler: return texte.kindRequestFailed();
        default: return texte.kindError();
    }
}

QString iconFuer(AnalyseArt art) {
    switch (art) {
        case AnalyseArt::httpFehler: return u"cloud_off"_qs;
        case AnalyseArt::behandelt: return u"report_outlined"_qs;
        default: return u"error_outline"_qs;
    }
}

}  // namespace

ProtokollZeilenAnsicht zeilenAnsicht(const ProtokollGruppe& gruppe, Strings strings) {
    const FeedbackStrings texte(strings);
    const QString muster = strings.isGerman() ? u"dd.MM. HH:mm"_qs : u"M/d HH:mm"_qs;
    const auto zeit = [&](const QDateTime& zeit) { return strings.locale().toString(zeit, muster); };
    // A lone failure has equal first and last times, so one is enough.
    const QString wann =
        gruppe.anzahl == 1 ? zeit(gruppe.letztes) : zeit(gruppe.erstes) + " – " + zeit(gruppe.letztes);
    QString untertitel =
        artLabel(gruppe.art, texte) + " · " + QString::number(gruppe.anzahl) + u'×' + " · " + wann;
    QStringList weitere;
    for (const auto& [key, wert] : gruppe.details.view().members()) {
        // These two stay out of the row, but the copied text still has them, as it serializes the
        // whole details.
        if (key == u"typ" || key == u"fingerabdruck") continue;
        weitere.append(key + ": " +
                       (wert.isString() ? wert.toString() : QString::fromUtf8(wert.serialize())));
    }
    if (!weitere.isEmpty()) untertitel += u'\n' + weitere.join(" · ");
    // Area and status are part of the key because protokollGruppen separates groups by them:
    // without the status, the rows for 500 and 502 under one label would share a key.
    return {.schluessel = artName(gruppe.art) + u'|' + gruppe.details["bereich"].toString() + u'|' +
                          QString::fromUtf8(gruppe.details["status"].serialize()) + u'|' + gruppe.bezeichnung,
            .titel = gruppe.bezeichnung,
            .untertitel = untertitel,
            .iconName = iconFuer(gruppe.art),
            .istFehler = gruppe.art == AnalyseArt::fehler};
}

ProtokollAnsichtController::ProtokollAnsichtController(NutzerAnalyse& analyse, Overlays& overlays)
    : _analyse(analyse), _overlays(overlays) {
    connect(&analyse, &NutzerAnalyse::changed, this, &ProtokollAnsichtController::refresh);
    // The rows hold translated words and localized times, so a language switch has to rebuild them
    // too.
    connect(&Strings::installed(), &ObservableBase::changed, this, &ProtokollAnsichtController::refresh);
    refresh();
}

void ProtokollAnsichtController::refresh() {
    _gruppen = protokollGruppen({_analyse.ereignisse().begin(), _analyse.ereignisse().end()});
    std::vector<ProtokollZeilenAnsicht> rows;
    for (const ProtokollGruppe& gruppe : _gruppen) rows.push_back(zeilenAnsicht(gruppe, Strings::current()));
    _rows.setRows(std::move(rows));
    emit changed();
}

void ProtokollAnsichtController::copy() {
    if (!hasGroups()) return;
    _overlays.copyToClipboard(protokollAlsText(_gruppen), FeedbackStrings().log());
}

}  // namespace ostrel
