/*
 * Talks to an OpenAI-compatible service for chat completions, model lists and transcriptions. The
 * public methods of AiProvider hand a copy of the provider to the coroutines of AiExchange, which
 * build a request, pass it to send and read the JSON that comes back. There, transport failures,
 * refusing statuses and unreadable replies become AiException, while a stop becomes Cancelled.
 * Only completions are retried, as isTransient and pauseAfter decide. Failure texts are mostly
 * kept as functions of a string table, so the language can be chosen when they are shown.
 */
#include "core/ai/ai_provider.h"

#include <algorithm>

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

#include "base/deployment.h"
#include "base/http.h"
#include "base/http_client.h"
#include "base/text.h"

namespace ostrel {
namespace {

constexpr qsizetype kShortFailureLength = 120;
// A reply is read whole. Even the 4096 tokens of a length retry are far below these; a list of models with
// their descriptions is the longest answer of the services, at a few megabytes.
constexpr qint64 kMaxReplyBytes = qint64{4} << 20;
constexpr qint64 kMaxModelListBytes = qint64{16} << 20;
// Upper bound for a wait the server asks for, so that a Retry-After of an hour does not hold up a
// completion for that long.
constexpr Duration kLongestRetryPause = 20s;

// isTransient recognises an empty reply by this text. It has to be the English wording, because
// that is what the AiException constructor stores as the message.
const QString kEmptyReply = AiErrorsStrings(StringsEn).emptyReply();

AiException emptyReply() {
    return {AiErrorKind::badResponse, &AiErrorsStrings::emptyReply};
}

AiException unreadableReply() {
    return {AiErrorKind::badResponse, &AiErrorsStrings::unreadable};
}

QString roleName(AiRole role) {
    return role == AiRole::system ? u"system"_qs : u"user"_qs;
}

/// Providers echo what they were sent, the key included; it must reach neither the screen nor a log.
QString withoutKey(QString text, const QString& key) {
    // An empty key must be skipped: QString::replace with an empty search text would insert the
    // placeholder around every character.
    if (!key.isEmpty()) text.replace(key, u"[key]"_qs);
    return text;
}

// Content may be a plain string or an array of parts. The texts of an array are joined without a
// separator, so "Hel" and an object with the text "lo" give "Hello", and other elements are
// skipped. An empty string is returned as it is, but an array without text gives nullopt.
std::optional<QString> asText(JsonView value) {
    if (value.isString()) return value.toString();
    if (!value.isArray()) return std::nullopt;
    QString joined;
    for (const JsonView element : value.elements()) {
        if (element.isString())
            joined += element.toString();
        else if (element.isObject() && element["text"].isString())
            joined += element["text"].toString();
    }
    return joined.isEmpty() ? std::nullopt : std::optional(joined);
}

std::optional<QString> textAfterThinkBlock(const QString& text) {
    const qsizetype end = text.indexOf(u"</think>");
    if (end < 0) return std::nullopt;
    // 8 is the length of the closing tag. Nothing but blanks behind it counts as no answer.
    const QString rest = text.sliced(end + 8).trimmed();
    return rest.isEmpty() ? std::nullopt : std::optional(rest);
}

// Gives an empty view when the reply has no usable choice. firstChoiceText tests for that with
// exists(), while finishReason looks up its field in the view directly.
JsonView firstChoice(JsonView reply) {
    const JsonView choices = reply["choices"];
    if (!reply.isObject() || !choices.isArray() || choices.size() == 0 || !choices.at(0).isObject())
        return {};
    return choices.at(0);
}

std::optional<QString> finishReason(JsonView reply) {
    return firstChoice(reply)["finish_reason"].asString();
}

// Tries three shapes in turn: "error" as a string, "error" as an object with a "message", and a
// "message" at the top level. Empty strings are passed over, and nullopt makes statusError use its
// own wording.
std::optional<QString> serviceMessage(const QByteArray& body) {
    const auto json = Json::tryParse(body);
    if (!json || !json->view().isObject()) return std::nullopt;
    const JsonView error = (*json)["error"];
    const auto nonEmpty = [](JsonView value) -> std::optional<QString> {
        const QString text = value.toString();
        return value.isString() && !text.isEmpty() ? std::optional(text) : std::nullopt;
    };
    if (const auto text = nonEmpty(error)) return text;
    if (error.isObject()) {
        if (const auto text = nonEmpty(error["message"])) return text;
    }
    return nonEmpty((*json)["message"]);
}

std::optional<Duration> retryAfterOf(const HttpResponse& response) {
    bool ok = false;
    const qint64 seconds = response.headers.value("retry-after").trimmed().toLongLong(&ok);
    // Only a whole number of seconds is understood. A header that holds a date fails the
    // conversion and counts as no request, so pauseAfter keeps to its regular pause.
    if (!ok || seconds < 0) return std::nullopt;
    return std::chrono::seconds(seconds);
}

AiException statusError(const HttpResponse& response, const QString& key) {
    const int status = response.status;
    const std::optional<QString> own = serviceMessage(response.body);
    // The service's own words stand as they are, in whatever language it wrote them.
    const auto message = [&](AiText fallback) -> AiText {
        if (!own) return fallback;
        // The key is removed before the text is captured, so the stored function never holds it.
        // The table is ignored, which makes the text the same in every language.
        return [text = withoutKey(*own, key)](const AiErrorsStrings&) { return text; };
    };
    if (status == 401 || status == 403)
        return {AiErrorKind::auth, message(&AiErrorsStrings::keyRejected), status};
    if (status == 429)
        return {AiErrorKind::rateLimited, message(&AiErrorsStrings::rateLimited), status,
                retryAfterOf(response)};
    if (status >= 500)
        return {AiErrorKind::server, message([status](auto& texts) { return texts.serverError(status); }),
                status, retryAfterOf(response)};
    // What is left, such as a 404, becomes badRequest. isTransient does not accept that kind, so a
    // completion ends here instead of sending the same request again.
    return {AiErrorKind::badRequest, message([status](auto& texts) { return texts.refused(status); }),
            status};
}

QString shortFailure(QString text) {
    if (const qsizetype at = text.indexOf(u"Exception: "); at >= 0) text.remove(at, 11);
    // A text of 200 units becomes 117 units and the ellipsis, or one unit fewer where the cut
    // would split a surrogate pair.
    if (text.size() > kShortFailureLength) text = truncated(text, kShortFailureLength - 3) + u"…"_qs;
    return text;
}

/// "Could not reach the AI provider." and why, in the words of the language it is shown in where the
/// failure is one of the usual ones.
AiException unreachable(const Error& error, const QString& host, const QString& key) {
    using Kind = HttpError::Kind;
    const auto* http = dynamic_cast<const HttpError*>(&error);
    const std::optional<Kind> kind = http ? std::optional(http->kind()) : std::nullopt;
    // For an error that is not an HttpError, kind is empty and differs from all of these, so the
    // branch takes it too. Below it, kind is therefore set and may be dereferenced.
    if (kind != Kind::hostNotFound && kind != Kind::refused && kind != Kind::connection &&
        kind != Kind::tls && kind != Kind::cutOff) {
        // The key is removed before the text is shortened. The other way round, a cut through the
        // middle of the key would leave a piece that no longer matches.
        return {AiErrorKind::network,
                [reason = shortFailure(withoutKey(error.message(), key))](const AiErrorsStrings& texts) {
                    return texts.notReachable(reason);
                }};
    }
    AiText text = [kind = *kind, host](const AiErrorsStrings& texts) {
        const QString reason = kind == Kind::hostNotFound ? texts.hostNotFound(host)
                               : kind == Kind::tls        ? texts.noSecureConnection(host)
                               : kind == Kind::cutOff     ? texts.cutOff(host)
                                                          : texts.noConnection(host);
        return texts.notReachable(shortFailure(reason));
    };
    // These three are marked as lasting and end a completion at once. A lost or cut-off connection
    // stays an ordinary network failure, which may be retried.
    if (kind == Kind::hostNotFound || kind == Kind::refused || kind == Kind::tls)
        return AiException::unreachable(std::move(text));
    return {AiErrorKind::network, std::move(text)};
}

Duration pauseAfter(int attempt, const AiException& failure) {
    // The regular pause is 2 s after attempt 0 and 4 s after attempt 1. After attempt 0, a
    // requested 1 s still gives 2 s, 10 s gives 10 s, and 60 s is cut to 20 s.
    const Duration regular = 2s * (attempt + 1);
    const auto asked = failure.retryAfter();
    return asked && *asked > regular ? std::min(*asked, kLongestRetryPause) : regular;
}

Json messageJson(const AiMessage& message) {
    Json json = Json::object({{"role", roleName(message.role)}});
    if (!message.parts) return json.set("content", message.content);
    Json parts = Json::array();
    for (const AiContentPart& part : *message.parts) {
        // The url decides: if a part has both, its text is not sent. A part with neither goes out
        // as an empty text.
        if (part.url) {
            parts.append(
                Json::object({{"type", "image_url"}, {"image_url", Json::object({{"url", *part.url}})}}));
        } else {
            parts.append(Json::object({{"type", "text"}, {"text", part.text.value_or(QString())}}));
        }
    }
    return json.set("content", std::move(parts));
}

}  // namespace

// The base class is initialised before the members, so the English message is made from text
// before the move into _text empties it.
AiException::AiException(AiErrorKind kind, AiText text, std::optional<int> statusCode,
                         std::optional<Duration> retryAfter)
    : Error(text(AiErrorsStrings(StringsEn))),
      _text(std::move(text)),
      _kind(kind),
      _statusCode(statusCode),
      _retryAfter(retryAfter) {}

AiException AiException::unreachable(AiText text) {
    AiException failure(AiErrorKind::network, std::move(text));
    failure._isLasting = true;
    return failure;
}

QString AiException::describeIn(Strings strings) const {
    // _text is empty when the exception was made from a plain string; the message is then the only
    // wording there is.
    return _text ? _text(AiErrorsStrings(strings)) : message();
}

bool AiException::isTransient() const {
    // This must come first, since a lasting failure has the kind network and would pass the test
    // below. Among the badResponse failures only the empty reply is worth another attempt, so its
    // message is compared as well.
    if (_isLasting) return false;
    return _kind == AiErrorKind::network || _kind == AiErrorKind::timeout ||
           _kind == AiErrorKind::rateLimited || _kind == AiErrorKind::server ||
           (_kind == AiErrorKind::badResponse && message() == kEmptyReply);
}

// The text is both the first part and the content. messageJson sends only the parts, so the
// content serves code that reads the message as plain text.
AiMessage AiMessage::userWithImages(const QString& text, const QStringList& imageUrls) {
    std::vector<AiContentPart> parts{{.text = text}};
    for (const QString& url : imageUrls) parts.push_back({.url = url});
    return {.role = AiRole::user, .content = text, .parts = std::move(parts)};
}

// Request paths begin with a slash and are appended directly, so a trailing one here would double
// it. "api/v1//" becomes "api/v1".
QString normaliseBaseUrl(const QString& baseUrl) {
    QString url = baseUrl.trimmed();
    while (url.endsWith(u'/')) url.chop(1);
    return url;
}

bool isSafeAiAddress(const QUrl& url) {
    if (url.scheme() == u"https") return true;
    if (url.scheme() != u"http") return false;
    const QHostAddress address(url.host());
    return url.host() == u"localhost" || (!address.isNull() && address.isLoopback());
}

// Base addresses that differ only in path, query, fragment or user info share one origin. An
// invalid address, or one that lacks a scheme or host, gives an empty string.
QString aiOriginOf(const QString& baseUrl) {
    const QUrl url(normaliseBaseUrl(baseUrl), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return {};
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

// Prefers message content that is not blank, then what follows a think block in the reasoning
// content, then the blank content, and last the choice's own text. Since the result can be blank,
// AiExchange::complete checks that again.
std::optional<QString> firstChoiceText(JsonView reply) {
    const JsonView choice = firstChoice(reply);
    if (!choice.exists()) return std::nullopt;
    const JsonView message = choice["message"];
    if (!message.isObject()) return asText(choice["text"]);
    const auto content = asText(message["content"]);
    if (content && !content->trimmed().isEmpty()) return content;
    if (const auto reasoning = asText(message["reasoning_content"])) {
        if (const auto after = textAfterThinkBlock(*reasoning)) return after;
    }
    if (content) return content;
    return asText(choice["text"]);
}

QString withoutThinkBlocks(const QString& reply) {
    // The match is lazy, so text between two think blocks survives instead of being swallowed from
    // the first opening to the last closing tag. The character class lets a block span several
    // lines. A block that is never closed is left in place.
    static const QRegularExpression kThink(u"<think>[\\s\\S]*?</think>"_qs,
                                           QRegularExpression::CaseInsensitiveOption);
    const QString cleaned = QString(reply).remove(kThink).trimmed();
    return cleaned.isEmpty() ? reply : cleaned;
}

QString audioFileName(const QString& mimeType) {
    static const QRegularExpression kSubtype(u"^[a-z0-9]{1,8}$"_qs);
    // "audio/ogg; codecs=opus" is cut to "ogg". A subtype with other characters, such as "x-wav",
    // fails the pattern and gives "audio.bin", so nothing but lowercase letters and digits reaches
    // the file name.
    const QString subtype = mimeType.section(u'/', -1).section(u';', 0, 0).trimmed();
    return u"audio."_qs + (kSubtype.match(subtype).hasMatch() ? subtype : u"bin"_qs);
}

/// One request with its failures turned into `AiException`s. It takes the provider by value and the client
/// and clock by reference, so that it outlives the caller's copy and dies with the services.
struct AiExchange {
    static HttpRequest request(const AiProvider& provider, QByteArray method, const QString& path,
                               Duration timeout, qint64 maxReplyBytes = kMaxReplyBytes) {
        const QUrl url(provider._baseUrl + path, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
            throw AiException(AiErrorKind::badRequest, &AiErrorsStrings::invalidBaseUrl);
        // Checked before the key is put into a header, so a request that would carry it over plain
        // http to another machine is never built.
        if (!isSafeAiAddress(url))
            throw AiException(AiErrorKind::badRequest, &AiErrorsStrings::httpsRequired);
        HttpRequest request{.method = std::move(method), .url = url, .totalTimeout = timeout};
        // With the stall limit as long as the total one, a service that stays silent while it
        // works on its answer is not given up early.
        request.stallTimeout = timeout;
        request.maxBodyBytes = maxReplyBytes;
        request.headers["Authorization"] = "Bearer " + provider._apiKey.toUtf8();
        if (!deployment::projectUrl.isEmpty())
            request.headers["HTTP-Referer"] = deployment::projectUrl.toUtf8();
        request.headers["X-Title"] = "Ostrel";
        return request;
    }

    static HttpRequest jsonRequest(const AiProvider& provider, QByteArray method, const QString& path,
                                   Duration timeout, qint64 maxReplyBytes = kMaxReplyBytes) {
        HttpRequest request = AiExchange::request(provider, std::move(method), path, timeout, maxReplyBytes);
        request.headers["Content-Type"] = "application/json";
        return request;
    }

    static Task<Json> send(HttpClient& http, QString key, HttpRequest request, Duration timeout,
                           std::stop_token stop = {}) {
        // A stop requested during the pause between two attempts takes effect here, before another
        // request goes out.
        if (stop.stop_requested()) throw Cancelled{};
        // Read now because the request is moved away below, while the failure texts still need the
        // host.
        const QString host = request.url.host();
        request.abort = stop;
        HttpResponse response;
        try {
            response = co_await http.send(std::move(request));
        } catch (const TimeoutError&) {
            const int seconds = int(std::chrono::duration_cast<std::chrono::seconds>(timeout).count());
            throw AiException(AiErrorKind::timeout,
                              [seconds](auto& texts) { return texts.noAnswerWithin(seconds); });
        } catch (const HttpError& error) {
            // An abort counts as Cancelled only if this stop asked for it; any other is reported
            // as a network failure. Cancelled passes by the handler in complete, so no retry
            // follows.
            if (error.kind() == HttpError::Kind::aborted && stop.stop_requested()) throw Cancelled{};
            if (error.kind() == HttpError::Kind::tooLarge)
                throw AiException(AiErrorKind::badResponse, &AiErrorsStrings::tooLarge);
            // HttpError is an Error, so its handler has to stand before the general one, or the
            // kinds above would never be told apart.
            throw unreachable(error, host, key);
        } catch (const Error& error) {
            throw unreachable(error, host, key);
        }
        // The status comes before the parsing, because an error page need not be JSON; statusError
        // copes with either.
        if (!response.isSuccess()) throw statusError(response, key);
        auto json = Json::tryParse(response.body);
        if (!json) throw unreadableReply();
        co_return std::move(*json);
    }

    static Task<QString> complete(HttpClient& http, Clock& clock, AiProvider provider,
                                  std::vector<AiMessage> messages, QString model, int maxTokens, int retries,
                                  AiCompletionOptions options) {
        // Both variables live outside the loops, so a budget once raised also holds for later
        // attempts and is raised at most once in the whole call.
        int tokens = maxTokens;
        bool lengthRetried = false;
        for (int attempt = 0;; ++attempt) {
            // The handler only notes the pause, since C++ allows no co_await inside a catch block;
            // the sleep follows after it.
            Duration pause{};
            try {
                for (;;) {
                    // The request is built anew each time, as send consumes it and the token
                    // budget may have changed.
                    const Json reply = co_await send(
                        http, provider._apiKey, completionRequest(provider, messages, model, tokens, options),
                        options.timeout, options.stop);
                    if (const auto text = firstChoiceText(reply)) {
                        const QString answer = withoutThinkBlocks(*text);
                        if (!answer.trimmed().isEmpty()) co_return answer;
                    }
                    // A reasoning model may spend its whole budget before it answers: once, it gets more.
                    if (lengthRetried || tokens >= AiProvider::kLengthRetryTokens ||
                        finishReason(reply) != u"length")
                        throw emptyReply();
                    // With a budget of 500 used up, the same messages go out again at once with
                    // 4096. This does not count as an attempt; if the answer is still missing,
                    // emptyReply takes the ordinary way through the handler.
                    tokens = AiProvider::kLengthRetryTokens;
                    lengthRetried = true;
                }
            } catch (const AiException& failure) {
                // With retries at 2 there are at most three attempts, with a pause after the first
                // and the second. The last failure is passed on unchanged.
                if (!failure.isTransient() || attempt >= retries) throw;
                pause = pauseAfter(attempt, failure);
            }
            co_await clock.sleep(pause);
        }
    }

    static HttpRequest completionRequest(const AiProvider& provider, const std::vector<AiMessage>& messages,
                                         const QString& model, int tokens,
                                         const AiCompletionOptions& options) {
        Json list = Json::array();
        for (const AiMessage& message : messages) list.append(messageJson(message));
        Json body = Json::object({{"model", model}});
        body.set("messages", std::move(list));
        body.set("temperature", options.temperature);
        body.set("max_tokens", tokens);
        // send parses the body as one JSON document, so the answer must not arrive as a stream of
        // events.
        body.set("stream", false);
        HttpRequest request = jsonRequest(provider, "POST", "/chat/completions", options.timeout);
        request.body = body.serialize();
        return request;
    }

    static Task<std::vector<AiModel>> listModels(HttpClient& http, AiProvider provider) {
        HttpRequest request =
            jsonRequest(provider, "GET", "/models", AiProvider::kModelListTimeout, kMaxModelListBytes);
        const Json reply =
            co_await send(http, provider._apiKey, std::move(request), AiProvider::kModelListTimeout);
        // Accepts both an object with the list under "data" and a bare array.
        const JsonView data = reply.view().isObject() ? reply["data"] : reply.view();
        if (!data.isArray()) throw AiException(AiErrorKind::badResponse, &AiErrorsStrings::noModelList);
        std::vector<AiModel> models;
        // Entries may be plain ids or objects. Objects without a usable id are skipped rather than
        // failing the whole list.
        for (const JsonView entry : data.elements()) {
            if (entry.isString()) {
                models.push_back({.id = entry.toString()});
            } else if (entry.isObject() && entry["id"].isString() && !entry["id"].toString().isEmpty()) {
                models.push_back({.id = entry["id"].toString(), .ownedBy = entry["owned_by"].asString()});
            }
        }
        // Compares by code unit, so uppercase ids come before lowercase ones.
        std::ranges::sort(models,
                          [](const AiModel& left, const AiModel& right) { return left.id < right.id; });
        co_return models;
    }

    static Task<QString> transcribe(HttpClient& http, AiProvider provider, QByteArray audio, QString mimeType,
                                    QString model, std::optional<QString> language, std::stop_token stop) {
        // Uses request instead of jsonRequest because the body is a multipart form, not JSON.
        HttpRequest request =
            AiExchange::request(provider, "POST", "/audio/transcriptions", AiProvider::kTranscriptionTimeout);
        std::vector<FormField> fields{{.name = "model", .content = model.toUtf8()}};
        // A blank language is treated like none, and the field is left out.
        if (language && !language->trimmed().isEmpty())
            fields.push_back({.name = "language", .content = language->trimmed().toUtf8()});
        fields.push_back({.name = "file",
                          .content = std::move(audio),
                          .fileName = audioFileName(mimeType),
                          .contentType = "application/octet-stream"});
        setMultipartBody(request, fields);
        const Json reply = co_await send(http, provider._apiKey, std::move(request),
                                         AiProvider::kTranscriptionTimeout, std::move(stop));
        // An empty string is accepted as a transcript; only a missing text or one of another type
        // is a failure.
        if (!reply["text"].isString())
            throw AiException(AiErrorKind::badResponse, &AiErrorsStrings::noTranscript);
        co_return reply["text"].toString();
    }
};

Task<QString> AiProvider::complete(std::vector<AiMessage> messages, QString model, int maxTokens, int retries,
                                   AiCompletionOptions options) const {
    // The provider is copied into the coroutine, but the client and the clock are dereferenced
    // right here, so both must still exist at the call.
    return AiExchange::complete(*_http, *_clock, *this, std::move(messages), std::move(model), maxTokens,
                                retries, options);
}

Task<std::vector<AiModel>> AiProvider::listModels() const {
    return AiExchange::listModels(*_http, *this);
}

Task<int> AiProvider::testConnection() const {
    // An empty list passes with 0; a refused key, an unreachable host or a reply without a list
    // arrives as the exception of listModels.
    co_return static_cast<int>((co_await listModels()).size());
}

Task<QString> AiProvider::transcribe(QByteArray audio, QString mimeType, QString model,
                                     std::optional<QString> language, std::stop_token stop) const {
    // Makes a single attempt: unlike a completion, a transient failure goes straight to the
    // caller.
    return AiExchange::transcribe(*_http, *this, std::move(audio), std::move(mimeType), std::move(model),
                                  std::move(language), std::move(stop));
}

}  // namespace ostrel
