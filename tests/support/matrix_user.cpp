/*
 * Sets up a real client on a temporary store and signs it in next to a raw session of the same
 * user. The constructor opens the client through `restart`, which tests can call again later to
 * reopen the same store with the same key. The free functions read timelines and turn the
 * encrypted database into a plain one.
 */
#include "support/matrix_user.h"

#include "base/digest.h"
#include "base/files.h"
#include "matrix/api/api.h"
#include "matrix/rooms/room.h"
#include "matrix/session/auth.h"
#include "matrix/store/database.h"
#include "matrix/store/secret_box.h"
#include "matrix/store/store.h"
#include "matrix/sync/sync_loop.h"
#include "matrix/timeline/timeline.h"
#include "support/await.h"

namespace ostrel::test {

using namespace matrix;

MatrixUser::MatrixUser(RawUser user, Options options)
    : raw(std::move(user)),
      _options(std::move(options)),
      _config{.name = raw.name,
              .databasePath = _folder.filePath("account.sqlite"),
              .mediaFolder = _folder.filePath("files"),
              .storeKey = secureRandomBytes(kStoreKeySize)} {
    // Has to come before `restart`, which opens the client with this configuration.
    if (_options.configure) _options.configure(_config);
    restart();
    await(_client->auth().checkHomeserver(_options.via.isEmpty() ? raw.homeserver : _options.via));
    await(_client->auth().loginWithPassword(raw.name, raw.password));
    sync();
}

void MatrixUser::restart() {
    // The old client must be gone before another opens the same database.
    stop();
    _client = await(Client::open(_config, _options.clock ? *_options.clock : _systemClock));
    _client->sync().setBackgroundSync(_options.syncsInBackground);
    await(_client->restore());
}

void MatrixUser::sync() const {
    await(_client->sync().syncOnce());
}

Room& MatrixUser::room(const QString& id) const {
    const auto hasJoined = [&] {
        const Room* room = _client->room(RoomId(id));
        return room && room->membership() == Membership::join;
    };
    // With background sync on, the room arrives by itself and waiting is enough. With it off,
    // nothing else would fetch it, so one sync is made here.
    if (!hasJoined() && !_client->sync().isSyncingInBackground()) sync();
    if (!eventually(hasJoined)) throw std::runtime_error("The room did not arrive");
    return *_client->room(RoomId(id));
}

Json textContent(const QString& body) {
    return Json::object({{"msgtype", "m.text"}, {"body", body}});
}

QStringList bodies(const Timeline& timeline) {
    QStringList texts;
    for (const EventPtr& event : timeline.events()) {
        // The timeline has its newest event first; prepending turns c, b, a into a, b, c.
        if (event->type == event_type::kMessage) texts.prepend(event->body());
    }
    return texts;
}

QByteArray readableStore(const ClientConfig& config) {
    if (!QFile::exists(config.databasePath)) return {};
    const QTemporaryDir folder;
    const QString plain = folder.filePath("plain.sqlite");
    {
        // The inner scope closes the database before the exported file is read.
        const auto database = Database::open(config.databasePath, Store::databaseKey(config.storeKey));
        database->execute("ATTACH DATABASE ? AS plain KEY ''", plain);
        database->execute("SELECT sqlcipher_export('plain')");
        database->execute("DETACH DATABASE plain");
    }
    return readFile(plain);
}

void decryptStore(const ClientConfig& config) {
    // Read into memory first, as the next line deletes the source.
    const QByteArray plain = readableStore(config);
    Database::deleteFiles(config.databasePath);
    writeFileAtomically(config.databasePath, plain);
}

void loadAll(Timeline& timeline) {
    while (timeline.canLoadMore()) await(timeline.loadMore(100));
}

}  // namespace ostrel::test
