#pragma once

#include "base/text.h"
#include "platform/preference_store.h"
#include "support/fake_clock.h"
#include "support/scripted_server.h"
#include "window/signed_in_app.h"

namespace ostrel::test {

/// The signed-in application behind a proxy of its own, on a clock that the test moves.
struct SettingsDevice {
    explicit SettingsDevice(RawUser user = RawUser::create(), SignedInApp::Preparation prepare = {})
        : app(std::move(user), {.via = proxy.url(), .prepare = [this, prepare](ProviderScope& scope) {
                                    scope.override(clockProvider, clock);
                                    if (prepare) prepare(scope);
                                }}) {}

    PreferenceStore& store() { return app.get(sharedPreferencesProvider); }

    ScriptedServer proxy{{.upstream = sharedHomeserver()}};
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    SignedInApp app;
};

/// The user's rule as the server has it; null if there is none.
inline Json serverRule(const RawUser& user, const QString& kind, const QString& id) {
    const auto response = user.tryRequest("GET", "v3/pushrules/global/" + kind + u'/' + percentEncoded(id));
    return response.status == 200 ? response.body : Json();
}

}  // namespace ostrel::test
