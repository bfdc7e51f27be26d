#pragma once

#include <QDateTime>

#include "base/json.h"

namespace ostrel {

enum class AnalyseArt {
    route,       ///< A screen that was left.
    aktion,      ///< Something the user did; also what an unknown stored kind reads as.
    fehler,      ///< An uncaught error.
    httpFehler,  ///< An answer with a status of 400 or above.
    behandelt,   ///< A failure that was caught and handled.
};

/// One entry of the usage log.
struct AnalyseEreignis {
    QDateTime zeitpunkt;
    AnalyseArt art = AnalyseArt::aktion;
    QString bezeichnung;
    Json details = Json::object();

    Json toJson() const;
    static AnalyseEreignis fromJson(JsonView json);

    bool operator==(const AnalyseEreignis&) const = default;
};

}  // namespace ostrel
