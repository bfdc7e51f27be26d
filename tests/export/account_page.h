#pragma once

#include "window/signed_in_app.h"

namespace ostrel::test {

/// Goes to the account page and waits until it has its status. The note that stands above the lower tiles
/// while the status loads then goes, and a click as it went would meet the tile that moved under the pointer.
inline void openAccountPage(SignedInApp& app) {
    app.go("/settings/account");
    app->waitFor("Matrix ID");
    app->waitUntilGone(
        "This homeserver did not return a presence status. Some servers disable presence entirely, in which "
        "case the status is ignored.");
}

}  // namespace ostrel::test
