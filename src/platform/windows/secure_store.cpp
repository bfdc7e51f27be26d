#include <windows.h>

#include <wincrypt.h>

#include <QScopeGuard>

#include "base/files.h"
#include "platform/secret_vault.h"
#include "platform/standard_folders.h"

namespace ostrel {
namespace {

/// Runs `CryptProtectData` or its inverse over `input`.
QByteArray transform(auto function, QByteArray input) {
    DATA_BLOB in = {static_cast<DWORD>(input.size()), reinterpret_cast<BYTE*>(input.data())};
    DATA_BLOB out = {};
    if (!function(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        const DWORD code = GetLastError();
        throw SecureStoreError("The secure store is not available: " +
                               qt_error_string(static_cast<int>(code)));
    }
    const auto release = qScopeGuard([&] {
        SecureZeroMemory(out.pbData, out.cbData);
        LocalFree(out.pbData);
    });
    return {reinterpret_cast<const char*>(out.pbData), static_cast<qsizetype>(out.cbData)};
}

/// A file that only this Windows user can decrypt.
class DpapiVault final : public FileVault {
public:
    using FileVault::FileVault;

private:
    QByteArray protect(const QByteArray& plain) const override { return transform(CryptProtectData, plain); }
    QByteArray unprotect(const QByteArray& stored) const override {
        return transform(CryptUnprotectData, stored);
    }
};

}  // namespace

const Provider<SecureStore> secureStoreProvider([](ProviderScope& scope) {
    const QString folder = scope.get(standardFoldersProvider).applicationSupport;
    return std::make_unique<VaultSecureStore>(
        [folder] { return std::make_unique<DpapiVault>(ensureFolder(folder) + "/secrets.dat"); });
});

}  // namespace ostrel
