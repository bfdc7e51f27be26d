#include <gtest/gtest.h>

#include "core/l10n/catalogue.h"
#include "window/test_app.h"

namespace ostrel::test {
namespace {

TEST(Start, ShowsAWindow) {
    TestApp app;
    app.start();
    app->waitFor("Page not found: 1");
    Strings::installed().set(StringsDe);
    app->click("Seite nicht gefunden: 1");
}

}  // namespace
}  // namespace ostrel::test
