#include "core/ai/style_learning.h"

#include <gtest/gtest.h>

#include "core/jobs/jobs.h"
#include "core/overlays/overlays.h"
#include "features/ai/ai_strings.h"
#include "platform/preference_store.h"
#include "window/job_watch.h"
#include "window/signed_in_app.h"
#include "window/staged_room.h"

namespace ostrel::test {
namespace {

struct Learning : testing::Test {
    Learning() {
        app.start();
        room.emplace(app.client());
    }

    /// Ann asks, and the user answers, `count` times.
    void converse(int count) {
        for (int i = 0; i < count; ++i) {
            room->say(StagedRoom::kAnn, u"Are you coming to the party on day %1?"_qs.arg(i));
            room->say(room->me, u"yes! see you there lol %1"_qs.arg(i));
        }
        room->deliver();
    }

    StyleLearning& style() { return app.get(styleLearningProvider); }
    PreferenceStore& prefs() { return app.get(sharedPreferencesProvider); }
    QString profileKey() { return "ostrel.ai.styleProfile@" + app.client().name(); }

    SignedInApp app;
    std::optional<StagedRoom> room;
    const AiStrings texts;
};

TEST_F(Learning, RebuildsFromOwnMessagesAndSaysSoOnThePage) {
    converse(8);
    app.go("/settings/ai");
    app->waitFor("Not built yet");
    app->waitFor(texts.pairCount(0));
    app->click(texts.rebuildNow());
    app->waitFor(texts.rebuilt(8));
    app->waitFor("8 messages · short replies · casual · 0% with emoji");
    app->waitFor(texts.pairCount(8));
    EXPECT_EQ(style().corpus().pairs().front().r, "yes! see you there lol 7");
    EXPECT_EQ(style().corpus().pairs().front().p, "Are you coming to the party on day 7?");
    EXPECT_TRUE(prefs().contains(profileKey()));

    app.get(overlaysProvider).hideSnack();
    app->waitUntilGone(texts.rebuilt(8));
    app->click(texts.clearProfile());
    app->waitFor("Not built yet");
    EXPECT_FALSE(prefs().contains(profileKey()));
    EXPECT_TRUE(style().corpus().pairs().empty());
}

TEST_F(Learning, WithoutOwnMessagesThereIsNothingToLearn) {
    room->say(StagedRoom::kAnn, "Hello?");
    room->deliver();
    app.go("/settings/ai");
    app->click(texts.rebuildNow());
    app->waitFor(texts.nothingToLearn());
    EXPECT_EQ(style().profile().sampleCount, 0);
}

TEST_F(Learning, AStoppedRebuildSaysNothingAndStoresNothing) {
    converse(8);
    app.go("/settings/ai");
    app->waitFor("Not built yet");
    const JobWatch stops(app.get(jobsProvider), [](Job& job) { job.stop(); });
    app->click(texts.rebuildNow());
    ASSERT_TRUE(eventually([&] { return app.get(jobsProvider).running(app.client()).isEmpty(); }));
    settle();
    EXPECT_EQ(style().lastRebuild().outcome, StyleRebuild::Outcome::overtaken);
    EXPECT_FALSE(app.get(overlaysProvider).isSnackShown());
    EXPECT_FALSE(style().isRefreshing());
    EXPECT_EQ(style().profile().sampleCount, 0);
    EXPECT_FALSE(prefs().contains(profileKey()));
    EXPECT_TRUE(app->shows("Not built yet"));
}

TEST_F(Learning, AClearOvertakesARunningRebuild) {
    converse(8);
    auto rebuild = style().refresh();
    await(style().clear());
    await(std::move(rebuild));
    EXPECT_EQ(style().lastRebuild().outcome, StyleRebuild::Outcome::overtaken);
    EXPECT_EQ(style().profile().sampleCount, 0);
    EXPECT_TRUE(style().corpus().pairs().empty());
    EXPECT_FALSE(prefs().contains(profileKey()));
    EXPECT_FALSE(QFile::exists(app.profile().folders.applicationSupport + "/ostrel_reply_corpus." +
                               app.client().name() + ".json"));
}

}  // namespace
}  // namespace ostrel::test
