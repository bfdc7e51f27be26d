#include "matrix/crypto/key_publisher.h"

#include "matrix/api/api.h"
#include "matrix/crypto/formats/names.h"
#include "matrix/crypto/keyring.h"
#include "matrix/crypto/vault/vault.h"

namespace ostrel::matrix {

KeyPublisher::KeyPublisher(Api& api, Keyring& keyring, Clock& clock)
    : _api(api),
      _keyring(keyring),
      _clock(clock),
      _upkeep(clock, "Publishing device keys", [this] { return topUp(); }) {}

void KeyPublisher::restock(const std::optional<OwnAccount::Stock>& stock) {
    _stock = stock.value_or(_stock);
    _upkeep.request();
}

Task<> KeyPublisher::publish() {
    if (!co_await _keyring.run([](Vault& vault) { return vault.account.isPublished(); })) co_await topUp();
}

Task<> KeyPublisher::topUp() {
    const auto turn = co_await _publishing.lock();
    const qint64 now = _clock.now().toMSecsSinceEpoch();
    OwnAccount::Stock stock = _stock;
    if (!co_await _keyring.run([stock, now](Vault& vault) { return vault.account.needsUpload(stock, now); }))
        co_return;

    // A sync's count may predate the last upload, and each key too many pushes out one that is still on
    // offer.
    stock.oneTimeKeys = co_await upload(Json::object());
    const OwnAccount::Upload keys =
        co_await _keyring.run([stock, now](Vault& vault) { return vault.account.prepareUpload(stock, now); });
    _stock = {.oneTimeKeys = co_await upload(keys.sessionKeys)};
    // The server lists a device as soon as it holds the device's keys, and stores the keys that open a
    // session only after them. A sender that looked in between found nothing to claim, and gave this device
    // no room key; so those go up first.
    const bool announces = !keys.deviceKeys.view().isNull();
    if (announces) co_await upload(Json::object({{"device_keys", keys.deviceKeys}}));
    co_await _keyring.run([announces](Vault& vault) {
        vault.account.markUploaded();
        if (announces) vault.devices.markChanged(vault.account.keys().user);
    });
}

Task<int> KeyPublisher::upload(Json keys) {
    const Json answer = co_await _api.post(Path("v3/keys/upload"), keys);
    co_return int(answer["one_time_key_counts"][QString(algorithm::kOneTimeKey)].toInt());
}

}  // namespace ostrel::matrix
