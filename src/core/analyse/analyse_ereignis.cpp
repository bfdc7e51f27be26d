/*
 * Turns log entries into JSON and back, with the kind stored by name. Reading puts a default in
 * place of an invalid time, an unknown kind or details that are not an object.
 */
#include "core/analyse/analyse_ereignis.h"

#include <array>

namespace ostrel {
namespace {

// Indexed by the value of `AnalyseArt`, so the order must match the enum. Renaming an entry makes
// stored events of that kind read as `aktion`.
constexpr std::array<std::string_view, 5> kArtNamen = {"route", "aktion", "fehler", "httpFehler",
                                                       "behandelt"};

}  // namespace

Json AnalyseEreignis::toJson() const {
    return Json::object({{"zeitpunkt", zeitpunkt.toString(Qt::ISODateWithMs)},
                         {"art", kArtNamen[static_cast<std::size_t>(art)]},
                         {"bezeichnung", bezeichnung},
                         {"details", details}});
}

AnalyseEreignis AnalyseEreignis::fromJson(JsonView json) {
    const QDateTime zeitpunkt = QDateTime::fromString(json["zeitpunkt"].toString(), Qt::ISODateWithMs);
    // The position found is the enum value: "fehler" stands at index 2, which is
    // `AnalyseArt::fehler`.
    const auto name = std::ranges::find(kArtNamen, json["art"].utf8());
    return {
        .zeitpunkt = zeitpunkt.isValid() ? zeitpunkt : QDateTime::fromMSecsSinceEpoch(0),
        .art =
            name == kArtNamen.end() ? AnalyseArt::aktion : static_cast<AnalyseArt>(name - kArtNamen.begin()),
        .bezeichnung = json["bezeichnung"].toString(),
        .details = json["details"].isObject() ? Json(json["details"]) : Json::object(),
    };
}

}  // namespace ostrel
