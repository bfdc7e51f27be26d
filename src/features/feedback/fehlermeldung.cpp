/*
 * Builds the JSON document of a report from recorded events and log lines and turns it into bytes
 * or text. baueMeldung divides the events by kind into console, trail and network errors, keeps
 * the last ones of each and redacts the whole. mitBeschreibung later puts in the user's words and
 * renews the readable text, while mitBildschirmfoto and kodiereMeldung prepare the form that is
 * posted and cut it to size. The public functions return new values and leave their input alone,
 * so one report can be sent, saved and shared in turn.
 */
#include "features/feedback/fehlermeldung.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include "core/analyse/schwaerzung.h"

namespace ostrel {
namespace {

constexpr int kZusammenfassungStackZeilen = 12;
constexpr int kFingerabdruckHashLaenge = 16;
/// The console entries that a document too large for the endpoint keeps, step by step.
constexpr std::array kKonsoleStufen = {40, 10, 0};

// Strings go in without quotes, other values as JSON.
QString alsText(JsonView wert) {
    return wert.isString() ? wert.toString() : QString::fromUtf8(wert.serialize());
}

QString detailText(const AnalyseEreignis& ereignis, const char* key, const QString& ersatz) {
    const auto text = ereignis.details[key].asString();
    return text ? *text : ersatz;
}

/// The first `n` lines of the "stack" detail.
QStringList stackZeilen(const AnalyseEreignis& ereignis, qsizetype n = -1) {
    QStringList zeilen = ereignis.details["stack"].toStringList();
    return n < 0 ? zeilen : zeilen.mid(0, n);
}

Json konsolenEintrag(const QDateTime& zeit, const QString& stufe, const QString& text) {
    return Json::object({{"zeit", isoLokal(zeit)}, {"stufe", stufe}, {"text", text}});
}

QString unbehandeltText(const AnalyseEreignis& ereignis) {
    QStringList zeilen{detailText(ereignis, "typ", "Fehler") + ": " + ereignis.bezeichnung};
    zeilen.append(stackZeilen(ereignis));
    return zeilen.join(u'\n');
}

QString behandeltText(const AnalyseEreignis& ereignis) {
    QStringList zeilen{u'[' + detailText(ereignis, "bereich", "?") + "] " +
                       detailText(ereignis, "typ", "Fehler") + ": " + ereignis.bezeichnung};
    for (const auto& [key, wert] : ereignis.details.view().members()) {
        // typ and bereich already stand in the first line, and the stack follows at the end; the
        // route is left out of the text.
        if (key == u"route" || key == u"bereich" || key == u"typ" || key == u"stack") continue;
        zeilen.append(key + ": " + alsText(wert));
    }
    zeilen.append(stackZeilen(ereignis));
    return zeilen.join(u'\n');
}

/// The last `n` elements.
std::vector<Json> letzte(std::vector<Json> liste, int n) {
    // cmp_greater compares the unsigned size with the signed n by value. n must not be negative; 0
    // empties the list, and with 40 entries and n = 10 the first 30 go.
    if (std::cmp_greater(liste.size(), n)) liste.erase(liste.begin(), liste.end() - n);
    return liste;
}

Json konsole(const std::vector<AnalyseEreignis>& ereignisse, const std::vector<ProtokollZeile>& zeilen,
             int max) {
    std::vector<std::pair<QString, Json>> eintraege;
    for (const ProtokollZeile& zeile : zeilen)
        eintraege.emplace_back(isoLokal(zeile.zeit), konsolenEintrag(zeile.zeit, zeile.stufe, zeile.text));
    for (const AnalyseEreignis& ereignis : ereignisse) {
        if (ereignis.art == AnalyseArt::fehler)
            eintraege.emplace_back(
                isoLokal(ereignis.zeitpunkt),
                konsolenEintrag(ereignis.zeitpunkt, "uncaught", unbehandeltText(ereignis)));
    }
    for (const AnalyseEreignis& ereignis : ereignisse) {
        if (ereignis.art == AnalyseArt::behandelt)
            eintraege.emplace_back(isoLokal(ereignis.zeitpunkt),
                                   konsolenEintrag(ereignis.zeitpunkt, "error", behandeltText(ereignis)));
    }
    // The time text has a fixed width from the year down to the milliseconds, so sorting it as
    // text sorts by local time. The sort is stable: within the same millisecond, log lines come
    // first, then uncaught errors, then handled ones, as they were appended.
    std::ranges::stable_sort(eintraege, {}, &std::pair<QString, Json>::first);
    std::vector<Json> sortiert;
    for (auto& eintrag : eintraege) sortiert.push_back(std::move(eintrag.second));
    // Cut only after sorting, so that the last max entries of all three sources together remain,
    // not of each.
    return Json::arrayOf(letzte(std::move(sortiert), max));
}

// The events keep the order they come in, so the last max are the newest only if the caller passes
// them in time order.
Json spur(const std::vector<AnalyseEreignis>& ereignisse, int max) {
    std::vector<Json> eintraege;
    for (const AnalyseEreignis& ereignis : ereignisse) {
        if (ereignis.art != AnalyseArt::route && ereignis.art != AnalyseArt::aktion) continue;
        eintraege.push_back(Json::object({{"zeit", isoLokal(ereignis.zeitpunkt)},
                                          {"art", ereignis.art == AnalyseArt::route ? "ansicht" : "klick"},
                                          {"text", ereignis.bezeichnung}}));
    }
    return Json::arrayOf(letzte(std::move(eintraege), max));
}

Json netzfehler(const std::vector<AnalyseEreignis>& ereignisse, int max) {
    std::vector<Json> eintraege;
    for (const AnalyseEreignis& ereignis : ereignisse) {
        if (ereignis.art != AnalyseArt::httpFehler) continue;
        const auto status = ereignis.details["status"].asInt();
        // A request without a status gets null, which keeps it apart from a real number.
        eintraege.push_back(Json::object({{"zeit", isoLokal(ereignis.zeitpunkt)},
                                          {"methode", detailText(ereignis, "methode", {})},
                                          {"pfad", ereignis.bezeichnung},
                                          {"status", status ? Json(*status) : Json()},
                                          {"text", ""}}));
    }
    return Json::arrayOf(letzte(std::move(eintraege), max));
}

Json alsJson(const std::optional<QString>& text) {
    return text ? Json(*text) : Json();
}

// Indents by two spaces per level: members at (tiefe + 1) * 2, the closing bracket at tiefe * 2,
// so 4 and 2 at depth 1. Empty objects and arrays take the last branch with the plain values and
// are not spread over lines.
void einruecken(JsonView wert, int tiefe, QByteArray& aus) {
    const QByteArray innen((tiefe + 1) * 2, ' ');
    const auto schliessen = [&](char zeichen) { aus += '\n' + QByteArray(tiefe * 2, ' ') + zeichen; };
    if (wert.isObject() && wert.size() > 0) {
        aus += '{';
        bool erstes = true;
        for (const auto& [key, element] : wert.members()) {
            aus += (std::exchange(erstes, false) ? "\n" : ",\n") + innen + Json(key).serialize() + ": ";
            einruecken(element, tiefe + 1, aus);
        }
        schliessen('}');
    } else if (wert.isArray() && wert.size() > 0) {
        aus += '[';
        bool erstes = true;
        for (const JsonView element : wert.elements()) {
            aus += (std::exchange(erstes, false) ? "\n" : ",\n") + innen;
            einruecken(element, tiefe + 1, aus);
        }
        schliessen(']');
    } else {
        aus += wert.serialize();
    }
}

}  // namespace

QString nameVon(MeldeAnlass anlass) {
    switch (anlass) {
        case MeldeAnlass::knopf: return u"knopf"_qs;
        case MeldeAnlass::automatisch: return u"automatisch"_qs;
        case MeldeAnlass::serverfehler: return u"serverfehler"_qs;
        case MeldeAnlass::fehlergrenze: return u"fehlergrenze"_qs;
    }
    return {};
}

QString nameVon(MeldeKategorie kategorie) {
    return kategorie == MeldeKategorie::idee ? u"idee"_qs : u"fehler"_qs;
}

QString isoLokal(const QDateTime& zeit) {
    return zeit.toString(u"yyyy-MM-ddTHH:mm:ss.zzz");
}

QString isoMitZone(const QDateTime& zeit) {
    const int minuten = zeit.offsetFromUtc() / 60;
    // The sign is written separately, since division and remainder of a negative number would each
    // carry it: -12600 seconds are -210 minutes, 210 / 60 = 3 and 210 % 60 = 30, hence -03:30.
    const int betrag = std::abs(minuten);
    const auto zweistellig = [](int zahl) { return QString::number(zahl).rightJustified(2, u'0'); };
    return isoLokal(zeit) + (minuten < 0 ? u'-' : u'+') + zweistellig(betrag / 60) + u':' +
           zweistellig(betrag % 60);
}

// A fingerprint that fits the pattern is passed on as it is, an empty one becomes none. Others,
// such as one with a space or of 65 characters, become the first 16 hex digits of their SHA-256,
// which fit the pattern themselves; equal inputs still give equal results.
std::optional<QString> fingerabdruckFuerAnnahme(const std::optional<QString>& fingerabdruck) {
    // \A and \z bind the whole text; $ would let a trailing line break through.
    static const QRegularExpression kFingerabdruckMuster(R"(\A[A-Za-z0-9_-]{1,64}\z)");
    if (!fingerabdruck || fingerabdruck->isEmpty()) return std::nullopt;
    if (kFingerabdruckMuster.match(*fingerabdruck).hasMatch()) return fingerabdruck;
    return QString::fromLatin1(QCryptographicHash::hash(fingerabdruck->toUtf8(), QCryptographicHash::Sha256)
                                   .toHex()
                                   .first(kFingerabdruckHashLaenge));
}

Json baueMeldung(MeldeAnlass anlass, const QString& eigeneNutzerId,
                 const std::vector<AnalyseEreignis>& ereignisse, const std::vector<ProtokollZeile>& zeilen,
                 const QString& route, const MeldeUmgebung& umgebung, const QDateTime& jetzt,
                 const MeldeOptionen& optionen) {
    // kategorie starts as fehler and screenshot as null; mitBeschreibung and mitBildschirmfoto set
    // them later.
    const Json meldung = Json::object({
        {"projekt", "ostrel"},
        {"beschreibung", optionen.beschreibung.left(kMaxBeschreibung)},
        {"kategorie", nameVon(MeldeKategorie::fehler)},
        {"zeitpunkt", isoMitZone(jetzt)},
        {"zeitzone", jetzt.timeZoneAbbreviation()},
        {"zeitversatz_min", jetzt.offsetFromUtc() / 60},
        {"anlass", nameVon(anlass)},
        {"ansicht", Json::object({{"pfad", route}, {"titel", "Ostrel"}, {"text", route}})},
        {"umgebung", Json::object({{"browser", umgebung.browser},
                                   {"plattform", umgebung.plattform},
                                   {"sprache", umgebung.sprache},
                                   {"fenster", umgebung.fenster},
                                   {"theme", umgebung.theme},
                                   {"fassung", umgebung.fassung}})},
        {"konsole", konsole(ereignisse, zeilen, optionen.maxKonsole)},
        {"spur", spur(ereignisse, optionen.maxSpur)},
        {"netzfehler", netzfehler(ereignisse, optionen.maxNetzfehler)},
        {"fingerabdruck", alsJson(fingerabdruckFuerAnnahme(optionen.fingerabdruck))},
        {"screenshot", nullptr},
    });
    // Redaction runs over the finished structure, so that a field added above passes through it
    // too.
    return schwaerzeStruktur(meldung, eigeneNutzerId, optionen.betreiberHost);
}

Json mitBildschirmfoto(Json meldung, const std::optional<QByteArray>& png) {
    // A picture above the limit is dropped whole, as part of a PNG would be of little use. The
    // limit counts raw bytes; Base64 makes 4 characters of every 3.
    const bool passt = png && !png->isEmpty() && png->size() <= kMaxBildschirmfotoBytes;
    meldung.set("screenshot",
                passt ? Json("data:image/png;base64," + QString::fromLatin1(png->toBase64())) : Json());
    return meldung;
}

// Shortens only when needed: first the screenshot goes, then the console shrinks to its last 40,
// 10 and finally 0 entries. The size is measured before each step, so 90 entries become 40 and
// stay so if that fits. After the last step the document is returned at whatever size it has.
QByteArray kodiereMeldung(Json meldung) {
    QByteArray kodiert = meldung.serialize();
    if (kodiert.size() <= kMaxMeldungBytes) return kodiert;
    meldung.set("screenshot", nullptr);
    kodiert = meldung.serialize();
    for (const int behalten : kKonsoleStufen) {
        if (kodiert.size() <= kMaxMeldungBytes) break;
        std::vector<Json> eintraege;
        for (const JsonView eintrag : meldung["konsole"].elements()) eintraege.emplace_back(eintrag);
        meldung.set("konsole", Json::arrayOf(letzte(std::move(eintraege), behalten)));
        kodiert = meldung.serialize();
    }
    return kodiert;
}

QByteArray eingerueckt(JsonView wert) {
    QByteArray aus;
    einruecken(wert, 0, aus);
    return aus;
}

QString fehlerZusammenfassung(const AnalyseEreignis& ereignis) {
    QString text = detailText(ereignis, "typ", "Fehler") + ": " + ereignis.bezeichnung;
    const QString stack = stackZeilen(ereignis, kZusammenfassungStackZeilen).join(u'\n');
    // Without a stack the text ends after its heading, with no blank lines trailing.
    if (!stack.isEmpty()) text += "\n\n" + stack;
    return text;
}

FeedbackBericht mitBeschreibung(const FeedbackBericht& bericht, const std::optional<QString>& beschreibung,
                                MeldeKategorie kategorie, const QString& betreiberHost) {
    // Redacted before the cut, so that redaction sees the whole text and the length limit holds
    // for the result even if it grew.
    const QString geschwaerzt =
        schwaerze(beschreibung.value_or(QString()), bericht.eigeneNutzerId, betreiberHost);
    FeedbackBericht neu = bericht;
    neu.meldung.set("beschreibung", geschwaerzt.left(kMaxBeschreibung));
    neu.meldung.set("kategorie", nameVon(kategorie));
    // Must follow both changes above, because json is the text that gets saved and attached and
    // has to match meldung.
    neu.json = QString::fromUtf8(eingerueckt(neu.meldung));
    return neu;
}

}  // namespace ostrel
