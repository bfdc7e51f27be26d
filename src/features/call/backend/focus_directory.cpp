/*
 * Finds media servers by reading the discovery documents of homeservers, and trades an account's
 * OpenID token for credentials at such a server. focusFor() and announces() choose the addresses
 * and a key, lookUp() shares one fetch() among callers with the same key, and settle() decides
 * afterwards how long an empty result stays. Results that name a server stay in the hash for the
 * directory's lifetime.
 */
#include "features/call/backend/focus_directory.h"

#include "base/http_client.h"
#include "matrix/api/api.h"
#include "matrix/client.h"

namespace ostrel::call {
namespace {

constexpr auto kDiscoveryPath = "/.well-known/matrix/client";
// Both are read whole: the document names a few servers, the token service answers with one token.
constexpr qint64 kMaxDocumentBytes = qint64{1} << 20;
constexpr qint64 kMaxTokenBytes = qint64{64} << 10;
constexpr Duration kTokenTimeout = 15s;

QUrl discoveryAt(const QString& serverName) {
    return QUrl("https://" + serverName + QLatin1String(kDiscoveryPath));
}

}  // namespace

const Provider<FocusDirectory> focusDirectoryProvider([](ProviderScope& scope) {
    return std::make_unique<FocusDirectory>(scope.get(clockProvider));
});

Task<std::optional<LivekitFocus>> FocusDirectory::focusFor(matrix::Client& client) {
    QList<QUrl> candidates;
    if (!client.userId().isEmpty()) candidates << discoveryAt(client.userId().serverName());
    const QUrl homeserver = client.homeserver();
    if (homeserver.isValid() && !homeserver.isEmpty()) {
        // Resolving an absolute path replaces the path of the homeserver's address: one that ends
        // in /base is asked at /.well-known/matrix/client, not below /base.
        const QUrl own = homeserver.resolved(QUrl(QLatin1String(kDiscoveryPath)));
        if (!candidates.contains(own)) candidates << own;
    }
    const QString key = homeserver.isEmpty() ? client.name() : homeserver.toString();
    const QList<LivekitFocus> foci = co_await lookUp(client, key, candidates);
    co_return foci.isEmpty() ? std::nullopt : std::optional(foci.first());
}

Task<bool> FocusDirectory::announces(matrix::Client& client, QString serverName, LivekitFocus focus) {
    // The prefix keeps these entries, read from one address, apart from the homeserver keys of
    // focusFor().
    const QList<LivekitFocus> foci =
        co_await lookUp(client, "server:" + serverName, {discoveryAt(serverName)});
    co_return foci.contains(focus);
}

Task<QList<LivekitFocus>> FocusDirectory::lookUp(matrix::Client& client, QString key,
                                                 QList<QUrl> candidates) {
    auto entry = _lookups.find(key);
    // The task is stored before it has an answer, so callers that come meanwhile wait for the same
    // fetch.
    if (entry == _lookups.end()) entry = _lookups.insert(key, fetch(client, candidates));
    // A copy is awaited, since another waiter's settle() may remove the entry during the wait.
    Task<Found> lookup = *entry;
    const Found found = co_await std::move(lookup);
    settle(key, found);
    co_return found.foci;
}

void FocusDirectory::settle(const QString& key, const Found& found) {
    // The waiters of one fetch come through here one after another; the alarm check keeps the
    // later ones from setting a second alarm.
    if (!found.foci.isEmpty() || _expiries.contains(key) || !_lookups.contains(key)) return;
    if (!found.reached) {
        _lookups.remove(key);
        return;
    }
    _expiries.insert(key, _clock.callAfter(kForgetNoneAfter, [this, key] {
        _lookups.remove(key);
        _expiries.remove(key);
    }));
}

Task<FocusDirectory::Found> FocusDirectory::fetch(matrix::Client& client, QList<QUrl> candidates) {
    Found found;
    for (const QUrl& candidate : candidates) {
        try {
            const HttpResponse answer = co_await client.api().http().send(
                {.url = candidate, .totalTimeout = kLookupTimeout, .maxBodyBytes = kMaxDocumentBytes});
            // A 5xx answer leaves `reached` alone, like a failed request, so it does not make an
            // empty result stay. A 404 counts as an answer of none: with 404 from the first
            // address and a timeout at the second, `reached` is true and the empty result is kept
            // for 300 seconds.
            if (answer.status >= 500) continue;
            found.reached = true;
            if (answer.status != 200) continue;
            const auto document = Json::tryParse(answer.body);
            if (!document || !document->view().isObject()) continue;
            found.foci = parseRtcFoci(*document);
            if (!found.foci.isEmpty()) co_return found;
        } catch (const Error& error) {
            qWarning().noquote() << QStringLiteral("Ostrel: rtc_foci lookup at %1 failed (%2)")
                                        .arg(candidate.toString(), error.message());
        }
    }
    co_return found;
}

Task<SfuCredentials> fetchSfuCredentials(matrix::Client& client, matrix::RoomId room, LivekitFocus focus) {
    try {
        // The homeserver issues the OpenID token; the service at the focus then gets it together
        // with the device and the room, and answers with the credentials.
        const Json token = co_await client.api().post(
            matrix::Path("v3/user/{}/openid/request_token", client.userId()), Json::object());
        const HttpResponse answer = co_await client.api().http().send(
            {.method = "POST",
             .url = QUrl(focus.livekitServiceUrl + "/sfu/get"),
             .headers = {{"content-type", "application/json"}},
             .body = sfuGetRequestBody(client.deviceId(), token, room).serialize(),
             .totalTimeout = kTokenTimeout,
             .maxBodyBytes = kMaxTokenBytes});
        if (answer.status != 200)
            throw CallSetupException(CallSetupError::tokenFailed, "HTTP " + QString::number(answer.status));
        const auto reply = Json::tryParse(answer.body);
        const auto credentials = reply ? parseSfuResponse(*reply) : std::nullopt;
        if (!credentials) throw CallSetupException(CallSetupError::tokenFailed, "bad body");
        co_return *credentials;
    } catch (const CallSetupException&) {
        throw;
    } catch (const Error& error) {
        throw CallSetupException(CallSetupError::tokenFailed, error.message());
    }
}

}  // namespace ostrel::call
