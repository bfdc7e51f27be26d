#pragma once

#include "support/frame_meter.h"
#include "support/generated_account.h"
#include "support/scripted_homeserver.h"
#include "window/signed_in_app.h"

namespace ostrel::bench {

/// The application in its window, signed in to a `GeneratedAccount` and at rest.
struct GeneratedApp {
    explicit GeneratedApp(int rooms, test::TestApp::Preparation prepare = {})
        : account(rooms), app(server.user(), {.prepare = std::move(prepare)}) {
        server.queueSync(account.firstSync());
        app.start();
        app->centreOf("All");
        frames.emplace(app->window());
    }

    GeneratedAccount account;
    test::ScriptedHomeserver server;
    test::SignedInApp app;
    std::optional<FrameMeter> frames;
};

}  // namespace ostrel::bench
