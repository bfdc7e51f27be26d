#pragma once

#include <functional>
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

/// How `readEventsInPlace` gives each event its content.
enum class EventContent {
    taken,   ///< Moved out of the array.
    copied,  ///< Copied, for events that stay in memory long after the array is gone.
};

/// The same, but what the events do not keep stays in `array`, to be freed with it.
std::vector<IncomingEvent> readEventsInPlace(Json& array, const RoomId& room, const UserId& ownUserId,
                                             EventContent content);
/// The same, handing each event to `receive` before the next is read.
void readEventsInPlace(Json& array, const RoomId& room, const UserId& ownUserId, EventContent content,
                       const std::function<void(IncomingEvent)>& receive);

/// None unless `event` is encrypted and still has a ciphertext.
std::optional<DecryptionResult> tryToDecrypt(StoreContext& context, const Event& event);

/// Turns `event` into its plaintext, or marks it as undecryptable.
void applyDecryption(Event& event, DecryptionResult result);

Json toJson(const DecryptionResult& result);
DecryptionResult decryptionFromJson(Json json);

}  // namespace ostrel::matrix
