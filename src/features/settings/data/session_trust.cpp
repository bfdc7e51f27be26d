#include "features/settings/data/session_trust.h"

#include "features/settings/data/account_state_strings.h"
#include "matrix/client.h"
#include "matrix/crypto/crypto.h"

namespace ostrel {

SessionTrust trustOf(const matrix::Client& client, const QString& deviceId) {
    const matrix::Crypto* crypto = matrix::Crypto::of(client);
    return crypto ? crypto->directory().trustOf(client.userId(), deviceId) : SessionTrust::unknown;
}

QString labelOf(SessionTrust trust, Strings strings) {
    const AccountStateStrings texts(strings);
    switch (trust) {
        case SessionTrust::unknown: return texts.trustUnknown();
        case SessionTrust::unverified: return texts.trustUnverified();
        case SessionTrust::verified: return texts.trustVerified();
        case SessionTrust::blocked: return texts.trustBlocked();
    }
    Q_UNREACHABLE();
}

}  // namespace ostrel
