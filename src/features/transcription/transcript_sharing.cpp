/*
 * Shares finished transcripts among the devices of one account. For an unencrypted room they go
 * into the room's account data, a map from event id to text and time that is trimmed to a size
 * limit. For an encrypted room they go as encrypted to-device messages to the user's other
 * devices. On the receiving side `TranscriptSharing` listens to each client's sync, lets
 * `receivedTranscript` check the message, then stores the text and shows it if that account is
 * active.
 */
#include "features/transcription/transcript_sharing.h"

#include <algorithm>

#include "core/matrix/accounts.h"
#include "features/transcription/transcript_store.h"
#include "features/transcription/transcription_controller.h"
#include "features/transcription/transcription_prefs.h"
#include "matrix/client.h"
#include "matrix/crypto/crypto.h"
#include "matrix/crypto/key_directory.h"
#include "matrix/event.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"
#include "matrix/rooms/rooms.h"
#include "matrix/sync/sync_loop.h"

namespace ostrel {

namespace {

constexpr char kTranscripts[] = "transcripts";

Json contentWith(Json transcripts) {
    return Json::object({{kTranscripts, std::move(transcripts)}});
}

// An entry without a readable time counts as 0, so it is the first to be dropped and loses to any
// entry with a later time.
qint64 timeOf(JsonView entry) {
    return entry.isObject() ? entry["ts"].asInt().value_or(0) : 0;
}

}  // namespace

Json sharedTranscriptsOf(const matrix::Room& room) {
    // Expects the wrapper that `contentWith` writes; anything else reads as an empty map, so
    // callers need no check for absent data.
    const JsonView transcripts = room.accountData(QString(kSharedTranscriptsType))[kTranscripts];
    return transcripts.isObject() ? Json(transcripts) : Json::object();
}

std::optional<QString> sharedTranscriptText(JsonView shared, const QString& eventId) {
    const JsonView entry = shared[eventId];
    if (!entry.isObject()) return std::nullopt;
    const auto text = entry["text"].asString();
    // Blank text counts as absent, but other text is returned with its surrounding spaces.
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    return text;
}

Json withSharedTranscript(JsonView shared, const QString& eventId, const QString& text,
                          const QDateTime& time) {
    Json result = shared.isObject() ? Json(shared) : Json::object();
    // Sharing an event again replaces its text and its time, so the entry counts as new when old
    // ones are dropped.
    result.remove(eventId);
    result.set(eventId, Json::object({{"text", text}, {"ts", time.toMSecsSinceEpoch()}}));
    // Keeps its own times and ids, because the loop below removes entries from `result`.
    std::vector<std::pair<qint64, QString>> byAge;
    for (const auto& [id, entry] : result.view().members()) byAge.emplace_back(timeOf(entry), id);
    // Stable, so that entries of the same time go in the order in which they stand.
    std::ranges::stable_sort(byAge, {}, &std::pair<qint64, QString>::first);
    // The encoding is measured once; each dropped entry takes its own bytes and a separator with it.
    qsizetype size = contentWith(result).serialize().size();
    for (const auto& [ts, id] : byAge) {
        // The last entry stays even if it alone exceeds the limit.
        if (result.view().size() <= 1 || size <= kMaxSharedTranscriptsBytes) break;
        // The two bytes are the braces of the wrapping object. In `{"a":1,"b":2}`, 13 bytes,
        // dropping "a" takes 7 - 2 = 5 bytes and one comma, which leaves the 7 of `{"b":2}`.
        const qsizetype entryBytes = Json::object({{id, Json(result[id])}}).serialize().size() - 2;
        result.remove(id);
        size -= entryBytes + (result.view().size() > 0 ? 1 : 0);
    }
    return result;
}

// `written` is what an earlier call for the same room returned. The result is the new map for an
// unencrypted room and an empty `Json` in all other cases, which the next call accepts as nothing
// known.
Task<Json> shareTranscript(matrix::Client& client, QString eventId, QString roomId, QString text,
                           Json written) {
    matrix::Room* room = client.room(matrix::RoomId(roomId));
    // Longer texts are not shared at all rather than cut short.
    if (!room || client.userId().isEmpty() || text.size() > kMaxSharedTranscriptLength) co_return Json();
    if (!room->isEncrypted()) {
        // Two transcripts shared in a row must not overwrite each other before the sync has brought the
        // first.
        Json known = sharedTranscriptsOf(*room);
        if (written.view().isObject()) {
            // The later time wins for each event. If the room has A at 100 and `written` has A at
            // 120 and B at 110, both are taken over; an A at 90 would be ignored.
            for (const auto& [id, entry] : written.view().members())
                if (timeOf(entry) > timeOf(known[id])) known.set(id, Json(entry));
        }
        const Json shared = withSharedTranscript(known, eventId, text, client.clock().now());
        co_await room->actions().setAccountData(QString(kSharedTranscriptsType), contentWith(shared));
        co_return shared;
    }
    // Account data is not end-to-end encrypted, so text from an encrypted room must not take the
    // path above.
    matrix::Crypto* crypto = matrix::Crypto::of(client);
    if (!crypto) co_return Json();
    QList<matrix::DeviceKeys> devices;
    const matrix::KeyDirectory& directory = crypto->directory();
    for (const matrix::DeviceKeys& device : directory.otherOwnDevices())
        if (directory.mayEncryptTo(device)) devices.append(device);
    if (devices.isEmpty()) co_return Json();
    // `receivedTranscript` reads these three keys on the other device; a change here has to be
    // made there too.
    co_await crypto->sendToDevices(
        devices, QString(kTranscriptMessageType),
        Json::object({{"room_id", roomId}, {"event_id", eventId}, {"text", text}}));
    co_return Json();
}

Task<> clearSharedTranscripts(matrix::Client& client) {
    if (client.userId().isEmpty()) co_return;
    // The rooms are collected first because the list may change during the awaits below. A
    // `QPointer` turns null when its room is destroyed meanwhile.
    QList<QPointer<matrix::Room>> rooms;
    for (matrix::Room* room : client.rooms().all()) rooms.append(room);
    for (const QPointer<matrix::Room>& room : rooms) {
        // Rooms without transcripts are skipped, which spares a request for each of them.
        if (!room || sharedTranscriptsOf(*room).view().size() == 0) continue;
        co_await room->actions().setAccountData(QString(kSharedTranscriptsType), contentWith(Json::object()));
    }
}

std::optional<ReceivedTranscript> receivedTranscript(const matrix::Client& client,
                                                     const matrix::ToDeviceEvent& event) {
    // An unencrypted message is refused here, which also makes reading `encryption` below valid.
    if (event.type != kTranscriptMessageType || !event.encryption) return std::nullopt;
    if (client.userId().isEmpty() || event.sender != client.userId()) return std::nullopt;
    const matrix::Crypto* crypto = matrix::Crypto::of(client);
    if (!crypto) return std::nullopt;
    const matrix::KeyDirectory& directory = crypto->directory();
    // The sender's name alone does not suffice: the key that the message was encrypted with must
    // belong to a known device of this user, other than this one, to which the directory would
    // also allow sending.
    const auto device = directory.deviceWithKey(client.userId(), event.encryption->senderKey);
    if (!device || directory.isThisDevice(*device) || !directory.mayEncryptTo(*device)) return std::nullopt;
    const JsonView content = event.content;
    const auto roomId = content["room_id"].asString();
    const auto eventId = content["event_id"].asString();
    const auto text = content["text"].asString();
    if (!roomId || !eventId || !text || text->trimmed().isEmpty()) return std::nullopt;
    return ReceivedTranscript{.eventId = *eventId, .roomId = *roomId, .text = *text};
}

TranscriptSharing::TranscriptSharing(AccountsController& accounts, TranscriptStores& stores,
                                     const TranscriptionPrefsController& prefs,
                                     TranscriptionController& controller)
    : _stores(stores), _prefs(prefs), _controller(controller) {
    accounts.forEachClient(this, [this](matrix::Client& client) {
        // With `this` as the context, Qt ends the connection when either the sync loop or this
        // object is destroyed.
        connect(&client.sync(), &matrix::SyncLoop::toDeviceEvent, this,
                [this, &client](const matrix::ToDeviceEvent& event) {
                    if (auto transcript = receivedTranscript(client, event))
                        take(client, std::move(*transcript));
                });
    });
}

Detached TranscriptSharing::take(matrix::Client& client, ReceivedTranscript transcript) {
    // Looked up for each message, so switching sharing off takes effect without reconnecting.
    if (!_prefs.prefs().share) co_return;
    const auto store = _stores.of(client);
    co_await store->write(transcript.eventId, transcript.text);
    // Compared after the write, since the active account may have changed during it. The text of
    // an inactive account is only stored.
    if (_stores.active() == store) _controller.adopt(transcript.eventId, transcript.text);
}

const Provider<TranscriptSharing> transcriptSharingProvider([](ProviderScope& scope) {
    return std::make_unique<TranscriptSharing>(
        scope.get(accountsProvider), scope.get(transcriptStoresProvider),
        scope.get(transcriptionPrefsProvider), scope.get(transcriptionControllerProvider));
});

}  // namespace ostrel
