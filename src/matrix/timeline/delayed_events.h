#pragma once

#include <chrono>

#include "base/json.h"
#include "base/task.h"

// Events that the server holds and sends later, even when this program is closed (MSC4140).
namespace ostrel::matrix {

class Client;
class Room;

enum class DelayedAction { cancel, restart, send };

Task<bool> supportsDelayedEvents(Client& client);

/// Hands an event to the server, encrypted if the room is, and yields its delay id.
Task<QString> sendDelayed(Room& room, QString type, Json content, std::chrono::milliseconds delay,
                          QString transactionId);

/// Hands a state event to the server, and yields its delay id.
Task<QString> setStateDelayed(Room& room, QString type, Json content, QString stateKey,
                              std::chrono::milliseconds delay);

Task<> updateDelayed(Client& client, QString delayId, DelayedAction action);

}  // namespace ostrel::matrix
