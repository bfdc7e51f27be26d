#pragma once

#include "support/account_server.h"
#include "support/frame_meter.h"
#include "window/signed_in_app.h"

namespace ostrel::bench {

/// The application in its window, signed in to a `GeneratedAccount` and at rest.
struct GeneratedApp {
    explicit GeneratedApp(int rooms) : server(GeneratedAccount(rooms)), app(server.user()) {
        app.start();
        app->centreOf("All");
        frames.emplace(app->window());
    }

    AccountServer server;
    test::SignedInApp app;
    std::optional<FrameMeter> frames;
};

}  // namespace ostrel::bench
