#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>

#include "base/clock.h"
#include "base/error.h"
#include "base/http_client.h"
#include "base/json.h"
#include "base/task.h"
#include "core/ai/ai_errors_strings.h"
#include "core/utils/describe_error.h"

namespace ostrel {

enum class AiRole { system, user };

/// A part with a `url` is an image; one without is text.
struct AiContentPart {
    std::optional<QString> text;
    std::optional<QString> url;

    bool operator==(const AiContentPart&) const = default;
};

/// One message of a completion request. With `parts` it is sent as those instead of `content`.
struct AiMessage {
    AiRole role = AiRole::user;
    QString content;
    std::optional<std::vector<AiContentPart>> parts;

    /// A user message of the text followed by one image part per URL.
    static AiMessage userWithImages(const QString& text, const QStringList& imageUrls);

    bool operator==(const AiMessage&) const = default;
};

struct AiModel {
    QString id;
    std::optional<QString> ownedBy;

    bool operator==(const AiModel&) const = default;
};

enum class AiErrorKind { auth, badRequest, badResponse, network, rateLimited, server, timeout };

/// One of the texts of `AiErrorsStrings`, in the language of the table it is given.
using AiText = std::function<QString(const AiErrorsStrings&)>;

/// A failure of the AI service or of talking to it. The message is a finished English sentence; the window
/// shows it in its own language, or, when it is the service's own, as the service wrote it.
class AiException : public Error, public LocalisedError {
public:
    AiException(AiErrorKind kind, const QString& message, std::optional<int> statusCode = std::nullopt,
                std::optional<Duration> retryAfter = std::nullopt)
        : Error(message), _kind(kind), _statusCode(statusCode), _retryAfter(retryAfter) {}
    AiException(AiErrorKind kind, AiText text, std::optional<int> statusCode = std::nullopt,
                std::optional<Duration> retryAfter = std::nullopt);

    /// The service could not be reached at all: its host is unknown, refuses the connection or fails its
    /// TLS. A moment later that is no different, so `complete` does not keep the user waiting for it.
    static AiException unreachable(AiText text);

    QString describeIn(Strings strings) const override;

    AiErrorKind kind() const { return _kind; }
    std::optional<int> statusCode() const { return _statusCode; }
    /// The server's requested wait, for rate limits and server errors.
    std::optional<Duration> retryAfter() const { return _retryAfter; }
    /// Whether `complete` tries again after it.
    bool isTransient() const;

private:
    AiText _text;
    bool _isLasting = false;
    AiErrorKind _kind;
    std::optional<int> _statusCode;
    std::optional<Duration> _retryAfter;
};

/// Trimmed, without any trailing "/".
QString normaliseBaseUrl(const QString& baseUrl);

/// Whether a key may travel to this address: https, or plain http to this machine.
bool isSafeAiAddress(const QUrl& url);

/// Scheme, host and port: what a stored key is bound to.
QString aiOriginOf(const QString& baseUrl);

/// The reply text of a decoded chat completion, think blocks of reasoning content skipped; none without one.
std::optional<QString> firstChoiceText(JsonView reply);
/// The reply with every think block removed, or the reply itself when nothing else is left.
QString withoutThinkBlocks(const QString& reply);

struct AiCompletionOptions {
    double temperature = 0.8;
    Duration timeout = 15s;
    /// A stop aborts the request under way, and ends the completion with `Cancelled` instead of a retry.
    std::stop_token stop = {};
};

/// The client of an OpenAI-compatible chat-completions service. Immutable and cheap: made for each use from
/// the settings, and safe to drop while its requests run, since they keep what they need.
class AiProvider {
public:
    static constexpr Duration kModelListTimeout = 8s;
    static constexpr Duration kTranscriptionTimeout = 60s;
    static constexpr int kLengthRetryTokens = 4096;

    AiProvider(QString apiKey, const QString& baseUrl, HttpClient& http, Clock& clock)
        : _apiKey(std::move(apiKey)), _baseUrl(normaliseBaseUrl(baseUrl)), _http(&http), _clock(&clock) {}

    const QString& baseUrl() const { return _baseUrl; }

    /// One completion, with `retries` more attempts after a transient failure and a single retry with a
    /// larger budget when a reasoning model ran out of tokens before it answered.
    Task<QString> complete(std::vector<AiMessage> messages, QString model, int maxTokens, int retries,
                           AiCompletionOptions options = {}) const;
    /// Sorted by id.
    Task<std::vector<AiModel>> listModels() const;
    /// The number of models; succeeding at all is the test.
    Task<int> testConnection() const;
    /// A stop ends it as it does a completion.
    Task<QString> transcribe(QByteArray audio, QString mimeType, QString model,
                             std::optional<QString> language = std::nullopt, std::stop_token stop = {}) const;

private:
    friend struct AiExchange;

    QString _apiKey;
    QString _baseUrl;
    QPointer<HttpClient> _http;
    QPointer<Clock> _clock;
};

/// The name under which audio of a MIME type is uploaded: "audio.ogg", or "audio.bin" for an odd subtype.
QString audioFileName(const QString& mimeType);

}  // namespace ostrel
