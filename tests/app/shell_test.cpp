/*
 * Tests the shell around the pages: navigation by mouse, keys and touch, the two panes, live
 * settings, page building, error recording and the start of the real program. Most tests run a
 * SignedInApp inside the test process and compare the router's location or the items shown. The
 * Program tests instead launch the executable on a profile of its own and look at its window from
 * outside with xdotool.
 */
#include <gmock/gmock.h>

#include <QProcess>
#include <QTest>

#include "base/async.h"
#include "base/event_loop.h"
#include "base/files.h"
#include "core/analyse/nutzer_analyse.h"
#include "core/l10n/locale_controller.h"
#include "core/overlays/overlays.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/shell/shell_layers.h"
#include "core/theme/theme.h"
#include "core/theme/theme_controller.h"
#include "core/view/view_host.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

struct Shell : testing::Test {
    Shell() { app.start(); }

    QString location() { return app.get(routerProvider).location(); }

    // Moves one finger in 20 equal steps with a frame after each, so that the window sees a
    // movement and not a jump. From x 100 to 1200 a step is 55 pixels, and the last one lands
    // exactly on the end point.
    void swipe(QPoint from, QPoint to) {
        static QPointingDevice* const screen = QTest::createTouchDevice();
        constexpr int kSteps = 20;
        QWindow* window = &app->window();
        QTest::touchEvent(window, screen).press(0, from, window);
        for (int step = 1; step <= kSteps; ++step) {
            // The temporary sequence sends its touch points when it is destroyed at the end of the
            // statement, thus before the wait for the frame.
            QTest::touchEvent(window, screen).move(0, from + (to - from) * step / kSteps, window);
            app->waitForFrame();
        }
        QTest::touchEvent(window, screen).release(0, to, window);
        settle();
    }

    SignedInApp app;
};

