#pragma once

#include <optional>

#include <QObject>

#include "base/provider.h"
#include "base/task.h"

namespace ostrel {

class SecureStoreError : public Error {
public:
    using Error::Error;
};

/// Small secrets, kept under the system's protection. Operations take effect in the order of their calls.
///
/// A store that is locked or damaged fails; it never answers "absent", to which a caller would reply by
/// making a new key and losing all that the old one protected.
class SecureStore : public QObject {
public:
    virtual Task<std::optional<QString>> read(QString key) = 0;
    virtual Task<> write(QString key, QString value) = 0;
    virtual Task<> remove(QString key) = 0;
};

extern const Provider<SecureStore> secureStoreProvider;

}  // namespace ostrel
