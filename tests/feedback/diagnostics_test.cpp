#include <gtest/gtest.h>

#include "core/analyse/nutzer_analyse.h"
#include "core/overlays/overlays.h"
#include "core/router/locations.h"
#include "features/feedback/feedback_strings.h"
#include "feedback/report_fixture.h"
#include "platform/clipboard.h"

namespace ostrel::test {
namespace {

using Diagnostics = ReportFixture;

const FeedbackStrings kTexts(StringsEn);

/// The section stands last on the security page.
void showSection(SignedInApp& app) {
    app.go(settingsLocation("security"));
    app->waitFor(kTexts.checkReportChain());
}

TEST_F(Diagnostics, TheSelfTestTellsWhatCameBack) {
    acceptReports();
    app.start();
    showSection(app);
    app->click(kTexts.checkReportChain());
    app->waitFor("Arrived (abc)");
    app->click(kTexts.checkReportChain());
    app->waitFor("Duplicate (24 h)");
    const Json report = reports().first();
    EXPECT_EQ(report["fingerabdruck"].toString(), "ostrel-selbsttest");
    EXPECT_EQ(report["beschreibung"].toString(), "Self-test of the report chain");
    EXPECT_EQ(report["konsole"].size(), 0);
    EXPECT_EQ(report["spur"].size(), 0);

    proxy.clearRules();
    proxy.on("POST", kEndpoint, script::cut());
    app->click(kTexts.checkReportChain());
    app->waitFor(kTexts.noAnswer());
}

TEST_F(Diagnostics, NothingGoesFromAnotherHomeserver) {
    settings.betreiberHost = "elsewhere.example";
    acceptReports();
    app.start();
    showSection(app);
    app->click(kTexts.checkReportChain());
    app->waitFor(kTexts.notOstrelHomeserver());
    EXPECT_EQ(proxy.count("POST", kEndpoint), 0);
    EXPECT_TRUE(app->shows(kTexts.sendDiagnosticsHint("elsewhere.example")));
}

TEST_F(Diagnostics, ABuildWithoutAnOperatorSaysThatNothingIsSent) {
    settings.betreiberHost.clear();
    app.start();
    showSection(app);
    app->waitFor(kTexts.noDiagnosticsInThisBuild());
    EXPECT_FALSE(app->showsPart("only with an account on"));
}

TEST_F(Diagnostics, TheLogViewerGroupsCountsAndCopies) {
    app.start();
    NutzerAnalyse& log = app.get(nutzerAnalyseProvider);
    for (int i = 0; i < 2; ++i) log.meldeFehler(Fehler("Nobody caught this"), "zone");
    log.meldeBehandelt("medien", Fehler("No thumbnail"));
    const QString url = app.client().homeserver().toString() + "/_matrix/client/v3/sync";
    log.meldeHttpFehler("GET", 502, url);
    log.meldeHttpFehler("GET", 503, url);
    // The hint of the uncaught error comes once its report is answered; it would take the place of the
    // copy's.
    Overlays& overlays = app.get(overlaysProvider);
    ASSERT_TRUE(eventually(
        [&] { return overlays.isSnackShown() && overlays.snack().actionLabel == kTexts.report(); }));
    overlays.hideSnack();

    app.go(settingsLocation("about") + "/protokoll");
    app->waitFor("Nobody caught this");
    app->waitForPart("Error · 2×");
    app->waitForPart("Handled · 1×");
    app->waitForPart("status: 503");
    // A failure can be selected and quoted alone, not only copied with all the others.
    EXPECT_TRUE(app->find("Nobody caught this")->property("selectByMouse").toBool());
    app->click(kTexts.copyLog());
    app->waitFor("Log copied");
    const QString copied = app.get(clipboardProvider).text();
    EXPECT_TRUE(copied.contains("   2x ")) << copied.toStdString();
    EXPECT_TRUE(copied.contains("fehler: Nobody caught this"));
    EXPECT_TRUE(copied.contains("details: {\"status\":502,\"methode\":\"GET\"}"));
    EXPECT_TRUE(copied.contains("details: {\"status\":503,\"methode\":\"GET\"}"));

    log.setAktiv(false);
    app->waitFor(kTexts.nothingRecorded());
    EXPECT_FALSE(app->find(kTexts.copyLog())->isEnabled());
}

}  // namespace
}  // namespace ostrel::test
