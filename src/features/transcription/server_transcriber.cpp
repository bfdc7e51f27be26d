/*
 * Talks to the homeserver's transcription endpoint and turns its answers and HTTP failures into a
 * text, a status or a `TranscriptionException`. `transcribe` posts the audio, tries again once
 * after a broken connection, and leaves the reading of the HTTP status to `transcribeErrorKind`;
 * `status` is a short query with a mapping of its own. Both build their request with `requestTo`,
 * and neither keeps anything between calls.
 */
#include "features/transcription/server_transcriber.h"

#include "base/async.h"
#include "core/ai/ai_settings.h"

namespace ostrel {

namespace {

// The answers are a transcript or a status, read whole.
constexpr qint64 kMaxAnswerBytes = qint64{1} << 20;

HttpRequest requestTo(const QUrl& url, const QString& accessToken) {
    HttpRequest request;
    request.url = url;
    request.maxBodyBytes = kMaxAnswerBytes;
    request.headers.insert("authorization", "Bearer " + accessToken.toUtf8());
    return request;
}

}  // namespace

Task<QString> ServerTranscriber::transcribe(QString accessToken, QByteArray audio, QUrl homeserver,
                                            QString language, Duration timeout,
                                            std::stop_token cancel) const {
    using enum TranscriptionErrorKind;
    // Checked before any traffic. The limit itself still passes: 25,165,824 bytes go out, one more
    // throws `tooLarge`.
    if (audio.size() > kMaxAudioBytes) throw TranscriptionException(tooLarge);
    // A separate source lets both the caller's stop and the timeout below end the request. The
    // callback passes the caller's stop on, immediately if it came before this line.
    std::stop_source abort;
    const std::stop_callback forward(cancel, [&abort] { abort.request_stop(); });

    HttpRequest request = requestTo(transcriptionEndpoint(homeserver), accessToken);
    request.method = "POST";
    request.headers.insert("content-type", "application/octet-stream");
    request.headers.insert("x-sprache", language.toUtf8());
    request.body = std::move(audio);
    request.totalTimeout = timeout;
    // The homeserver may think for a long time before its first byte; only the whole wait is bounded.
    request.stallTimeout = timeout;
    request.abort = abort.get_token();

    HttpResponse response;
    for (int attempt = 0;; ++attempt) {
        try {
            // Not moved, unlike in `status`: a second attempt needs the same request with its
            // audio.
            response = co_await _http.send(request);
            break;
        } catch (const TimeoutError&) {
            // A timeout is not tried again, since that could double a wait that the caller has
            // bounded.
            abort.request_stop();
            throw TranscriptionException(overloaded, u"timeout"_qs);
        } catch (const HttpError& error) {
            // A broken connection is tried once more at once, unless the caller stopped it.
            const bool isAbort = error.kind() == HttpError::Kind::aborted || abort.stop_requested();
            // A first failure without a stop goes round the loop again; a second one throws. A
            // stop by the caller also comes out as `network`, so the caller has to look at its own
            // token to tell the two apart.
            if (attempt > 0 || isAbort) throw TranscriptionException(network, error.message());
        }
    }
    if (const auto kind = transcribeErrorKind(response.status, response.body))
        throw TranscriptionException(*kind, u"HTTP "_qs + QString::number(response.status));
    const auto json = Json::tryParse(response.body);
    if (!json) throw TranscriptionException(failed, u"no JSON"_qs);
    const QString text = (*json)["text"].toString().trimmed();
    if (text.isEmpty()) throw TranscriptionException(empty);
    co_return text;
}

Task<std::optional<ServerTranscriptionStatus>> ServerTranscriber::status(QString accessToken,
                                                                         QUrl homeserver) const {
    using enum TranscriptionErrorKind;
    HttpRequest request = requestTo(transcriptionEndpoint(homeserver, u"/status"_qs), accessToken);
    request.totalTimeout = kStatusTimeout;
    HttpResponse response;
    try {
        response = co_await _http.send(std::move(request));
    } catch (const TimeoutError&) {
        throw TranscriptionException(network, u"status: timeout"_qs);
    } catch (const HttpError& error) {
        throw TranscriptionException(network, u"status: "_qs + error.message());
    }
    const int code = response.status;
    const QString detail = u"status: HTTP "_qs + QString::number(code);
    // The order matters: 503 has to be taken here, before the test for 500 and above would make it
    // `network`.
    if (code == 429 || code == 503) throw TranscriptionException(busy, detail);
    if (code == 408 || code >= 500) throw TranscriptionException(network, detail);
    // Only these mean that the homeserver lacks the extension; a refusal of the token is asked again later.
    if (code == 404 || code == 405) co_return std::nullopt;
    if (code == 401 || code == 403) throw TranscriptionException(unauthorized, detail);
    if (code != 200) throw TranscriptionException(failed, detail);
    const auto json = Json::tryParse(response.body);
    // A 200 whose body is no JSON, or JSON but no object, gives none as well.
    co_return json ? parseServerTranscriptionStatus(*json) : std::nullopt;
}

const Provider<ServerTranscriber> serverTranscriberProvider([](ProviderScope& scope) {
    return std::make_unique<ServerTranscriber>(scope.get(aiHttpClientProvider), scope.get(clockProvider));
});

}  // namespace ostrel
