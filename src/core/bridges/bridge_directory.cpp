/*
 * Finds out which bridges a homeserver offers and keeps that list up to date for the active
 * account. A change of login restarts the fetch: the published document is read, checked entry by
 * entry and set as the observable value. A generation counter, raised at each restart or forced
 * read, makes a fetch that was overtaken drop its result. A failed fetch still counts as loaded,
 * but not as read, and starts a timer for the next attempt.
 */
#include "core/bridges/bridge_directory.h"

#include "base/deployment.h"
#include "base/http_client.h"
#include "core/bridges/answer_text.h"
#include "core/matrix/active_client.h"
#include "matrix/rooms/room.h"

namespace ostrel {
namespace {

constexpr Duration kFetchTimeout = 10s;
constexpr Duration kFirstRetryPause = 30s;
constexpr Duration kLongestRetryPause = 30min;
constexpr qint64 kMaxDocumentBytes = 1 << 20;

// A missing or null member becomes an empty string, which makes the caller skip that entry; a
// number or an object throws and so rejects the whole document.
QString optionalText(JsonView value) {
    if (!value.isNull() && !value.isString()) throw JsonError("A bridge is described with a wrong type");
    return value.toString();
}

}  // namespace

const Provider<OperatorServer> operatorServerProvider([](ProviderScope&) {
    return std::make_unique<OperatorServer>(deployment::operatorHomeserver);
});

const Provider<ActiveBridgeDirectory> bridgeDirectoryProvider([](ProviderScope& scope) {
    return std::make_unique<ActiveBridgeDirectory>(scope.get(clientProvider), scope.get(httpClientProvider),
                                                   scope.get(clockProvider),
                                                   scope.get(operatorServerProvider).name);
});

BridgeDirectory BridgeDirectory::parse(const QString& server, JsonView document,
                                       const QStringList& allowedHosts) {
    BridgeDirectory directory{server};
    for (const JsonView entry : document["bridges"].elements()) {
        const auto network = bridgeNetworkById(optionalText(entry["network"]));
        const QUrl address(optionalText(entry["provisioning"]), QUrl::StrictMode);
        const QString bot = entry["bot"].toString();
        // The first valid entry of a network wins, and later ones are skipped. `network` has to be
        // tested before it is dereferenced.
        if (!network || directory[*network] || !bot.startsWith('@')) continue;
        // The host check keeps a document from directing provisioning requests to a host that the
        // caller did not name.
        if (!address.isValid() || address.scheme() != "https" || !allowedHosts.contains(address.host()))
            continue;

        QUrl provisioning = address.adjusted(QUrl::StripTrailingSlash);
        // Qt keeps the slash of a bare root path when stripping, so it is removed by hand to keep
        // the promise of no trailing slash.
        if (provisioning.path() == "/") provisioning.setPath({});
        directory.endpoints.append({*network, provisioning, matrix::UserId(bot)});
    }
    return directory;
}

std::optional<BridgeEndpoint> BridgeDirectory::operator[](BridgeNetwork network) const {
    const auto endpoint = std::ranges::find(endpoints, network, &BridgeEndpoint::network);
    return endpoint == endpoints.end() ? std::nullopt : std::optional(*endpoint);
}

// For telegram this gives a path ending in /_ostrel/bridges/telegram and the bot @telegrambot on
// the operator's server. Networks marked `externalOnly` are left out.
BridgeDirectory ostrelBridges(const QString& operatorServer) {
    BridgeDirectory directory{operatorServer};
    for (const BridgeNetwork network : kBridgeNetworks) {
        const BridgeNetworkInfo& info = infoOf(network);
        if (info.externalOnly) continue;
        directory.endpoints.append({network,
                                    QUrl("https://" + operatorServer + "/_ostrel/bridges/" + info.id),
                                    matrix::UserId('@' + info.botLocalpart + ':' + operatorServer)});
    }
    return directory;
}

// The strings are taken by value because the coroutine still needs them after it has been
// suspended; `http` must outlive the request.
Task<BridgeDirectory> fetchBridgeDirectory(HttpClient& http, QString server, QStringList allowedHosts) {
    QUrl address("https:/.well-known/ostrel/bridges");
    address.setAuthority(server);
    const HttpResponse response = co_await http.send(
        {.url = address, .totalTimeout = kFetchTimeout, .maxBodyBytes = kMaxDocumentBytes});
    // A server error says nothing about what the server publishes; any other answer says it publishes none.
    if (response.status >= 500)
        throw Error(QStringLiteral("The list of bridges could not be read: status %1").arg(response.status));
    // So a 404 is a successful read of an empty directory and is not retried, while a 503 throws
    // and is.
    if (response.status != 200) co_return BridgeDirectory{server};
    co_return BridgeDirectory::parse(server, Json::parse(answerText(response).toUtf8()), allowedHosts);
}

bool isConnectAvailableFor(const matrix::UserId& user, const QString& operatorServer) {
    // Without the first test, an empty operator name would match a user id that has no server
    // name.
    return !operatorServer.isEmpty() && user.serverName() == operatorServer;
}

bool isOwnBridgeBot(const matrix::UserId& sender, const BridgeDirectory& directory,
                    const matrix::UserId& ownUser) {
    // The bot must live on the user's own server and be listed in the directory; the test for an
    // empty name keeps two missing server names from counting as equal.
    return !ownUser.serverName().isEmpty() && sender.serverName() == ownUser.serverName() &&
           std::ranges::count(directory.endpoints, sender, &BridgeEndpoint::bot) > 0;
}

std::optional<BridgeNetwork> bridgeInviteNetwork(const matrix::Room& room, const BridgeDirectory& directory) {
    const matrix::UserId& ownUser = room.client().userId();
    const matrix::EventPtr invitation = room.state(matrix::event_type::kMember, ownUser.toString());
    if (!invitation || !isOwnBridgeBot(invitation->sender, directory, ownUser)) return std::nullopt;
    // The search cannot fail, since `isOwnBridgeBot` has just found this sender in the same list.
    return std::ranges::find(directory.endpoints, invitation->sender, &BridgeEndpoint::bot)->network;
}

ActiveBridgeDirectory::ActiveBridgeDirectory(ActiveClient& active, HttpClient& http, Clock& clock,
                                             QString operatorServer)
    : _active(active), _http(http), _operatorServer(std::move(operatorServer)), _retry(clock) {
    active.follow(this, [this](matrix::Client& client, QObject* context) {
        connect(&client, &matrix::Client::loginStateChanged, context, [this] { restart(); });
        restart();
    });
}

// Checks again after each wake-up, because the user may have changed in the meantime and a new
// load may have begun.
Task<BridgeDirectory> ActiveBridgeDirectory::loaded() {
    while (!_loaded) co_await _loading.task();
    co_return get();
}

// Waits for a load in progress first, so `_read` being false means that it failed. The new
// generation then discards a timed retry that may already be under way, and clearing the loaded
// flag makes the last line wait for the fresh attempt.
Task<BridgeDirectory> ActiveBridgeDirectory::readNow() {
    co_await loaded();
    if (!_read) {
        ++_generation;
        _retry.stop();
        setLoaded(false);
        load(kFirstRetryPause);
    }
    co_return co_await loaded();
}

void ActiveBridgeDirectory::setLoaded(bool loaded) {
    if (_loaded == loaded) return;
    _loaded = loaded;
    if (loaded) {
        // The completer is swapped out before it is completed, so that whoever wakes and waits
        // again gets the one for the next load.
        const Completer<> done = std::exchange(_loading, {});
        done.complete();
    }
    emit loadedChanged();
}

// Raising the generation comes first, so that a fetch for the previous user can no longer store
// its result. The value must be set to the new server before `load`, which takes the server name
// from it.
void ActiveBridgeDirectory::restart() {
    ++_generation;
    _retry.stop();
    const QString server = _active.client().userId().serverName();
    // Without a server there is nothing to read, and no bridge.
    _read = server.isEmpty();
    setLoaded(_read);
    set({server});
    if (!server.isEmpty()) load(kFirstRetryPause);
}

Detached ActiveBridgeDirectory::load(Duration pauseAfterFailure) {
    const int generation = _generation;
    const QString server = get().server;
    // Stays empty only if the fetch failed; a server that publishes nothing yields a directory
    // without endpoints.
    std::optional<BridgeDirectory> published;
    try {
        // A provisioning address may be on the host of the server name or on that of the client's
        // homeserver, which can differ.
        published =
            co_await fetchBridgeDirectory(_http, server, {server, _active.client().homeserver().host()});
    } catch (const std::exception&) {
        // Most servers have no bridges and many no web site, so this is not worth a word.
    }
    if (generation != _generation) co_return;

    // An empty result from the operator's server, whether it failed or published nothing, is
    // replaced by the built-in list.
    const BridgeDirectory directory = published.value_or(BridgeDirectory{server});
    _read = published.has_value();
    set(directory.endpoints.isEmpty() && server == _operatorServer ? ostrelBridges(server) : directory);
    setLoaded(true);
    // The pause doubles with each failure: 30 s, then 1, 2, 4, 8 and 16 min, then 30 min from
    // there on, as 32 would exceed the limit.
    if (!published)
        _retry.start(pauseAfterFailure,
                     [=, this] { load(std::min(2 * pauseAfterFailure, kLongestRetryPause)); });
}

}  // namespace ostrel
