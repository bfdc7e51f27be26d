/*
 * Drives the real window through a gallery of controls and checks what a user or a screen reader
 * would meet: drawn pixels, laid out text, accessible roles, keyboard focus, cursor and tooltip.
 * Each test starts an app of its own, shows a test view over the full window, finds items by name
 * and then acts on them. Drawing and layout follow a change only later, so most results are polled
 * for rather than read at once. The last test takes screenshots in every palette.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetricsF>
#include <QTest>
#include <QtMath>

#include "core/overlays/overlays.h"
#include "core/theme/assets.h"
#include "core/theme/theme_controller.h"
#include "core/view/qml_teardown.h"
#include "support/fake_clock.h"
#include "window/test_app.h"

namespace ostrel::test {
namespace {

/// How many pixels of the item are a strong red, which none of our text colours is.
int redPixelsIn(TestApp& app, const QQuickItem& item) {
    // The whole window is grabbed and cut to the item's rectangle in the scene, so whatever lies
    // over the item is counted too.
    const QImage picture =
        app->window().grabWindow().copy(item.mapRectToScene(QRectF(QPointF(), item.size())).toRect());
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        // Red above 200 alone would also match white, so blue has to be below 90 as well. Each
        // match adds one.
        for (int x = 0; x < picture.width(); ++x)
            count += qRed(picture.pixel(x, y)) > 200 && qBlue(picture.pixel(x, y)) < 90;
    }
    return count;
}

TEST(Widgets, EmojiAreInColourInTextsAndFields) {
    TestApp app;
    app.start();
    // The task is detached instead of awaited, and `waitFor` does the waiting for the view.
    app.get(overlaysProvider).showFullWindow(View(ViewName{u"Tests/Gallery"})).detach();
    for (const QString& name : {QString("Headline"), QString("Hint"), QString("Topic")}) {
        QQuickItem& item = app->waitFor(name);
        item.setProperty("text", "❤️");
        // The heart is red only when drawn from a colour font. The plain text afterwards has to
        // bring the count back to 0, which shows that the red came from the emoji.
        EXPECT_TRUE(eventually([&] { return redPixelsIn(app, item) > 20; })) << name.toStdString();
        item.setProperty("text", "xx");
        EXPECT_TRUE(eventually([&] { return redPixelsIn(app, item) == 0; })) << name.toStdString();
    }
}

TEST(Widgets, AnElidedLineOfEmojiLaysOutWhatFillsItAtEveryWidth) {
    TestApp app;
    app.start();
    app->resize({700, 900});
    app.get(overlaysProvider).showFullWindow(View(ViewName{u"Tests/Gallery"})).detach();
    // Found by its first text, before that is replaced. The reference stays usable afterwards.
    QQuickItem& line = app->waitFor(
        "<b>Plain</b> ❤️ 1️⃣ 👩🏽‍💻 🇩🇪 © 123 and so on, far beyond the end of this "
        "line");
    // Far more than fits in either width. Each of these emoji takes two UTF-16 units, hence the
    // division by 2 below.
    const QString emoji = QString("😀").repeated(5000);
    line.setProperty("text", emoji);
    QFont font = emojiFont();
    // The width has to be measured at the size the line is drawn in, or the number that fits would
    // be wrong.
    font.setPixelSize(line.property("font").value<QFont>().pixelSize());
    const qreal emojiWidth = QFontMetricsF(font).horizontalAdvance("😀");
    // The wider window comes second, so the line also has to take up text again that it had left
    // out.
    for (const int windowWidth : {700, 1280}) {
        app->resize({windowWidth, 900});
        EXPECT_TRUE(eventually([&] {
            const qsizetype laidOut = line.property("text").toString().size() / 2;
            const qsizetype fitting = qFloor(line.width() / emojiWidth);
            // Enough to run past the end, where the ellipsis stands, and not many more.
            return laidOut > fitting && laidOut <= fitting + 3;
        })) << windowWidth;
        // Though most of the text is left out, the line still has to count as cut short.
        EXPECT_TRUE(line.property("truncated").toBool());
    }
}

TEST(Widgets, ControlsAndTextsAreAccessibleWithTheirRolesInsideTheWindow) {
    TestApp app;
    app.start();
    app.get(overlaysProvider).showFullWindow(View(ViewName{u"Tests/Gallery"})).detach();
    const struct {
        const char* name;
        QAccessible::Role role;
    } cases[] = {{"Filled", QAccessible::Button},
                 {"Headline", QAccessible::StaticText},
                 {"Check", QAccessible::CheckBox},
                 {"Slider", QAccessible::Slider}};
    for (const auto& [ascii, role] : cases) {
        const QString name = QString::fromLatin1(ascii);
        QQuickItem& item = app->waitFor(name);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&item);
        // Ends the test here, because the next lines use the pointer.
        ASSERT_TRUE(accessible) << ascii;
        EXPECT_EQ(accessible->text(QAccessible::Name), name);
        EXPECT_EQ(accessible->role(), role) << ascii;
        // Climbs to the top of the accessible tree. An item cut off from the window would end at
        // some other role than the application.
        QAccessibleInterface* outermost = accessible;
        while (outermost->parent()) outermost = outermost->parent();
        EXPECT_EQ(outermost->role(), QAccessible::Application) << ascii;
    }
    // An item of layout alone has no accessible side.
    QQuickItem& filled = app->waitFor("Filled");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(filled.parentItem()), nullptr);
}

TEST(Widgets, TabReachesEveryControlAndKeepsItInView) {
    TestApp app;
    app.start();
    // Too low for the whole gallery, so focus has to scroll the page along.
    app->resize({1280, 400});
    app.get(overlaysProvider).showFullWindow(View(ViewName{u"Tests/Gallery"})).detach();
    // Starts with all the controls and loses each one as focus gets to it. What remains at the end
    // was never reached.
    QSet<QQuickItem*> unreached;
    for (const char* name :
         {"Back", "More", "Filled", "Outlined", "Chip", "Password", "Show password", "Topic", "On", "Check",
          "Radio", "Slider", "Details", "Retry", "Appearance", "Pressable", "Write"})
        unreached.insert(&app->waitFor(QString::fromUtf8(name)));

    // Well above the 17 controls, which leaves room for other stops on the way.
    for (int i = 0; i < 50; ++i) {
        app->press(Qt::Key_Tab);
        QQuickItem* focused = app->window().activeFocusItem();
        // Only the centre has to be inside, so a control may stick out at an edge.
        EXPECT_TRUE(QRectF(0, 0, 1280, 400).contains(focused->mapToScene(focused->boundingRect().center())));
        // A name may belong to a label inside the control, so an item also counts as reached when
        // the focused item contains it.
        unreached.removeIf([&](QQuickItem* item) { return item == focused || focused->isAncestorOf(item); });
    }
    EXPECT_EQ(unreached.size(), 0);
}

TEST(Widgets, ACursorBlinksForAWhileAfterEachChangeAndThenStaysLitWithoutDrawing) {
    const auto clock = std::make_shared<FakeClock>();
    // The clock is replaced before the app starts, so that the blinking follows `advance` and not
    // real time.
    TestApp app([&](ProviderScope& scope) { scope.override(clockProvider, clock); });
    app.start();
    app.get(overlaysProvider).showFullWindow(View(ViewName{u"Tests/CursorField"})).detach();
    QQuickItem& field = app->waitFor("Blinking");
    field.forceActiveFocus();
    // Looks the rectangle up afresh on each call and gives null while there is none.
    const auto cursor = [&] {
        const QList<QQuickItem*> items = field.childItems();
        const auto found =
            std::ranges::find_if(items, [](QQuickItem* item) { return item->inherits("QQuickRectangle"); });
        return found == items.end() ? nullptr : *found;
    };
    ASSERT_TRUE(eventually([&] { return cursor() && cursor()->isVisible(); }));
    // Counts the frames drawn in a stretch of real time, in which the fake clock stands still.
    // Counting begins only after 300 ms without a frame, or after 20 tries, about 6 s.
    const auto framesIn = [&](Duration time) {
        int frames = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&app->window(), &QQuickWindow::frameSwapped, [&] { ++frames; });
        // After those of the last changes, which a busy machine may draw late.
        for (int settling = 0; settling < 20; ++settling) {
            frames = 0;
            QTest::qWait(300);
            if (frames == 0) break;
        }
        frames = 0;
        QTest::qWait(static_cast<int>(time.count()));
        QObject::disconnect(counting);
        return frames;
    };
    // The first round follows the focus, the second a typed letter, which has to start the
    // blinking again.
    for (const bool typed : {false, true}) {
        if (typed) app->type("x");
        // Off after 500 ms, on again after 1 s, and still lit 5 s later.
        clock->advance(500ms);
        EXPECT_FALSE(cursor()->isVisible()) << typed;
        clock->advance(500ms);
        EXPECT_TRUE(cursor()->isVisible()) << typed;
        clock->advance(5s);
        EXPECT_TRUE(cursor()->isVisible()) << typed;
        // The editor's own blinking, which would draw twice a second, is off too.
        EXPECT_EQ(framesIn(1200ms), 0) << typed;
    }
}

// A round button under the pointer on a page or row being let go of: its bindings stop, it leaves the window
// and lives on for a while. Its tooltip, asked for and still waiting out its delay, must not open then (the
// window driver fails on the warning that it would give).
TEST(Widgets, ATooltipStaysShutWhenItsButtonLeavesTheWindowUnderThePointer) {
    TestApp app;
    app.start();
    app.get(overlaysProvider).showFullWindow(View(ViewName{u"Tests/Gallery"})).detach();
    QQuickItem& button = app->waitFor("More");
    app->hover("More");
    // Bindings stop first, so that nothing reacts to the button losing its window.
    stopBindings(button);
    // Takes the button out of the scene without deleting it.
    button.setParentItem(nullptr);
    (void)eventually([] { return false; }, std::chrono::milliseconds(800));  // beyond the delay
}

TEST(Widgets, ScreenshotsInEveryPalette) {
    TestApp app;
    app.start();
    app->resize({1280, 900});
    Overlays& overlays = app.get(overlaysProvider);
    overlays.showFullWindow(View(ViewName{u"Tests/Gallery"})).detach();
    for (const AppPalette& palette : kPalettes) {
        // The theme changes while the gallery is open, so these pictures also show that it takes
        // on new colours.
        app.get(themeControllerProvider).setThemeId(palette.id);
        app->waitFor("Filled");
        app->screenshot("components-" + palette.id);

        // The sheet, the dialog and the snack are open together, so one picture shows all three.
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
        // One press for the dialog on top and one for the sheet beneath it. The snack is closed by
        // its own call.
        app->press(Qt::Key_Escape);
        app->press(Qt::Key_Escape);
        overlays.hideSnack();
        // Otherwise the sheet could still be in the next palette's first picture.
        app->waitUntilGone("Reply");
    }
    // The menu is pictured once, in the last palette.
    app->click("More");
    app->waitFor("By name");
    app->screenshot("components-menu");
}

}  // namespace
}  // namespace ostrel::test
