#pragma once

#include <QList>

#include "base/error.h"

namespace ostrel::matrix {

enum class VerificationPhase {
    waitingForAccept,  ///< For the other side's answer to a request or a start.
    incomingRequest,
    chooseMethod,
    compareEmoji,
    waitingForKeys,  ///< The match is confirmed here, but not yet on the other side.
    /// The other device could be signed, but the keys for that are in the locked secret storage.
    unlockStorage,
    verified,
    cancelled,
};

/// What the two users compare.
struct ShortAuthenticationString {
    /// Seven positions in the protocol's table of 64 emoji; none if the other side can only show numbers.
    QList<int> emoji;
    QList<int> numbers;

    bool operator==(const ShortAuthenticationString&) const = default;
};

/// The other side has broken the protocol; the message is the code to cancel with.
class VerificationError : public Error {
public:
    using Error::Error;
};

namespace cancel_code {

inline constexpr QLatin1StringView kUser{"m.user"};
inline constexpr QLatin1StringView kUnknown{"m.unknown"};
inline constexpr QLatin1StringView kTimeout{"m.timeout"};
inline constexpr QLatin1StringView kAccepted{"m.accepted"};
inline constexpr QLatin1StringView kUnknownMethod{"m.unknown_method"};
inline constexpr QLatin1StringView kUnexpectedMessage{"m.unexpected_message"};
inline constexpr QLatin1StringView kInvalidMessage{"m.invalid_message"};
inline constexpr QLatin1StringView kInvalidKey{"m.invalid_key"};
inline constexpr QLatin1StringView kKeyMismatch{"m.key_mismatch"};
inline constexpr QLatin1StringView kMismatchedCommitment{"m.mismatched_commitment"};
inline constexpr QLatin1StringView kMismatchedSas{"m.mismatched_sas"};

}  // namespace cancel_code

/// Every event of a verification has a type that starts like this.
inline constexpr QLatin1StringView kVerificationPrefix{"m.key.verification."};

}  // namespace ostrel::matrix
