#pragma once

#include <optional>

#include "base/json.h"
#include "matrix/encryption.h"

namespace ostrel::matrix {

/// A room key in the form in which it is forwarded and backed up. It does not prove whose key it is.
struct ExportedRoomKey {
    RoomKeyId id;
    QString sessionKey;
    QString senderCurve25519;
    QString senderEd25519;
    std::uint32_t firstIndex = 0;

    /// The content of an "m.forwarded_room_key".
    static ExportedRoomKey fromForwarded(JsonView content);
    Json toForwarded() const;

    /// An entry of the key backup. None if it is damaged or was not encrypted for `privateKey`.
    static std::optional<ExportedRoomKey> fromBackup(const RoomKeyId& id, JsonView entry,
                                                     const QByteArray& privateKey);
    Json toBackup(const QString& publicKey) const;
};

}  // namespace ostrel::matrix
