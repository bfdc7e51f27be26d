#include "features/settings/data/account_state.h"

#include "matrix/account/account_data.h"
#include "matrix/account/users.h"
#include "matrix/client.h"

namespace ostrel {
namespace {

using matrix::Client;
using matrix::Device;

Task<QList<Device>> fetchDevices(Client& client) {
    co_return sortDevices(co_await client.account().devices(), client.deviceId());
}

}  // namespace

QList<Device> sortDevices(QList<Device> devices, const QString& thisDevice) {
    std::ranges::stable_sort(devices, std::greater(), [&](const Device& device) {
        return std::pair(device.id == thisDevice, device.lastSeen ? device.lastSeen->toMSecsSinceEpoch() : 0);
    });
    return devices;
}

const KeyedProvider<Client*, Fetched<QList<Device>>> devicesProvider([](ProviderScope&, Client* client) {
    return std::make_unique<Fetched<QList<Device>>>([client] { return fetchDevices(*client); });
});

const KeyedProvider<Client*, Fetched<matrix::Presence>> ownPresenceProvider([](ProviderScope&,
                                                                               Client* client) {
    return std::make_unique<Fetched<matrix::Presence>>(
        [client] { return client->users().presence(client->userId()); });
});

const KeyedProvider<Client*, Fetched<matrix::ServerVersions>> homeserverVersionsProvider([](ProviderScope&,
                                                                                            Client* client) {
    return std::make_unique<Fetched<matrix::ServerVersions>>([client] { return client->api().versions(); });
});

const KeyedProvider<Client*, Observable<QList<matrix::UserId>>> ignoredUsersProvider([](ProviderScope&,
                                                                                        Client* client) {
    auto ignored = std::make_unique<Observable<QList<matrix::UserId>>>(client->users().ignored());
    QObject::connect(&client->accountData(), &matrix::AccountData::changed, ignored.get(),
                     [client, &ignored = *ignored] { ignored.set(client->users().ignored()); });
    return ignored;
});

}  // namespace ostrel
