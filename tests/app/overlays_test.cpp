/*
 * Opens dialogs, prompts, sheets and snacks in a running test window and checks what their tasks
 * give back. A test starts an overlay through the Overlays that SetUp() fetched, answers it by
 * mouse or keys, and then awaits the task, which finishes with that answer. The app's clock is
 * replaced by a FakeClock, so a test moves a snack's age by hand.
 */
#include "core/overlays/overlays.h"

#include <gtest/gtest.h>

#include "core/analyse/nutzer_analyse.h"
#include "support/fake_clock.h"
#include "window/test_app.h"

namespace ostrel::test {
namespace {

class OverlaysTest : public testing::Test {
protected:
    void SetUp() override {
        app.start();
        overlays = &app.get(overlaysProvider);
    }

    // Call it only while some item has the active focus. For a text field the result is what was
    // typed into it.
    QString focusedName() { return app->window().activeFocusItem()->property("text").toString(); }

    // Must stay above app: the callback given to app reads it, and members are built in this order
    // and destroyed in reverse.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    TestApp app{[this](ProviderScope& scope) { scope.override(clockProvider, clock); }};
    Overlays* overlays = nullptr;
};

TEST_F(OverlaysTest, OnlyTheConfirmButtonConfirms) {
    const std::pair<std::function<void()>, bool> cases[] = {{[&] { app->click("Delete"); }, true},
                                                            {[&] { app->click("Cancel"); }, false},
                                                            {[&] { app->press(Qt::Key_Escape); }, false},
                                                            {[&] { app->clickAt({5, 5}); }, false},
                                                            {[&] {
                                                                 // A click on the message itself must not answer the
                                                                 // dialog. The second Tab after it lands on the
                                                                 // confirming button, which Return then presses.
                                                                 app->click("Really?"),
                                                                     app->press(Qt::Key_Tab),
                                                                     app->press(Qt::Key_Tab),
                                                                     app->press(Qt::Key_Return);
                                                             },
                                                             true}};
    for (const auto& [answer, confirmed] : cases) {
        auto result =
            overlays->showConfirmDialog({.title = "Sure?", .message = "Really?", .confirmLabel = "Delete"});
        app->waitFor("Really?");
        answer();
        EXPECT_EQ(await(std::move(result)), confirmed);
        // Without this wait the next round could find the message of the dialog that is just
        // closing.
        app->waitUntilGone("Really?");
    }
}

TEST_F(OverlaysTest, ThePromptTrimsAllButPasswordsAndRefusesBlanks) {
    // The typed text goes behind the initial value: " Kim" and " Lee " make " Kim Lee ", trimmed
    // to "Kim Lee". Return submits the obscured prompt although it allows five lines, and its
    // blanks stay.
    const std::tuple<TextPromptOptions, QString, QString> cases[] = {
        {{.initialValue = " Kim"}, " Lee ", "Kim Lee"},
        {{.allowEmpty = true}, "  ", ""},
        {{.maxLength = 3}, "abcdef", "abc"},
        {{.maxLines = 5, .obscureText = true}, " pass ", " pass "}};
    for (const auto& [options, typed, answer] : cases) {
        auto result = overlays->showTextPromptDialog(options);
        app->type(typed);
        app->press(Qt::Key_Return);
        EXPECT_EQ(await(std::move(result)), answer);
    }

    // The single blank is refused but remains in the field, and Return adds a line here. The text
    // is cut to five characters, blank, a, line break, b and c, and trimmed only afterwards, which
    // leaves four.
    auto result = overlays->showTextPromptDialog({.maxLength = 5, .maxLines = 5});
    app->type(" ");
    app->click("Save");
    EXPECT_TRUE(overlays->hasOpen());
    app->type("a");
    app->press(Qt::Key_Return);
    app->type("bcdef");
    app->click("Save");
    EXPECT_EQ(await(std::move(result)), "a\nbc");
}

TEST_F(OverlaysTest, TabStaysInsideAndTheFocusComesBack) {
    overlays->showFullWindow(View(ViewName{u"Tests/Gallery"})).detach();
    app->fill("Hint", "typed");
    auto picked = overlays->showOstrelSheet({{.label = "One"}, {.label = "Two"}}, "Choose");
    QStringList visited;
    // Three steps over two rows show that the focus wraps round and does not reach the field
    // behind the sheet.
    for (int i = 0; i < 3; ++i) {
        app->press(Qt::Key_Tab);
        visited.append(focusedName());
    }
    EXPECT_EQ(visited, (QStringList{"One", "Two", "One"}));
    EXPECT_EQ(app->waitFor("One").width(), 560);

    // The focus is on "One" again, so Down moves it to "Two", whose index counted from zero is 1.
    app->press(Qt::Key_Down);
    app->press(Qt::Key_Space);
    EXPECT_EQ(await(std::move(picked)), 1);
    EXPECT_EQ(focusedName(), "typed");
}

TEST_F(OverlaysTest, ASheetClosesWhenDraggedFarEnough) {
    auto picked =
        overlays->showOstrelSheet({{.label = "One"}, {.label = "Two"}, {.label = "Three"}}, "Choose");
    // The grip lies 50 pixels above the centre of the first row. After a drag of 30 the row must
    // be back at grip plus 50, while 160 closes the sheet without a choice.
    const QPoint grip = app->centreOf("One") - QPoint(0, 50);
    app->drag(grip, grip + QPoint(0, 30));
    EXPECT_EQ(app->centreOf("One"), grip + QPoint(0, 50));
    app->drag(grip, grip + QPoint(0, 160));
    EXPECT_EQ(await(std::move(picked)), std::nullopt);
}

TEST_F(OverlaysTest, FeedbackIsShownAndLoggedOnlyWhileItsScreenExists) {
    const auto logged = [&] { return app.get(nutzerAnalyseProvider).ereignisse().size(); };
    // The checks below compare with this count, so entries logged earlier do not matter.
    const auto before = logged();
    auto screen = std::make_unique<QObject>();
    const Completer<int> succeeds, fails, failsLate;
    auto value = overlays->runWithFeedback(screen.get(), succeeds.task(), "Saved");
    auto failure = overlays->runWithFeedback(screen.get(), fails.task(), "Saved");
    auto lateFailure = overlays->runWithFeedback(screen.get(), failsLate.task());

    succeeds.complete(7);
    EXPECT_EQ(await(std::move(value)), 7);
    app->waitFor("Saved");
    // "Broken" appears at 3 s on the fake clock. At 6 s it still shows, so the earlier "Saved" has
    // not cut its time short, and at 7 s, four seconds old, it goes.
    clock->advance(3s);
    fails.fail(Error("Broken"));
    EXPECT_EQ(await(std::move(failure)), std::nullopt);
    clock->advance(3s);
    EXPECT_TRUE(overlays->isSnackShown());
    app->waitFor("Broken");
    EXPECT_EQ(logged(), before + 1);
    clock->advance(1s);
    app->waitUntilGone("Broken");

    // With its screen destroyed, the task still finishes with an empty result, but there is
    // neither a snack nor a log entry.
    screen.reset();
    failsLate.fail(Error("Too late"));
    EXPECT_EQ(await(std::move(lateFailure)), std::nullopt);
    EXPECT_FALSE(overlays->isSnackShown());
    EXPECT_EQ(logged(), before + 1);
}

}  // namespace
}  // namespace ostrel::test
