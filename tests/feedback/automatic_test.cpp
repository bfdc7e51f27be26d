/*
 * Checks when the app reports a failure by itself and what the user is told about it. Errors are
 * fed into the analysis as if uncaught, a fake clock moves time past the throttles, and the proxy
 * counts the reports that reach the endpoint. One long test goes through the limit, a restart, a
 * run of server errors and finally the switch that turns sending off, each part building on the
 * counts before it.
 */
#include <gtest/gtest.h>

#include "core/analyse/nutzer_analyse.h"
#include "core/overlays/overlays.h"
#include "features/feedback/diagnose_senden.h"
#include "features/feedback/feedback_strings.h"
#include "feedback/report_fixture.h"
#include "support/fake_clock.h"

namespace ostrel::test {
namespace {

const FeedbackStrings kTexts(StringsEn);

class Automatic : public ReportFixture {
protected:
    // The base class is constructed before clock is, so the lambda captures this and may read the
    // member only when it runs later.
    Automatic() : ReportFixture([this](ProviderScope& scope) { scope.override(clockProvider, clock); }) {}

    /// An uncaught error from a place of its own in our code.
    void fail(const QString& where) {
        app.get(nutzerAnalyseProvider)
            .meldeFehler(Fehler("broke in " + where), "zone", {.stack = "#0 ostrel/src/" + where + ".cpp:1"});
    }
    /// Waits for the hint and dismisses it.
    void expectHint(const QString& text) {
        Overlays& overlays = app.get(overlaysProvider);
        ASSERT_TRUE(eventually([&] { return overlays.isSnackShown() && overlays.snack().text == text; }))
            << overlays.snack().text.toStdString();
        overlays.hideSnack();
    }
    // Waits for at least the number, then moves the clock on a little and asks for exactly that
    // number, so that a surplus report shows up as well.
    void expectReports(qsizetype count) {
        ASSERT_TRUE(eventually([&] { return proxy.count("POST", kEndpoint) >= count; }));
        clock->advance(10ms);
        EXPECT_EQ(proxy.count("POST", kEndpoint), count);
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime::currentDateTime());
};

TEST_F(Automatic, ReportsWithinTheThrottlesAcrossRestarts) {
    acceptReports();
    app.start();
    // Numbers do not tell places apart in a fingerprint, so names do.
    const QStringList places = {"alpha", "beta", "gamma", "delta", "epsilon"};
    for (int i = 0; i < 3; ++i) {
        fail(places[i]);
        expectReports(i + 1);
        expectHint(kTexts.somethingWentWrongSent());
        clock->advance(2min);
    }
    // Two minutes have passed again and the place is new, yet a fourth error brings neither a
    // report nor a hint.
    fail(places[3]);
    expectReports(3);
    EXPECT_FALSE(app.get(overlaysProvider).isSnackShown());

    const Json first = reports().first();
    EXPECT_EQ(first["anlass"].toString(), "automatisch");
    EXPECT_TRUE(first["screenshot"].isNull());
    EXPECT_LE(first["konsole"].size(), 40);
    EXPECT_TRUE(first["beschreibung"].toString().startsWith("Error: broke in alpha\n\n#0 "));
    EXPECT_EQ(first["fingerabdruck"].toString().size(), 16);

    // "alpha" was reported before the restart and is not sent again, so that memory outlasts the
    // process. The hint comes back, without the claim that a report was sent.
    app.restart();
    clock->advance(2min);
    fail(places[0]);
    expectHint(kTexts.somethingWentWrong());
    expectReports(3);

    NutzerAnalyse& log = app.get(nutzerAnalyseProvider);
    const QString send = app.client().homeserver().toString() +
                         "/_matrix/client/v3/rooms/%21r%3Alocalhost/send/m.room.message/";
    log.meldeHttpFehler("PUT", 502, send + "1");
    // It takes three server errors: 502, 503 and the last 502. The 404 does not count, so the
    // report names request 4.
    log.meldeHttpFehler("PUT", 503, send + "2");
    log.meldeHttpFehler("PUT", 404, send + "3");
    log.meldeHttpFehler("PUT", 502, send + "4");
    expectReports(4);
    const Json server = reports().last();
    EXPECT_EQ(server["anlass"].toString(), "serverfehler");
    EXPECT_TRUE(server["beschreibung"].toString().endsWith("/send/m.room.message/4 -> 502"));

    // "epsilon" has not failed before, so only the switch can be what holds its report back.
    app.get(diagnoseSendenProvider).setzen(false);
    clock->advance(2min);
    fail(places[4]);
    expectHint(kTexts.somethingWentWrong());
    expectReports(4);
}

}  // namespace
}  // namespace ostrel::test
