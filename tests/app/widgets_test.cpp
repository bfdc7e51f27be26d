#include <gtest/gtest.h>

#include "core/overlays/overlays.h"
#include "core/theme/theme_controller.h"
#include "window/test_app.h"

namespace ostrel::test {
namespace {

TEST(Widgets, ScreenshotsInEveryPalette) {
    TestApp app;
    app.start();
    app->resize({1280, 900});
    Overlays& overlays = app.get(overlaysProvider);
    overlays.showFullWindow(View("Tests/Gallery")).detach();
    for (const AppPalette& palette : kPalettes) {
        app.get(themeControllerProvider).setThemeId(palette.id);
        app->waitFor("Filled");
        app->screenshot("components-" + palette.id);

        overlays
            .showOstrelSheet({{.icon = "reply", .label = "Reply", .subtitle = "In this chat"},
                              {.icon = "delete", .label = "Remove", .destructive = true}},
                             "Message")
            .detach();
        overlays
            .showTextPromptDialog(
                {.title = "Rename", .message = "Everyone sees it.", .initialValue = "Team", .maxLength = 30})
            .detach();
        overlays.showErrorSnack(std::make_exception_ptr(Error("That did not work")));
        app->waitFor("Rename");
        app->screenshot("overlays-" + palette.id);
        app->press(Qt::Key_Escape);
        app->press(Qt::Key_Escape);
        overlays.hideSnack();
        app->waitUntilGone("Reply");
    }
    app->click("More");
    app->waitFor("By name");
    app->screenshot("components-menu");
}

}  // namespace
}  // namespace ostrel::test
