#pragma once

#include <vector>

#include "core/analyse/analyse_ereignis.h"

namespace ostrel {

/// The failures of one kind and label in the usage log.
struct ProtokollGruppe {
    AnalyseArt art = AnalyseArt::fehler;
    QString bezeichnung;
    int anzahl = 0;
    QDateTime erstes;
    QDateTime letztes;
    /// The newest entry's, without "route", "stack" and nulls.
    Json details = Json::object();

    bool operator==(const ProtokollGruppe&) const = default;
};

/// Uncaught errors, handled failures and failed requests, grouped and counted; the newest group first.
std::vector<ProtokollGruppe> protokollGruppen(const std::vector<AnalyseEreignis>& ereignisse);

/// One or two redacted lines per group, for the clipboard.
QString protokollAlsText(const std::vector<ProtokollGruppe>& gruppen);

QString artName(AnalyseArt art);

}  // namespace ostrel
