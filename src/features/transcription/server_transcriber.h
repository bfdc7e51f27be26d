#pragma once

#include <stop_token>

#include "base/http_client.h"
#include "base/provider.h"
#include "base/task.h"
#include "features/transcription/transcript.h"

namespace ostrel {

/// The client of the homeserver's transcription extension. Stateless apart from its HTTP client.
class ServerTranscriber {
public:
    static constexpr qsizetype kMaxAudioBytes = 24 * 1024 * 1024;
    static constexpr Duration kStatusTimeout = 10s;

    ServerTranscriber(HttpClient& http, Clock& clock) : _http(http), _clock(clock) {}

    /// The trimmed text, never empty. A stop aborts the upload. Fails with `TranscriptionException`.
    Task<QString> transcribe(QString accessToken, QByteArray audio, QUrl homeserver, QString language,
                             Duration timeout, std::stop_token cancel) const;
    /// None when the homeserver offers no transcription. Fails with `TranscriptionException`.
    Task<std::optional<ServerTranscriptionStatus>> status(QString accessToken, QUrl homeserver) const;

private:
    HttpClient& _http;
    Clock& _clock;
};

/// On the AI settings' HTTP client, apart from the account's Matrix traffic.
extern const Provider<ServerTranscriber> serverTranscriberProvider;

}  // namespace ostrel
