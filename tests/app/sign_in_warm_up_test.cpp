#include <gmock/gmock.h>

#include "core/shell/drawing_warm_up.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

/// The corner of the window where the warm-up draws its kinds.
constexpr QRect kCorner{0, 0, 320, 240};

struct SignInWarmUp : testing::Test {
    SignInWarmUp() {
        // Shown by hand, so that no frame passes before the test watches.
        app.startHidden();
        app->window().resize(1280, 720);
        app->window().show();
    }

    DrawingWarmUp* warmUp() {
        QList<QQuickItem*> items{app->window().contentItem()};
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (auto* found = qobject_cast<DrawingWarmUp*>(items[i])) return found;
            items += items[i]->childItems();
        }
        return nullptr;
    }

    /// Whether the warm-up holds a kind: its one child item is the stage that holds the kind.
    static bool draws(const DrawingWarmUp& warming) {
        const QList<QQuickItem*> stage = warming.childItems();
        return !stage.isEmpty() && !stage.front()->childItems().isEmpty();
    }

    QImage corner() { return app->window().grabWindow().copy(kCorner); }

    SignedInApp app;
};

TEST_F(SignInWarmUp, DrawsUnseenBeneathTheSignInScreenAndGoesWithIt) {
    DrawingWarmUp* const warming = warmUp();
    ASSERT_NE(warming, nullptr);
    std::vector<QImage> whileDrawing;
    ASSERT_TRUE(eventually([&] {
        if (draws(*warming)) whileDrawing.push_back(corner());
        return warming->isDone();
    }));
    EXPECT_FALSE(draws(*warming));
    ASSERT_FALSE(whileDrawing.empty());
    const QImage atRest = corner();
    EXPECT_EQ(std::ranges::count(whileDrawing, atRest), std::ssize(whileDrawing)) << "frames that showed it";

    app->open();
    app.addAccount(app.user);
    EXPECT_EQ(warmUp(), nullptr);
}

}  // namespace
}  // namespace ostrel::test
