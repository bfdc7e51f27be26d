#include "features/settings/data/key_backup_status.h"

#include "core/matrix/sync_streams.h"
#include "core/utils/describe_error.h"
#include "features/settings/data/account_state_strings.h"
#include "matrix/client.h"
#include "matrix/crypto/crypto.h"

namespace ostrel {

using matrix::Crypto;

const KeyedProvider<matrix::Client*, Fetched<KeyBackupStatus>> keyBackupProvider([](ProviderScope& scope,
                                                                                    matrix::Client* client) {
    auto status =
        std::make_unique<Fetched<KeyBackupStatus>>([client] { return fetchKeyBackupStatus(*client); });
    QObject::connect(&scope.get(syncProvider), &ThrottledSync::updated, status.get(),
                     [&status = *status] { status.invalidate(); });
    return status;
});

QString KeyBackupStatus::headline(Strings strings) const {
    const AccountStateStrings texts(strings);
    if (!available) return texts.encryptionUnavailable();
    if (error) return texts.backupUnreadable();
    if (!version) return texts.backupOff();
    return keysCached ? texts.backupOn() : texts.backupNeedsKey();
}

Task<KeyBackupStatus> fetchKeyBackupStatus(matrix::Client& client) {
    Crypto* crypto = Crypto::of(client);
    if (!crypto) co_return {};

    KeyBackupStatus status{.available = true};
    try {
        if (const auto backup = co_await crypto->fetchBackup()) {
            status.version = backup->version;
            status.count = backup->keyCount;
        }
    } catch (const std::exception& error) {
        status.error = describeError(error);
    }
    status.keysCached = crypto->isBackupKeyCached();
    status.crossSigningCached = crypto->areCrossSigningKeysCached();
    co_return status;
}

}  // namespace ostrel
