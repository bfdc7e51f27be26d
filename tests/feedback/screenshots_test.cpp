#include <gtest/gtest.h>

#include "core/analyse/nutzer_analyse.h"
#include "core/l10n/locale_controller.h"
#include "core/overlays/overlays.h"
#include "core/router/locations.h"
#include "core/theme/theme.h"
#include "core/theme/theme_controller.h"
#include "features/feedback/feedback_strings.h"
#include "features/feedback/selbsttest.h"
#include "feedback/report_fixture.h"

namespace ostrel::test {
namespace {

using FeedbackScreens = ReportFixture;

TEST_F(FeedbackScreens, Screenshots) {
    acceptReports();
    app.start();
    NutzerAnalyse& log = app.get(nutzerAnalyseProvider);
    log.meldeFehler(Fehler("Nobody caught this"), "zone");
    log.meldeBehandelt("medien", Fehler("The thumbnail could not be decoded"));
    log.meldeHttpFehler("GET", 502, app.client().homeserver().toString() + "/_matrix/client/v3/sync");
    Overlays& overlays = app.get(overlaysProvider);
    ASSERT_TRUE(eventually([&] { return overlays.isSnackShown(); }));  // the hint of the uncaught error
    overlays.hideSnack();

    for (const Strings strings : kSupportedLocales) {
        const FeedbackStrings texts(strings);
        app.get(localeControllerProvider).setLocale(strings);
        for (const bool narrow : {false, true}) {
            const QString suffix = u'-' + strings.languageCode() + (narrow ? u"-narrow"_qs : u"-wide"_qs);
            app.get(themeControllerProvider).setThemeId(narrow ? QString("daylight") : QString("navy"));
            app->resize(narrow ? QSize(380, 720) : QSize(1280, 720));
            app.go(kRoomsLocation);
            ASSERT_TRUE(eventually([&] { return app.get(themeProvider).isDark() != narrow; }));
            app->waitForFrame();

            app->screenshot("feedback-rooms" + suffix);  // once the page has come in, for the sheet's picture
            openSheet();
            app->click(texts.whatGetsSent());
            app->waitForPart(texts.sentConsole(0).section(u' ', 0, 1));
            app->screenshot("feedback-sheet" + suffix);
            overlays.closeAll();
            app->waitUntilGone(texts.sendReport());

            app.go(settingsLocation("security"));
            app->click(texts.checkReportChain());
            app->waitFor(texts.checkReportChain());
            app->click(texts.checkReportChain());
            app->waitForPart(selbsttestText({SelbsttestArt::doppelt}, strings));
            app->screenshot("feedback-diagnostics" + suffix);

            app.go(settingsLocation("about") + "/protokoll");
            app->waitFor("Nobody caught this");
            app->screenshot("feedback-log" + suffix);
        }
    }
}

}  // namespace
}  // namespace ostrel::test
