#pragma once

#include "base/provider.h"
#include "core/l10n/catalogue.h"
#include "features/settings/data/fetched.h"
#include "matrix/forward.h"

namespace ostrel {

/// How well an account's room keys are backed up, seen from this device.
struct KeyBackupStatus {
    /// The client has end-to-end encryption.
    bool available = false;
    /// Of the server's backup; absent when it has none, or could not be asked.
    std::optional<QString> version;
    std::optional<qint64> count;
    /// This device holds the backup's key.
    bool keysCached = false;
    bool crossSigningCached = false;
    /// Why the server could not be asked.
    std::optional<QString> error;

    QString headline(Strings strings) const;

    bool operator==(const KeyBackupStatus&) const = default;
};

/// Always asks the server, and never fails.
Task<KeyBackupStatus> fetchKeyBackupStatus(matrix::Client& client);

/// Asks again after every sync, so only a screen that shows the status should hold it.
extern const KeyedProvider<matrix::Client*, Fetched<KeyBackupStatus>> keyBackupProvider;

}  // namespace ostrel