TEST_F(Shell, GoesBackAndForwardByMouseButtonsAndKeys) {
    app.go(settingsLocation("appearance"));
    app->clickAt({600, 30}, Qt::BackButton);
    EXPECT_EQ(location(), kSettingsLocation);
    // The settings page is the lowest one here, so a further step back stays on it.
    app->clickAt({600, 30}, Qt::BackButton);
    EXPECT_EQ(location(), kSettingsLocation);
    app->clickAt({600, 30}, Qt::ForwardButton);
    EXPECT_EQ(location(), settingsLocation("appearance"));

    auto answer = app.get(overlaysProvider).showConfirmDialog({.title = "Sure?", .confirmLabel = "Yes"});
    app->waitFor("Sure?");
    // An open dialog takes the first step back as a "no" and the page stays. The next press
    // reaches the router.
    app->press(Qt::ALT | Qt::Key_Left);
    EXPECT_FALSE(await(std::move(answer)));
    EXPECT_EQ(location(), settingsLocation("appearance"));
    app->press(Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(location(), kSettingsLocation);
    app->press(Qt::ALT | Qt::Key_Right);
    EXPECT_EQ(location(), settingsLocation("appearance"));
}

TEST_F(Shell, GoesBackAndForwardByFingerButNotByMouseDrag) {
    app.get(routerProvider).push("/nowhere");
    app->centreOf("Page not found");
    // The same path that a finger swipes below, but a mouse drag must not navigate.
    app->drag({100, 600}, {1200, 600});
    EXPECT_EQ(location(), "/nowhere");

    swipe({100, 600}, {1200, 600});
    EXPECT_EQ(location(), kRoomsLocation);
    app->waitUntilGone("Page not found");
    swipe({1200, 600}, {100, 600});
    EXPECT_EQ(location(), "/nowhere");
    app->click("Back to chats");
    EXPECT_EQ(location(), kRoomsLocation);
}

TEST_F(Shell, TheOldWhatsAppAddressLandsOnItsConnectPage) {
    app.go(settingsLocation("whatsapp"));
    EXPECT_EQ(location(), settingsLocation("bridges/whatsapp"));
}

TEST_F(Shell, ExitsOnlyAtTheSecondPressOfTheBackKey) {
    // Taken before the first press, so that an exit at that press would be noticed.
    auto exit = nextSignal(app.application(), &Application::exitRequested);
    app->press(Qt::Key_Back);
    EXPECT_FALSE(exit.isFinished());
    EXPECT_EQ(app.get(overlaysProvider).snack().text, "Zurück-Taste erneut drücken zum Beenden");
    app->press(Qt::Key_Back);
    await(std::move(exit));
}

TEST_F(Shell, KeepsListAndChatWhenThePanesChangeAt900Pixels) {
    app.user.createRoom(Json::object({{"name", "Elsewhere"}}));
    const QString room = app.user.createRoom(Json::object({{"name", "Here"}}));
    app.user.sendText(room, "Still the same row");
    app.user.sendText(room, "Newest");
    app.openRoom(room);
    app->resize({900, 700});
    // A QPointer turns null when its item is destroyed. The comparison at the end therefore holds
    // only if the row survived both changes of layout.
    const QPointer<QQuickItem> message = &app->waitFor("Still the same row");
    app->waitForPart("Elsewhere");

    app->resize({899, 700});
    EXPECT_FALSE(app->showsPart("Elsewhere"));
    EXPECT_TRUE(app->shows("Back"));
    app->resize({900, 700});
    app->waitForPart("Elsewhere");
    EXPECT_FALSE(app->shows("Back"));
    EXPECT_EQ(app->find("Still the same row"), message);
}

TEST_F(Shell, ShortcutsCollapseTheListAndOpenTheSearchOnce) {
    app->press(Qt::CTRL | Qt::Key_B);
    // The button to show the list is there after a restart, so the collapsed state has been
    // stored.
    app.restart();
    app->click("Show chat list (Ctrl+B)");
    app->waitUntilGone("Show chat list (Ctrl+B)");

    app->press(Qt::CTRL | Qt::Key_K);
    // One step back leads to the list below, which shows that the second press did not stack
    // another search. The people search also counts as an open search.
    app->press(Qt::CTRL | Qt::Key_K);
    EXPECT_EQ(location(), kSearchLocation);
    app->press(Qt::ALT | Qt::Key_Left);
    EXPECT_EQ(location(), kRoomsLocation);

    app.get(routerProvider).push(kPeopleSearchLocation);
    app->press(Qt::CTRL | Qt::Key_K);
    EXPECT_EQ(location(), kPeopleSearchLocation);
}

TEST_F(Shell, ChangesLanguagePaletteAndFontScaleWithoutARestart) {
    const int size = app->waitFor("Select a chat").property("font").value<QFont>().pixelSize();
    app.get(localeControllerProvider).setLocale(StringsDe);
    app.get(themeControllerProvider).setFontScale(1.35);
    app.get(themeControllerProvider).setThemeId("daylight");

    EXPECT_GT(app->waitFor("Einen Chat auswählen").property("font").value<QFont>().pixelSize(), size);
    const QColor background = app.get(themeControllerProvider).shownPalette().background;
    // The new palette reaches the screen with a later frame, so the pixel is polled. Comparing
    // rgb() leaves the alpha value out.
    EXPECT_TRUE(eventually(
        [&] { return app->window().grabWindow().pixelColor(1200, 700).rgb() == background.rgb(); }));
}

/// Throws out of its event handler, as no handler should.
struct ThrowingReceiver : QObject {
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) throw Error("Escaped an event handler");
        return QObject::event(event);
    }
};

/// The pages that are being built a few milliseconds a frame.
int pagesBeingBuilt(const QQuickWindow& window) {
    int building = 0;
    QList<QQuickItem*> items{window.contentItem()};
    // Walks the item tree breadth first. The list grows during the loop, so it goes by index:
    // appending may invalidate iterators.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (const auto* host = qobject_cast<ViewHost*>(items[i]); host && host->isBuilding()) ++building;
        items += items[i]->childItems();
    }
    return building;
}

// Lies outside the test because a message handler is a plain function pointer, and the lambda
// given for it can capture nothing.
QStringList messages;

TEST(PageStack, BuildsAnotherSessionsPageWhileTheOldStaysAndSurvivesAClosedWindowMeanwhile) {
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { messages.append(message); });
    {
        // The optional lets the test destroy the app and its window at a chosen moment, while a
        // page is still being built.
        std::optional<SignedInApp> app(std::in_place);
        app->start();
        Router& router = app->get(routerProvider);
        // As when another account becomes the active one.
        router.rebuild();
        EXPECT_EQ(pagesBeingBuilt((*app)->window()), 1);
        EXPECT_TRUE(eventually([&] { return pagesBeingBuilt((*app)->window()) == 0; }));
        (*app)->waitFor("No chats yet");

        // Elsewhere the page comes at once.
        router.go(settingsLocation("appearance"));
        EXPECT_EQ(pagesBeingBuilt((*app)->window()), 0);

        router.rebuild();
        // Must hold before the reset, or the window would close with no page under construction
        // and the test would prove nothing.
        ASSERT_EQ(pagesBeingBuilt((*app)->window()), 1);
        app.reset();
    }
    // Lets work left over from the closed window run while its messages are still collected.
    settle();
    qInstallMessageHandler(previous);
    EXPECT_THAT(messages.filter("being created"), testing::IsEmpty());
}

