/*
 * Holds the rules of transcription that need no connection: names and messages of errors,
 * estimates and time limits, the language code, and the homeserver extension's address and
 * answers. The results depend on the arguments alone. `transcribeErrorKind` and
 * `parseServerTranscriptionStatus` translate what the homeserver sends, and `serverBusyWithOther`
 * judges the parsed status.
 */
#include "features/transcription/transcript.h"

#include <QUrl>

namespace ostrel {

namespace {

constexpr Duration kShortestEstimated = 15s;
constexpr Duration kBusyMargin = 5s;
constexpr Duration kShortestDictationWait = 60s;
constexpr Duration kLongestDictationWait = 180s;

// `network` with the detail "HTTP 502" reads `TranscriptionException(network: HTTP 502)`; without
// a detail the colon goes too.
QString messageOf(TranscriptionErrorKind kind, const std::optional<QString>& detail) {
    return u"TranscriptionException("_qs + nameOf(kind) + (detail ? u": "_qs + *detail : QString()) + u')';
}

}  // namespace

QString nameOf(TranscriptionErrorKind kind) {
    // Without a default the compiler can warn when a new kind has no name; the return below covers
    // values outside the enumeration.
    switch (kind) {
        case TranscriptionErrorKind::busy: return u"busy"_qs;
        case TranscriptionErrorKind::download: return u"download"_qs;
        case TranscriptionErrorKind::empty: return u"empty"_qs;
        case TranscriptionErrorKind::failed: return u"failed"_qs;
        case TranscriptionErrorKind::network: return u"network"_qs;
        case TranscriptionErrorKind::notOffered: return u"notOffered"_qs;
        case TranscriptionErrorKind::overloaded: return u"overloaded"_qs;
        case TranscriptionErrorKind::tooLarge: return u"tooLarge"_qs;
        case TranscriptionErrorKind::unauthorized: return u"unauthorized"_qs;
    }
    return u"failed"_qs;
}

// The base class is initialized first, so the message is built before `detail` is moved away.
TranscriptionException::TranscriptionException(TranscriptionErrorKind kind, std::optional<QString> detail)
    : Error(messageOf(kind, detail)), _kind(kind), _detail(std::move(detail)) {}

std::optional<std::pair<Duration, Duration>> transcriptionEstimate(std::optional<Duration> audioLength) {
    // A length of exactly 15 s is still estimated, at 15 to 30 s.
    if (!audioLength || *audioLength < kShortestEstimated) return std::nullopt;
    return std::pair(*audioLength, *audioLength * 2);
}

bool serverBusyWithOther(const std::optional<ServerTranscriptionStatus>& status, Duration elapsed) {
    // The margin absorbs small differences between the two clocks: 10 s into a job, a reported 15
    // s still counts as this job and 16 s as another. A status without a running time never counts
    // as busy.
    return status && status->runningFor && *status->runningFor > elapsed + kBusyMargin;
}

QString transcriptionLanguage(const QLocale& locale) {
    // The two-letter codes that the IANA language subtag registry lists as deprecated, with their successors.
    static const std::pair<QStringView, QStringView> kReplaced[] = {
        {u"in", u"id"}, {u"iw", u"he"}, {u"ji", u"yi"}, {u"jw", u"jv"}, {u"mo", u"ro"}};
    const QString name = locale.name();
    // "de_AT" becomes "de". Qt names its C locale "C", which is "c" after lowering and falls back
    // to "de" below.
    QString code = name.section(u'_', 0, 0).section(u'-', 0, 0).toLower();
    if (code.isEmpty() || code == u"c") return u"de"_qs;
    for (const auto& [old, current] : kReplaced)
        if (code == old) return current.toString();
    return code;
}

Duration dictationTimeout(Duration length) {
    // Fractions of a second are cut off: 10.9 s counts as 10 and gives 80 s. From 60 s on the
    // upper bound holds, so 90 s gives 180 s and not 240.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(length);
    return std::clamp<Duration>(seconds * 2 + kShortestDictationWait, kShortestDictationWait,
                                kLongestDictationWait);
}

QUrl transcriptionEndpoint(const QUrl& homeserver, const QString& suffix) {
    QUrl url = homeserver;
    // Replaces the whole path, so one in the homeserver's address is lost; scheme, host and port
    // stay.
    url.setPath(u"/_ostrel/v1/transcribe"_qs + suffix);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

std::optional<TranscriptionErrorKind> transcribeErrorKind(int status, const QByteArray& body) {
    using enum TranscriptionErrorKind;
    switch (status) {
        case 200: return std::nullopt;
        case 401:
        case 403: return unauthorized;
        case 404:
        case 405: return notOffered;
        case 408:
        case 504: return overloaded;
        case 413: return tooLarge;
        case 429:
        case 503: return busy;
        case 502: return network;
        // Only for a 500 does the body decide, whatever its letter case. Other codes not listed,
        // even 204, count as `failed`.
        case 500: return QString::fromUtf8(body).toLower().contains(u"frist") ? overloaded : failed;
        default: return failed;
    }
}

// A missing or negative running time still gives a status, just without `runningFor`. Seconds may
// be fractional and are rounded to milliseconds: 2.5 becomes 2500.
std::optional<ServerTranscriptionStatus> parseServerTranscriptionStatus(JsonView json) {
    if (!json.isObject()) return std::nullopt;
    ServerTranscriptionStatus status;
    // "engine" and "bereit" are read by the homeserver's own tools; the client needs only the running time.
    if (const auto seconds = json["laeuft_seit_s"].asDouble(); seconds && *seconds >= 0)
        status.runningFor = Duration(std::llround(*seconds * 1000));
    return status;
}

}  // namespace ostrel
