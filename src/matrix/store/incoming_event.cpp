/*
 * Turns JSON from the server into events paired with their wire form, and carries encrypted events
 * through decryption. The `readEvents` variants all end in the callback overload, which cleans,
 * serializes and parses one element at a time. `tryToDecrypt` yields a result that
 * `applyDecryption` writes into the event; `toJson` and `decryptionFromJson` convert that result
 * to JSON and back.
 */
#include "matrix/store/incoming_event.h"

#include "matrix/api/response.h"
#include "matrix/errors.h"
#include "matrix/store/store.h"

namespace ostrel::matrix {

std::vector<IncomingEvent> readEvents(Json array, const RoomId& room, const UserId& ownUserId) {
    return readEventsInPlace(array, room, ownUserId, EventContent::taken);
}

std::vector<IncomingEvent> readEventsInPlace(Json& array, const RoomId& room, const UserId& ownUserId,
                                             EventContent content) {
    std::vector<IncomingEvent> events;
    // An upper bound, since elements that do not parse or have no id are skipped.
    events.reserve(array.view().size());
    readEventsInPlace(array, room, ownUserId, content,
                      [&](IncomingEvent event) { events.push_back(std::move(event)); });
    return events;
}

void readEventsInPlace(Json& array, const RoomId& room, const UserId& ownUserId, EventContent content,
                       const std::function<void(IncomingEvent)>& receive) {
    forEachElement(array, [&](Json& json) {
        // This comes before serializing, so that another sender's transaction id is missing from
        // the wire form as well as from the event.
        if (json["unsigned"]["transaction_id"].exists() &&
            json["sender"].toString() != ownUserId.toString()) {
            json.set("unsigned", take(json, "unsigned").remove("transaction_id"));
        }
        // Must precede the parsing, because `takenFrom` moves content out of `json` and the wire
        // form would lack it.
        QByteArray wire = json.serialize();
        std::optional<Event> event =
            content == EventContent::copied ? Event::copiedFrom(json, room) : Event::takenFrom(json, room);
        if (event && !event->id.isEmpty()) receive(IncomingEvent{std::move(*event), std::move(wire)});
    });
}

std::optional<DecryptionResult> tryToDecrypt(StoreContext& context, const Event& event) {
    if (event.type != event_type::kEncrypted || event.isState() || event.isRedacted()) return std::nullopt;
    if (!context.decryptor)
        return DecryptionFailure{QStringLiteral("This session has no end-to-end encryption.")};
    try {
        return context.decryptor->decrypt(context, event);
    } catch (const StoreError&) {
        // A store failure says nothing about the event, so it goes to the caller instead of
        // becoming a `DecryptionFailure`.
        throw;
    } catch (const std::exception& error) {
        return DecryptionFailure{QString::fromUtf8(error.what())};
    }
}

void applyDecryption(Event& event, DecryptionResult result) {
    // The ciphertext is kept first, because a success replaces `content` below and the relation is
    // then read from this copy. After a failure the type stays encrypted, and the error fields
    // join the ciphertext in `content`.
    event.encryptedContent = event.content;
    if (const auto* failure = std::get_if<DecryptionFailure>(&result)) {
        event.content.set("msgtype", QString(message_type::kBadEncrypted))
            .set("body", failure->reason)
            .set("can_request_session", failure->canRequestKey);
        return;
    }
    auto& plaintext = std::get<Plaintext>(result);
    event.type = std::move(plaintext.type);
    // Anything but an object becomes an empty one, so that `content` is an object when the
    // relation is set.
    event.content = plaintext.content.view().isObject() ? std::move(plaintext.content) : Json::object();
    event.encryption = std::move(plaintext.info);
    // Relations travel in the clear, so that servers can aggregate them.
    if (const JsonView relation = (*event.encryptedContent)["m.relates_to"]; relation.isObject()) {
        // The outer relation overwrites one inside the plaintext.
        event.content.set("m.relates_to", relation);
    }
}

Json toJson(const DecryptionResult& result) {
    if (const auto* failure = std::get_if<DecryptionFailure>(&result)) {
        return Json::object({{"failure", failure->reason}, {"can_request", failure->canRequestKey}});
    }
    const auto& [type, content, info] = std::get<Plaintext>(result);
    // `decryptionFromJson` recognizes a success by its `type` string, so the failure form must
    // never gain one. The trust level is written as its number, so renumbering `SenderTrust`
    // changes what existing JSON means.
    Json json = Json::object({{"type", type},
                              {"device", info.senderDeviceId},
                              {"key", info.senderKey},
                              {"trust", int(info.trust)}});
    json.set("content", content);
    return json;
}

DecryptionResult decryptionFromJson(Json json) {
    if (!json["type"].isString())
        return DecryptionFailure{json["failure"].toString(), json["can_request"].toBool()};
    return Plaintext{
        .type = json["type"].toString(),
        .content = take(json, "content"),
        .info = {json["device"].toString(), json["key"].toString(), SenderTrust(json["trust"].toInt())}};
}

}  // namespace ostrel::matrix
