#pragma once

#include <optional>

#include <QStringList>

#include "base/json.h"
#include "core/l10n/catalogue.h"
#include "matrix/ids.h"

namespace ostrel {

/// What a state event did, as far as that is worth a sentence.
enum class StateVerb {
    roomNameChanged,
    roomTopicChanged,
    roomAvatarChanged,
    encryptionTurnedOn,
    roomUpgraded,
    joined,
    nameAndPictureChanged,
    nameChanged,
    pictureChanged,
    invitationRejected,
    inviteWithdrawn,
    unbanned,
    left,
    removed,
    invited,
    banned,
    knocked,
    messagePinned,
    messageUnpinned,
    permissionsChanged,
};

std::optional<StateVerb> stateVerbFor(JsonView content, JsonView previous, const matrix::UserId& sender,
                                      const std::optional<QString>& stateKey, const QString& type);

/// "Ann", "Ann and Bo", "Ann, Bo and Cy", "Ann, Bo and 2 others".
QString formatNameList(const QStringList& names, Strings strings);

/// The sentence that says what the people named did: "Ann and Bo joined".
QString stateChip(const QStringList& names, std::optional<StateVerb> verb, Strings strings);

}  // namespace ostrel
