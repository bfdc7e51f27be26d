// GLib has a member named `signals`, which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <QFile>
#include <QScopeGuard>
#include <QUuid>

#include "base/files.h"
#include "platform/secret_vault.h"
#include "platform/standard_folders.h"

namespace ostrel {
namespace {

// Items are found by these two attributes, so renaming either one, or the schema, would leave the
// secrets stored so far unfound.
const SecretSchema kSchema = {
    .name = "dev.ostrel.ostrel",
    .flags = SECRET_SCHEMA_NONE,
    .attributes = {{"profile", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"key", SECRET_SCHEMA_ATTRIBUTE_STRING}},
};

/// Runs a libsecret call that reports through a `GError**`, and throws what it reports.
auto checked(auto call) {
    GError* error = nullptr;
    // The result alone cannot tell a failure from an empty answer: a lookup gives null for both.
    // Only `error` decides.
    const auto result = call(&error);
    if (!error) return result;
    // The message belongs to the error, so the error is freed only after the exception has copied
    // the text.
    const auto freeError = qScopeGuard([&] { g_error_free(error); });
    throw SecureStoreError("The keyring is not available: " + QString::fromUtf8(error->message));
}

/// The desktop's keyring. `profile` keeps the secrets of several data folders apart.
class KeyringVault final : public SecretVault {
public:
    explicit KeyringVault(QByteArray profile) : _profile(std::move(profile)) {}

    std::optional<QString> read(const QString& key) override {
        const auto attributes = attributesOf(key);
        gchar* secret = checked([&](GError** error) {
            return secret_password_lookupv_sync(&kSchema, attributes.get(), nullptr, error);
        });
        // Frees the secret through libsecret, which clears the memory first, on the way out by
        // return or by exception.
        const auto wipe = qScopeGuard([&] { secret_password_free(secret); });
        if (secret) return QString::fromUtf8(secret);
        // A dismissed unlock prompt also gives nothing, but locked items are still listed.
        if (isListed(*attributes)) throw SecureStoreError("The keyring is locked");
        // Nothing stored under this key is an ordinary answer, unlike a locked or unreachable
        // keyring, which throws.
        return std::nullopt;
    }

    void write(const QString& key, const QString& value) override {
        // The label is only what keyring programs show to the user; lookups go by the attributes.
        // Storing under the same profile and key replaces the earlier value.
        const QByteArray label = "Ostrel: " + key.toUtf8();
        const bool stored = checked([&](GError** error) {
            return secret_password_storev_sync(&kSchema, attributesOf(key).get(), SECRET_COLLECTION_DEFAULT,
                                               label.constData(), value.toUtf8().constData(), nullptr, error);
        });
        if (!stored) throw SecureStoreError("The keyring is locked");
    }

    void remove(const QString& key) override {
        const auto attributes = attributesOf(key);
        // The call's own result is dropped, since it is also false when there was nothing to
        // remove. What counts is whether an item is still listed afterwards, so removing an absent
        // key succeeds.
        checked([&](GError** error) {
            return secret_password_clearv_sync(&kSchema, attributes.get(), nullptr, error);
        });
        if (isListed(*attributes)) throw SecureStoreError("The keyring is locked");
    }

private:
    using Attributes = std::unique_ptr<GHashTable, decltype(&g_hash_table_unref)>;

    Attributes attributesOf(const QString& key) const {
        // The table holds its own copies of both strings, so the temporary UTF-8 key may go at the
        // end of this statement. The null ends the list of names and values.
        return {secret_attributes_build(&kSchema, "profile", _profile.constData(), "key",
                                        key.toUtf8().constData(), nullptr),
                g_hash_table_unref};
    }

    // Searches without asking to unlock or to load secrets, so locked items are found and no
    // prompt appears.
    static bool isListed(GHashTable& attributes) {
        GList* items = checked([&](GError** error) {
            return secret_password_searchv_sync(&kSchema, &attributes, SECRET_SEARCH_ALL, nullptr, error);
        });
        const bool any = items != nullptr;
        g_list_free_full(items, g_object_unref);
        return any;
    }

    QByteArray _profile;
};

bool desktopHasKeyring() {
    // Opening a session makes a missing or unresponsive secret service show up here, before a
    // folder is bound to it. The error is not asked for, as any failure means the same: no
    // keyring.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, nullptr);
    if (service) g_object_unref(service);
    return service != nullptr;
}

/// A data folder stays with its first choice: a keyring that comes or goes later must not hide its secrets.
std::unique_ptr<SecretVault> openVault(const QString& folder) {
    const QString secretsPath = folder + "/secrets.json";
    const QString profilePath = folder + "/keyring-profile";
    // The profile file marks a folder that uses the keyring, and it wins even if no keyring
    // answers now. Without it, an existing secrets.json keeps the folder on the file vault; only a
    // folder with neither file asks the desktop.
    if (!QFile::exists(profilePath)) {
        if (QFile::exists(secretsPath) || !desktopHasKeyring())
            return std::make_unique<FileVault>(secretsPath);
        // Written before the vault's first use, as secrets stored under an identifier that was
        // then lost could not be found again.
        writeFileAtomically(profilePath, QUuid::createUuid().toByteArray(QUuid::Id128));
    }
    return std::make_unique<KeyringVault>(readFile(profilePath));
}

}  // namespace

const Provider<SecureStore> secureStoreProvider([](ProviderScope& scope) {
    const QString folder = scope.get(standardFoldersProvider).applicationSupport;
    return std::make_unique<VaultSecureStore>([folder] { return openVault(ensureFolder(folder)); });
});

}  // namespace ostrel
