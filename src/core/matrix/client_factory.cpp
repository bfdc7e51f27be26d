/*
 * Sets up and removes what lies behind an account slot: a database, a media folder and a key in
 * the secure store, each named after the slot. Both ways to open a client share `configFor` and
 * `storeKey`; one awaits the key first, the other hands it over as a task. `discard` takes the key
 * away along with the database, while `erase` leaves it, and `storeKey` then gives it to the
 * slot's next database.
 */
#include "core/matrix/client_factory.h"

#include <QDir>

#include "base/digest.h"
#include "base/files.h"
#include "core/analyse/nutzer_analyse.h"
#include "core/matrix/account_slots.h"
#include "matrix/client.h"
#include "matrix/crypto/crypto.h"
#include "matrix/event_types.h"
#include "matrix/store/store.h"
#include "matrix/sync/sync_loop.h"
#include "platform/gui_application.h"
#include "platform/secure_store.h"
#include "platform/standard_folders.h"

namespace ostrel {
namespace {

constexpr qsizetype kStoreKeyBytes = 32;

QString storeKeyName(const QString& name) {
    return "ostrel.accounts.storeKey." + name;
}

// Runs once, in the constructor. On failure the app goes on, and `configFor` leaves
// `makeEncryption` unset for every client of this factory.
bool initCrypto() {
    try {
        matrix::Crypto::checkLibrary();
        return true;
    } catch (const std::exception& error) {
        qWarning("Ostrel: !!! end-to-end encryption unavailable (%s)", error.what());
        qWarning("Ostrel: !!! running WITHOUT end-to-end encryption");
        return false;
    }
}

/// Before there were several accounts, cached media lay directly in the support folder.
void moveOldMediaFiles(const QDir& from, const QDir& to) {
    for (const QString& file : from.entryList(QDir::Files)) {
        // The databases lie in the same folder, and the dot in `.sqlite` keeps them there: `a_b`
        // is moved, `a_b.sqlite` is not.
        if (file.contains(u'_') && !file.contains(u'.'))
            QFile::rename(from.filePath(file), to.filePath(file));
    }
}

QString prepareMediaFolder(const QDir& support, const QString& name) {
    const QDir media(support.filePath(name + "-files"));
    if (!media.exists()) {
        ensureFolder(media.path());
        // Reached only when the media folder has just been made, so the folder is not searched at
        // every start. The old files go to the first slot, as no other existed then.
        if (name == kFirstAccountName) moveOldMediaFiles(support, media);
    }
    return media.path();
}

}  // namespace

ClientFactory::ClientFactory(QString folder, SecureStore& secrets, Clock& clock,
                             FullRequestTimeoutHttpClient::FailureReporter reportHttpFailure)
    : _folder(std::move(folder)),
      _secrets(secrets),
      _clock(clock),
      _reportHttpFailure(std::move(reportHttpFailure)),
      _canEncrypt(initCrypto()) {}

Task<std::unique_ptr<matrix::Client>> ClientFactory::createOstrelClient(QString name) {
    matrix::ClientConfig config = configFor(name);
    config.storeKey = co_await storeKey(name);
    auto client = co_await matrix::Client::open(std::move(config), _clock);
    // Nobody appears online before the presence preference has been applied.
    client->sync().setPresence(matrix::PresenceState::offline);
    co_return client;
}

Task<std::unique_ptr<matrix::Client>> ClientFactory::openOstrelClientToRestore(QString name) {
    // Without a database there is nothing to read, and opening one meanwhile would make a key that is yet to
    // be made look lost.
    if (!QFile::exists(databasePath(name))) co_return co_await createOstrelClient(name);
    // The database exists at this point, so `storeKey` returns the stored key or throws; it does
    // not make a new one.
    auto client = co_await matrix::Client::openToRestore(configFor(name), storeKey(name), _clock);
    client->sync().setPresence(matrix::PresenceState::offline);
    co_return client;
}

matrix::ClientConfig ClientFactory::configFor(const QString& name) const {
    matrix::ClientConfig config;
    config.name = name;
    config.databasePath = databasePath(name);
    config.mediaFolder = prepareMediaFolder(ensureFolder(_folder), name);
    config.importantStateTypes = {matrix::event_type::kCallMember};
    for (const QLatin1StringView type : matrix::event_type::kBridgeStates)
        config.importantStateTypes.append(type);
    // The sticker picker offers the packs of rooms that have not been opened.
    config.importantStateTypes << "m.room.image_pack" << "im.ponies.room_emotes";
    if (_canEncrypt) config.makeEncryption = matrix::Crypto::create;
    config.freeLargeUpdate = freeAndRelease;
    config.releaseReadText = releasePagesOf;
    // Holds a copy of the reporter and a reference to the clock, not the factory itself. The clock
    // must therefore outlive every client.
    config.makeHttpClient = [&clock = _clock, report = _reportHttpFailure] {
        return std::make_unique<FullRequestTimeoutHttpClient>(std::make_unique<NetworkHttpClient>(clock),
                                                              report);
    };
    return config;
}

Task<> ClientFactory::discard(std::unique_ptr<matrix::Client> client) {
    // Copied before the client is destroyed, because the folder and the name are needed
    // afterwards.
    const matrix::ClientConfig config = client->config();
    matrix::Client::destroy(std::move(client));
    // `rmdir` removes an empty folder only, so a folder that holds files stays.
    QDir().rmdir(config.mediaFolder);
    // The key goes last. If the work stops before this, a leftover key is simply used again,
    // whereas a database without its key would make `storeKey` throw.
    co_await _secrets.remove(storeKeyName(config.name));
}

void ClientFactory::erase(const QString& name) {
    matrix::Store::deleteFiles(databasePath(name));
    // For the first slot, `prepareMediaFolder` may still have to make the folder and move the old
    // media in; those files are then deleted with the rest.
    QDir(prepareMediaFolder(_folder, name)).removeRecursively();
    if (QFileInfo::exists(databasePath(name))) throw FileError("Could not delete " + databasePath(name));
}

QString ClientFactory::databasePath(const QString& name) const {
    return QDir(_folder).filePath(name + ".sqlite");
}

Task<QByteArray> ClientFactory::storeKey(QString name) {
    if (const auto stored = co_await _secrets.read(storeKeyName(name)))
        co_return QByteArray::fromBase64(stored->toLatin1());

    // A new key could not read the database, and would hide the old one if that came back.
    if (QFile::exists(databasePath(name))) throw Error("The key of the account's database is missing");
    const QByteArray key = secureRandomBytes(kStoreKeyBytes);
    // Saved before it is handed out: if the write fails, no database is made with a key that the
    // next start could not find. The bytes are stored as Base64 because the store takes text.
    co_await _secrets.write(storeKeyName(name), QString::fromLatin1(key.toBase64()));
    co_return key;
}

const Provider<ClientFactory> clientFactoryProvider([](ProviderScope& scope) {
    return std::make_unique<ClientFactory>(
        scope.get(standardFoldersProvider).applicationSupport, scope.get(secureStoreProvider),
        scope.get(clockProvider),
        std::bind_front(&NutzerAnalyse::meldeHttpFehler, &scope.get(nutzerAnalyseProvider)));
});

}  // namespace ostrel
