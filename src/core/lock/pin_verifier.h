#pragma once

#include <optional>

#include <QString>

#include "base/provider.h"
#include "base/task.h"

namespace ostrel {

class SecureStore;

inline constexpr qsizetype kMinPinLength = 4;
inline constexpr qsizetype kMaxPinLength = 32;

/// A fresh salt and the SHA-256 of salt and PIN, each in Base64, joined by ":".
QString buildPinVerifier(const QString& pin);

/// False for a malformed verifier.
bool verifyPin(const QString& verifier, const QString& pin);

/// Where the verifier is kept. The PIN itself is kept nowhere.
class AppLockPinStore {
public:
    explicit AppLockPinStore(SecureStore& secrets) : _secrets(secrets) {}

    Task<std::optional<QString>> read();
    Task<> write(QString verifier);
    Task<> remove();

private:
    SecureStore& _secrets;
};

extern const Provider<AppLockPinStore> appLockPinStoreProvider;

}  // namespace ostrel
