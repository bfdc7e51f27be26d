#pragma once

#include <optional>
#include <utility>

#include <QDateTime>
#include <QLocale>
#include <QString>

#include "base/clock.h"
#include "base/error.h"
#include "base/json.h"

namespace ostrel {

enum class TranscriptPhase {
    pending,      ///< Queued or running.
    done,         ///< The text is there.
    failed,       ///< `errorKind` says why.
    unavailable,  ///< No service is set up, or the chosen one does not transcribe.
    cancelled,    ///< The user stopped a pending job.
};

enum class TranscriptSource { server, provider };

enum class TranscriptionBackend { server, provider, none, retryLater };

/// Why a transcription failed. The names go to the usage log and pick the failure's text.
enum class TranscriptionErrorKind {
    busy,
    download,
    empty,
    failed,
    network,
    notOffered,
    overloaded,
    tooLarge,
    unauthorized,
};

QString nameOf(TranscriptionErrorKind kind);

/// The transcription state of one voice message.
struct Transcript {
    TranscriptPhase phase = TranscriptPhase::pending;
    /// Set when `done`.
    std::optional<QString> text;
    /// Set when `failed`.
    std::optional<TranscriptionErrorKind> errorKind;
    /// The backend that runs or ran the job; none for texts from the store or another device.
    std::optional<TranscriptSource> source;
    /// When the backend was chosen; a pending transcript without it waits in the queue.
    std::optional<Duration> startedAt;
    /// As the event states it, for the estimate.
    std::optional<Duration> audioLength;
    /// A failed job that waits for the homeserver to answer again.
    bool deferred = false;

    bool operator==(const Transcript&) const = default;
};

/// The one failure of transcription.
class TranscriptionException : public Error {
public:
    explicit TranscriptionException(TranscriptionErrorKind kind,
                                    std::optional<QString> detail = std::nullopt);

    TranscriptionErrorKind kind() const { return _kind; }
    const std::optional<QString>& detail() const { return _detail; }

private:
    TranscriptionErrorKind _kind;
    std::optional<QString> _detail;
};

/// What the homeserver said about the job that it is working on.
struct ServerTranscriptionStatus {
    std::optional<Duration> runningFor;

    bool operator==(const ServerTranscriptionStatus&) const = default;
};

enum class ServerTranscriptionOffer { offered, notOffered, unreachable };

/// None under 15 s or without a length; else the length and twice it.
std::optional<std::pair<Duration, Duration>> transcriptionEstimate(std::optional<Duration> audioLength);

/// Whether the homeserver's running job started well before this one: it is busy with another message.
bool serverBusyWithOther(const std::optional<ServerTranscriptionStatus>& status, Duration elapsed);

/// The language code that both backends get: deprecated codes replaced, "de" for none.
QString transcriptionLanguage(const QLocale& locale);

/// Twice the whole seconds plus a minute, from 60 s to 180 s.
Duration dictationTimeout(Duration length);

/// The homeserver extension's address for `suffix`, at the root of the homeserver's host.
QUrl transcriptionEndpoint(const QUrl& homeserver, const QString& suffix = {});

/// None for 200.
std::optional<TranscriptionErrorKind> transcribeErrorKind(int status, const QByteArray& body);

/// None unless `json` is an object.
std::optional<ServerTranscriptionStatus> parseServerTranscriptionStatus(JsonView json);

}  // namespace ostrel
