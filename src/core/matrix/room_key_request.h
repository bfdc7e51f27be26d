#pragma once

#include <exception>
#include <optional>

#include <QStringList>

#include "base/task.h"
#include "matrix/event.h"
#include "matrix/forward.h"

namespace ostrel {

/// Why the key of a message has not arrived.
enum class KeyRequestHint {
    encryptionOff,
    /// The event is no undecryptable message whose key can be asked for.
    notRequestable,
    /// The user's other sessions send no keys to this one.
    unverifiedSession,
    /// There is a backup, but this session does not hold its key.
    backupLocked,
    noOtherSession,
    /// It may still come.
    waiting,
};

struct KeyRequestFacts {
    bool encryptionOn = false;
    bool requestable = false;
    bool sessionVerified = false;
    QStringList otherSessions;
    bool backupExists = false;
    bool backupCached = false;
};

/// Never empty.
QList<KeyRequestHint> keyRequestHints(const KeyRequestFacts& facts);

struct KeyRequestResult {
    bool arrived = false;
    QList<KeyRequestHint> hints;
    /// The names of the user's sessions that could send the key.
    QStringList otherSessions;
    /// Why the request could not be made.
    std::exception_ptr error;
    std::optional<QString> decryptionError;
};

Task<bool> keyHeldFor(matrix::Client& client, matrix::EventPtr event);

/// Asks for the key of an undecryptable event, and waits eight seconds for it. Never fails.
Task<KeyRequestResult> requestRoomKey(matrix::Client& client, matrix::EventPtr event);

}  // namespace ostrel
