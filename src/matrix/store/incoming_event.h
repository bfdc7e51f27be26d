#pragma once

#include <optional>
#include <vector>

#include "matrix/encryption.h"
#include "matrix/event.h"

namespace ostrel::matrix {

struct StoreContext;

/// An event from the server on its way into the store.
struct IncomingEvent {
    Event event;
    /// Its JSON as it came, which is what is stored.
    QByteArray wire;
};

/// The well-formed events of a JSON array, each of which has an id. A transaction id is kept on own events
/// only.
std::vector<IncomingEvent> readEvents(Json array, const RoomId& room, const UserId& ownUserId);

/// None unless `event` is encrypted and still has a ciphertext.
std::optional<DecryptionResult> tryToDecrypt(StoreContext& context, const Event& event);

/// Turns `event` into its plaintext, or marks it as undecryptable.
void applyDecryption(Event& event, DecryptionResult result);

Json toJson(const DecryptionResult& result);
DecryptionResult decryptionFromJson(Json json);

}  // namespace ostrel::matrix
