/*
 * Measures three heavy encryption tasks on forged data: storing a sync full of encrypted messages,
 * sending a first message to many devices, and restoring a large key backup. Each task builds its
 * own device and input first, and starts its clock or stall meter only afterwards. The first is
 * judged by processor time against bare libolm, the other two by how long they hold the UI thread.
 * Each checks that the whole job was done before it reports, so incomplete work cannot pass as
 * fast work.
 */
#include <ctime>

#include <QCoreApplication>

#include "matrix/crypto/crypto_session.h"
#include "matrix/crypto/vault/vault.h"
#include "matrix/store/store.h"
#include "matrix/sync/sync_loop.h"
#include "matrix/sync/sync_writer.h"
#include "support/await.h"
#include "support/crypto_device.h"
#include "support/forged_device.h"
#include "support/report.h"

namespace ostrel::bench {
namespace {

using namespace matrix;
using namespace test;

constexpr int kSessions = 100;
constexpr int kMessagesPerSession = 100;
constexpr int kMembers = 10;
constexpr int kDevicesPerMember = 50;
constexpr int kBackupRooms = 200;
constexpr int kKeysPerRoom = 50;
constexpr double kLongestStallMs = 50;

// The exception is not caught in main, so a failed check ends the run instead of letting a figure
// through.
void require(bool condition, const char* what) {
    if (!condition) throw std::runtime_error(what);
}

/// The processor time that the store's worker has used so far.
double workerMilliseconds(Client& client) {
    // This clock counts the calling thread alone, so it has to be read inside a transaction, on
    // the worker itself. Only the difference between two readings means anything.
    return await(client.store().transact([](Database&) {
        timespec used{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
        return double(used.tv_sec) * 1e3 + double(used.tv_nsec) / 1e6;
    }));
}

void decryptAndStore(Report& report) {
    CryptoDevice alice(RawUser::create());
    const QString room = alice.user.createEncryptedRoom();
    alice.room(room);
    // With the live sync stopped, the worker's time is not mixed with syncs from the server.
    await(alice.client().sync().abort());

    const UserId sender("@bob:localhost");
    Json events = Json::array();
    double bareMs = 0;
    for (int session = 0; session < kSessions; ++session) {
        ForgedRoomKey key(room);
        const QString sessionKey = key.roomKey()["session_key"].toString();
        // The key goes into the vault before any of its messages is stored; otherwise storeSync
        // would have nothing to decrypt them with. Its sender is the one that the events name.
        await(alice.crypto().session().keyring.run([&](Vault& vault) {
            vault.inbound.add({RoomId(room), key.id()}, sessionKey, {sender, "curve", "ed"});
        }));
        QByteArrayList ciphertexts;
        for (int message = 0; message < kMessagesPerSession; ++message) {
            const Json content =
                key.encryptText("A message of about the length that people write in a chat.");
            ciphertexts.append(content["ciphertext"].toString().toLatin1());
            // The number of events so far serves as the offset in time: message 3 of session 2,
            // counted from 0, is event 203 and comes 203 ms after the first.
            events.append(Json::object({{"type", "m.room.encrypted"},
                                        {"event_id", uniqueName("$event")},
                                        {"sender", sender},
                                        {"origin_server_ts", 1'700'000'000'000 + events.view().size()},
                                        {"content", content}}));
        }
        // The reference decrypts the same ciphertexts with the same session key. Making the
        // session stays outside the measurement, so the bare figure holds decryption only.
        auto bare = olm::InboundGroupSession::fromSessionKey(sessionKey);
        bareMs += threadMillisecondsOf([&] {
            for (const QByteArray& ciphertext : ciphertexts) bare.decrypt(ciphertext);
        });
    }

    const QByteArray response = Json::object({{"next_batch", "later"}})
                                    .setAt({"rooms", "join", room, "timeline", "events"}, events)
                                    .serialize();
    // Both readings and storeSync run on the store's worker, so their difference is the cost of
    // decrypting and storing together.
    const double before = workerMilliseconds(alice.client());
    const SyncUpdate update = await(alice.client().store().transact([&](StoreContext& context) {
        return storeSync(context, response, "earlier", QDateTime::currentDateTime());
    }));
    const double storedMs = workerMilliseconds(alice.client()) - before;
    const auto isDecrypted = [](const EventPtr& event) { return event->encryption.has_value(); };
    require(
        std::ranges::count_if(update.rooms.first().timeline, isDecrypted) == kSessions * kMessagesPerSession,
        "not all messages were decrypted");
    report.atMostTimes("Decrypt and store 10,000 messages, against libolm alone", storedMs, 2, bareMs, "ms");
}

void firstMessageToManyDevices(Report& report) {
    CryptoDevice alice(RawUser::create());
    const QString room = alice.user.createEncryptedRoom();
    // Alice's own entry is empty, so the scripted answer names no further devices of hers.
    Json deviceKeys = Json().setAt({"device_keys", alice.user.id}, Json::object());
    Json oneTimeKeys;
    for (int member = 0; member < kMembers; ++member) {
        RawUser user = RawUser::create();
        alice.user.invite(room, user.id);
        for (int number = 0; number < kDevicesPerMember; ++number) {
            // A new device ID before each ForgedDevice makes 50 distinct devices under one member.
            // One one-time key each is enough, as a single message opens one Olm session per
            // device.
            user.deviceId = uniqueName("DEVICE");
            ForgedDevice device(user);
            deviceKeys.setAt({"device_keys", user.id, user.deviceId}, device.deviceKeys());
            oneTimeKeys.setAt({"one_time_keys", user.id, user.deviceId}, device.oneTimeKeys(1));
        }
    }
    // The answers must be in place before sendText, which sets off these requests. Uploads to
    // devices get an empty object as their answer.
    alice.proxy.on("POST", "/keys/query", script::json(deviceKeys));
    alice.proxy.on("POST", "/keys/claim", script::json(oneTimeKeys));
    alice.proxy.on("PUT", "/sendToDevice/", script::json(Json::object()));

    const StallMeter meter;
    alice.sendText(room, "Hello, everybody");
    const double stallMs = meter.longestMs();

    // Requests may carry several devices each, so the encrypted payloads are counted, not the
    // requests: 10 × 50 = 500 in total.
    qsizetype served = 0;
    for (const ServedRequest& request : alice.proxy.requests("PUT", "/sendToDevice/m.room.encrypted"))
        served += request.body.count("ciphertext");
    require(served == kMembers * kDevicesPerMember, "not all devices were sent the key");
    report.atMost("First message to 500 devices: longest hold of the UI thread", stallMs, kLongestStallMs,
                  "ms");
}

void restoreManyKeys(Report& report) {
    CryptoDevice alice(RawUser::create());
    const QString recoveryKey = alice.bootstrap();
    // The backup exists only after bootstrap. Every forged key is encrypted to its public key, so
    // that the recovery key can open them all.
    const QString publicKey = await(alice.crypto().session().backup.fetchInfo())->publicKey();
    Json backup;
    for (int number = 0; number < kBackupRooms; ++number) {
        const QString room = uniqueName("!room");
        for (int i = 0; i < kKeysPerRoom; ++i) {
            const ForgedRoomKey key(room);
            backup.setAt({"rooms", room, "sessions", key.id()},
                         ExportedRoomKey::fromForwarded(key.forwarded()).toBackup(publicKey));
        }
    }
    alice.proxy.on("GET", "/room_keys/keys$", script::json(backup));

    const StallMeter meter;
    // The wait gets five minutes because 200 × 50 = 10,000 keys are to be restored; the total time
    // is not judged, only the longest hold.
    const int restored = await(alice.crypto().restoreBackup(recoveryKey), 5min);
    require(restored == kBackupRooms * kKeysPerRoom, "not all keys were restored");
    report.atMost("Restore of 10,000 keys: longest hold of the UI thread", meter.longestMs(), kLongestStallMs,
                  "ms");
}

}  // namespace
}  // namespace ostrel::bench

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    ostrel::bench::Report report;
    ostrel::bench::decryptAndStore(report);
    ostrel::bench::firstMessageToManyDevices(report);
    ostrel::bench::restoreManyKeys(report);
    return report.exitCode();
}
