/*
 * Listens for verification requests on the active client and shows them in a sheet, one at a time.
 */
#include "features/settings/security/verification/verification_listener.h"

#include "core/matrix/active_client.h"
#include "core/overlays/overlays.h"
#include "features/settings/security/verification/verification_sheet_controller.h"
#include "matrix/crypto/crypto.h"

namespace ostrel {

VerificationListener::VerificationListener(ActiveClient& active, Overlays& overlays) : _overlays(overlays) {
    active.follow(this, [this](matrix::Client& client, QObject* context) {
        // Not `Crypto::of`: the client may be signed in only later.
        const auto* crypto = qobject_cast<matrix::Crypto*>(client.encryption());
        if (!crypto) return;
        // Bound to the `context` that `follow` hands over, so the connection ends when that object
        // is destroyed.
        connect(crypto, &matrix::Crypto::verificationRequested, context,
                [this](const std::shared_ptr<matrix::Verification>& request) { show(request); });
    });
}

Detached VerificationListener::show(std::shared_ptr<matrix::Verification> verification) {
    if (std::exchange(_isShowing, true)) co_return;
    // Resets the flag however the coroutine ends; if it stayed set, no later request would be
    // shown.
    const Finally closed(this, [this] { _isShowing = false; });
    co_await showVerificationSheet(_overlays, verification, VerificationOrigin::incoming);
}

}  // namespace ostrel
