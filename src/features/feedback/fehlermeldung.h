#pragma once

#include <optional>
#include <vector>

#include <QDateTime>

#include "base/json.h"
#include "core/analyse/analyse_ereignis.h"
#include "core/analyse/protokoll_puffer.h"

namespace ostrel {

/// Why a report was made; written into it by name.
enum class MeldeAnlass {
    knopf,         ///< The user opened the sheet, or ran the self-test.
    automatisch,   ///< An uncaught error.
    serverfehler,  ///< Repeated server errors of one endpoint.
    fehlergrenze,  ///< From the view that stands in for a screen that failed to build.
};

/// What the user calls the report.
enum class MeldeKategorie { fehler, idee };

QString nameVon(MeldeAnlass anlass);
QString nameVon(MeldeKategorie kategorie);

/// The environment that a report describes.
struct MeldeUmgebung {
    QString fassung;    ///< "1.4.0+17"
    QString plattform;  ///< The system that runs.
    QString browser;    ///< The UI toolkit and the system.
    QString sprache;    ///< "de-DE"
    QString fenster;    ///< "1280x720@1.25", empty without a window.
    QString theme;

    bool operator==(const MeldeUmgebung&) const = default;
};

inline constexpr qsizetype kMaxBeschreibung = 4000;
inline constexpr qsizetype kMaxMeldungBytes = 6'000'000;
inline constexpr qsizetype kMaxBildschirmfotoBytes = 3'000'000;

/// What `baueMeldung` takes beyond its sources.
struct MeldeOptionen {
    QString beschreibung;
    std::optional<QString> fingerabdruck;
    int maxKonsole = 120;
    int maxSpur = 30;
    int maxNetzfehler = 15;
    /// The host that the redaction may leave in the text.
    QString betreiberHost;
};

/// The report document: the log's entries and the console's lines, redacted for `eigeneNutzerId`, in the
/// order in which the endpoint reads its keys.
Json baueMeldung(MeldeAnlass anlass, const QString& eigeneNutzerId,
                 const std::vector<AnalyseEreignis>& ereignisse, const std::vector<ProtokollZeile>& zeilen,
                 const QString& route, const MeldeUmgebung& umgebung, const QDateTime& jetzt,
                 const MeldeOptionen& optionen = {});

/// A copy with "screenshot" set to the PNG as a data URI, or to null when it is empty or too large.
Json mitBildschirmfoto(Json meldung, const std::optional<QByteArray>& png);

/// Compact UTF-8; a document too large for the endpoint loses its screenshot, then console entries.
QByteArray kodiereMeldung(Json meldung);

/// Two spaces of indent per level and one member per line: what is saved, shared and attached.
QByteArray eingerueckt(JsonView wert);

/// What the automatic report says about one failure.
QString fehlerZusammenfassung(const AnalyseEreignis& ereignis);

/// The local time with its offset: "2025-03-14T09:05:07.123+01:00".
QString isoMitZone(const QDateTime& zeit);
/// The local time without zone: "2025-03-14T09:05:07.123".
QString isoLokal(const QDateTime& zeit);

/// What the endpoint accepts as a fingerprint: the text itself if it is short and plain, else a hash of it.
std::optional<QString> fingerabdruckFuerAnnahme(const std::optional<QString>& fingerabdruck);

/// A built report, as the sheet holds it.
struct FeedbackBericht {
    QString json;  ///< `meldung`, indented; never with a screenshot.
    Json meldung;
    QString route;
    int fehlerZahl = 0;
    int netzfehlerZahl = 0;
    QString eigeneNutzerId;
};

/// The report with the user's own words, redacted and cut to length, and the chosen category.
FeedbackBericht mitBeschreibung(const FeedbackBericht& bericht, const std::optional<QString>& beschreibung,
                                MeldeKategorie kategorie, const QString& betreiberHost);

}  // namespace ostrel
