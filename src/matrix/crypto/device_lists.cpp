/*
 * Brings the stored devices of users up to date by querying the homeserver in batches. The vault
 * names the users to ask for and takes in the answers, in jobs run on the keyring, while the
 * request itself is made between those jobs. A lock lets one download run at a time, and refresh
 * leaves users without an answer alone for a while.
 */
#include "matrix/crypto/device_lists.h"

#include "matrix/api/api.h"
#include "matrix/crypto/keyring.h"
#include "matrix/crypto/vault/vault.h"

namespace ostrel::matrix {
namespace {

constexpr qsizetype kUsersPerQuery = 200;
constexpr Duration kFederationTimeout = 8s;
constexpr Duration kUnansweredPause = 1min;

}  // namespace

DeviceLists::DeviceLists(Api& api, Keyring& keyring, Clock& clock)
    : _api(api), _keyring(keyring), _unanswered(clock, kUnansweredPause) {}

Task<> DeviceLists::refresh(QList<UserId> users) {
    users.removeIf([this](const UserId& user) { return !user.isValid() || _unanswered.covers(user); });
    if (users.isEmpty()) co_return;
    const auto outdated =
        co_await _keyring.run([users](Vault& vault) { return vault.devices.beginQuery(users).keys(); });
    // With 450 outdated users this asks for 200, 200 and then 50.
    for (qsizetype first = 0; first < outdated.size(); first += kUsersPerQuery)
        co_await download(outdated.mid(first, kUsersPerQuery));
}

Task<> DeviceLists::refreshTracked() {
    co_await refresh(co_await _keyring.run([](Vault& vault) { return vault.devices.outdatedUsers(); }));
}

Task<> DeviceLists::reload(UserId user) {
    // The mark comes first so that the query in download includes the user. Calling download
    // directly also passes by the cooldown that refresh obeys.
    co_await _keyring.run([user](Vault& vault) { vault.devices.markChanged(user); });
    if (!co_await download({user}))
        throw BadResponseError("The homeserver did not list the devices of " + user.toString());
}

Task<bool> DeviceLists::download(QList<UserId> users) {
    const auto turn = co_await _downloading.lock();
    // The vault is asked again under the lock, as another download may have covered these users
    // while this one waited.
    const auto query =
        co_await _keyring.run([users](Vault& vault) { return vault.devices.beginQuery(users); });
    if (query.isEmpty()) co_return true;

    auto request = Json::object({{"timeout", kFederationTimeout.count()}});
    for (const UserId& user : query.keys()) request.setAt({"device_keys", user.toString()}, Json::array());
    Json answer = co_await _api.post(Path("v3/keys/query"), request);

    const auto unanswered = co_await _keyring.run([query, answer = std::move(answer)](Vault& vault) {
        return vault.devices.finishQuery(query, answer);
    });
    for (const UserId& user : unanswered) _unanswered.start(user);
    co_return unanswered.isEmpty();
}

}  // namespace ostrel::matrix