TEST(ErrorGuard, RecordsWhatNothingCaughtAndTheProgramGoesOn) {
    // Takes off the present handler for this test. It is put back only after the app is gone.
    const UncaughtHandler failTheTest = setUncaughtHandler({});
    {
        SignedInApp app;
        app.start();
        // Three sources of errors follow: a posted call, an event handler and a view that does not
        // exist. The wait for the error text keeps the event loop running, and receiver must live
        // until its event has arrived.
        post([] { throw Error("Nobody caught this"); });
        ThrowingReceiver receiver;
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        app.get(overlaysProvider).showDialog(View(ViewName{u"App/Missing"})).detach();
        app->waitFor("Something went wrong here");
        app->press(Qt::Key_Escape);
        // The log is read after a restart, so the entries must have outlived the first run.
        app.restart();

        const NutzerAnalyse& log = app.get(nutzerAnalyseProvider);
        EXPECT_EQ(log.fehlerZahl(), 3);
        // Matches an entry by its text and by the "quelle" in its details, which tells a posted
        // call from an event handler.
        const auto recorded = [](const char* text, const char* source) {
            return testing::AllOf(
                testing::Field(&AnalyseEreignis::bezeichnung, QString::fromUtf8(text)),
                testing::Field(
                    &AnalyseEreignis::details,
                    testing::ResultOf([](const Json& details) { return details["quelle"].toString(); },
                                      QString::fromUtf8(source))));
        };
        EXPECT_THAT(log.ereignisse(), testing::Contains(recorded("Nobody caught this", "zone")));
        EXPECT_THAT(log.ereignisse(), testing::Contains(recorded("Escaped an event handler", "plattform")));
    }
    setUncaughtHandler(failTheTest);
}

/// The real program, on a profile of its own.
struct Program : testing::Test {
    void start(QProcess& process, const QStringList& arguments = {}) {
        // Keeps the rest of the environment, such as the display, and moves only the data and
        // cache folders into the test's profile.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", profile.root.filePath("data"));
        environment.insert("XDG_CACHE_HOME", profile.folders.cache);
        process.setProcessEnvironment(environment);
        process.start(OSTREL_PROGRAM, arguments);
    }

    static bool showsWindowOf(const QProcess& process) {
        return eventually([&] {
            return xdotool({"search", "--onlyvisible", "--pid", QString::number(process.processId())});
        });
    }

    // Exit code 0 means that xdotool found or did what was asked. A tool that cannot be started
    // gives a negative code and so counts as a failure.
    static bool xdotool(const QStringList& arguments) { return QProcess::execute("xdotool", arguments) == 0; }

    TestProfile profile;
};

TEST_F(Program, ShowsAWindowAndLeavesASecondStartNothingToDo) {
    QProcess first;
    start(first);
    ASSERT_TRUE(showsWindowOf(first));

    QProcess second;
    start(second, {"--hidden"});
    ASSERT_TRUE(second.waitForFinished(60'000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    // Reaps the process before its QProcess and the profile folder go away.
    first.waitForFinished();
}

TEST_F(Program, ThatCannotStartSaysSoAndExitsWithAFailure) {
    // A folder under the name of the preferences file keeps the program from opening that file.
    ensureFolder(profile.folders.applicationSupport + "/preferences.json");
    QProcess process;
    start(process);
    ASSERT_TRUE(showsWindowOf(process));
    ASSERT_TRUE(xdotool({"search", "--onlyvisible", "--name", "Ostrel", "windowfocus", "--sync"}));
    // A key sent too early may be lost, so Return is sent again until the program ends, with up to
    // half a second of waiting after each press.
    ASSERT_TRUE(eventually([&] { return xdotool({"key", "Return"}) && process.waitForFinished(500); }));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
}

TEST(ShellLayers, KeepTheirPlacesAroundThePages) {
    SignedInApp app;
    app.start();
    app->waitFor("Chats");
    const ShellLayers& layers = app.get(shellLayersProvider);
    for (const ShellPlace place : {ShellPlace::lockGate, ShellPlace::callRingWatcher, ShellPlace::callOverlay,
                                   ShellPlace::lockedRingPanel})
        EXPECT_TRUE(layers.has(place));
    // A place holds one view, and adding to a taken one is an error.
    EXPECT_THROW(app.get(shellLayersProvider).add(ShellPlace::callOverlay, View(ViewName{u"Tests/Gallery"})),
                 Error);
}

}  // namespace
}  // namespace ostrel::test
