#pragma once

#include "base/task.h"
#include "core/l10n/catalogue.h"
#include "features/feedback/fehlermeldung.h"
#include "matrix/forward.h"

namespace ostrel {

class FeedbackDienst;
class HttpClient;

/// What the self-test of the report chain found.
enum class SelbsttestArt {
    angekommen,
    doppelt,
    keinOstrelHomeserver,  ///< Nothing was sent.
    nichtAngemeldet,       ///< Nothing was sent.
    abgelehnt,
    gedrosselt,
    serverfehler,
    unerwartet,
    keineAntwort,
};

struct SelbsttestErgebnis {
    SelbsttestArt art = SelbsttestArt::keineAntwort;
    std::optional<QString> id;
    std::optional<int> status;

    bool operator==(const SelbsttestErgebnis&) const = default;
};

inline constexpr QLatin1StringView kSelbsttestFingerabdruck{"ostrel-selbsttest"};

/// A report without log or console, always under the same fingerprint.
Json baueSelbsttestMeldung(const QString& beschreibung, const QString& nutzerId, const QString& route,
                           const MeldeUmgebung& umgebung, const QDateTime& jetzt,
                           const QString& betreiberHost);

SelbsttestErgebnis werteSelbsttestAus(std::optional<int> status, const QString& koerper);
QString selbsttestText(const SelbsttestErgebnis& ergebnis, Strings strings);

/// Sends a test report through the account's endpoint. Never throws.
Task<SelbsttestErgebnis> pruefeMeldekette(FeedbackDienst& dienst, HttpClient& http, matrix::Client& client,
                                          QString beschreibung);

}  // namespace ostrel
