/*
 * Has the homeserver hold events back through its ordinary send and state endpoints, with the
 * delay as an extra query parameter. Both kinds of event end in the same PUT, whose answer carries
 * the delay id that a later update names to restart, send or cancel it.
 */
#include "matrix/timeline/delayed_events.h"

#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/timeline/outbox.h"

namespace ostrel::matrix {

namespace {

Task<QString> putDelayed(Api& api, Path path, Json content, Duration delay) {
    // The delay travels as a bare count of milliseconds, so 5 s goes out as "5000".
    const Json answer =
        co_await api.put(path, content, {{"org.matrix.msc4140.delay", QString::number(delay.count())}});
    co_return requiredText(answer, "delay_id");
}

const char* nameOf(DelayedAction action) {
    switch (action) {
        case DelayedAction::restart: return "restart";
        case DelayedAction::send: return "send";
        case DelayedAction::cancel: break;
    }
    return "cancel";
}

}  // namespace

Task<bool> supportsDelayedEvents(Client& client) {
    co_return (co_await client.api().versions()).unstableFeatures.contains(u"org.matrix.msc4140");
}

Task<QString> sendDelayed(Room& room, QString type, Json content, Duration delay, QString transactionId) {
    // In an encrypted room this changes the type as well as the content, so the path below is
    // built from `wire.type`.
    WireEvent wire = co_await prepareForWire(room, std::move(type), std::move(content));
    co_return co_await putDelayed(room.client().api(),
                                  Path("v3/rooms/{}/send/{}/{}", room.id(), wire.type, transactionId),
                                  std::move(wire.content), delay);
}

Task<QString> setStateDelayed(Room& room, QString type, Json content, QString stateKey, Duration delay) {
    // State skips `prepareForWire`, so its type, key and content go out as given even in an
    // encrypted room.
    co_return co_await putDelayed(room.client().api(),
                                  Path("v3/rooms/{}/state/{}/{}", room.id(), type, stateKey),
                                  std::move(content), delay);
}

Task<> updateDelayed(Client& client, QString delayId, DelayedAction action) {
    co_await client.api().post(Path("unstable/org.matrix.msc4140/delayed_events/{}", delayId),
                               Json::object({{"action", nameOf(action)}}));
}

}  // namespace ostrel::matrix
