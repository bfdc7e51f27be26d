#include <gmock/gmock.h>

#include "base/files.h"
#include "core/l10n/locale_controller.h"
#include "core/lock/app_lock.h"
#include "core/lock/lock_state.h"
#include "core/lock/pin_verifier.h"
#include "core/matrix/accounts.h"
#include "core/matrix/generated_password_store.h"
#include "core/notifications/notification_target.h"
#include "core/overlays/overlays.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/router/sidebar.h"
#include "core/theme/theme_controller.h"
#include "matrix/rooms/room.h"
#include "support/fake_clock.h"
#include "support/scripted_server.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

const QString kPin = "73915528";

TEST(PinVerifier, AcceptsOnlyItsPinAndNothingWhenMalformed) {
    const QString verifier = buildPinVerifier("1234");
    EXPECT_TRUE(verifyPin(verifier, "1234"));
    EXPECT_NE(buildPinVerifier("1234"), verifier);
    for (const QString& pin : QStringList{"123", "12345", ""}) EXPECT_FALSE(verifyPin(verifier, pin));
    for (const QString& broken : {QString(), verifier + ":", "!" + verifier, verifier.chopped(1)}) {
        EXPECT_FALSE(verifyPin(broken, "1234"));
    }
}

struct Lock : testing::Test {
    Lock() {
        app.start();
        await(app.get(appLockProvider).enable(kPin));
    }

    bool isLocked() { return app.get(lockStateProvider).isLocked(); }

    void enter(const QString& pin) {
        app->type(pin);
        app->press(Qt::Key_Return);
    }

    void expectOnlyTheLockScreen() {
        EXPECT_THAT(app->visibleNames(),
                    testing::UnorderedElementsAreArray(QStringList{
                        "Ostrel is locked", "Enter your PIN to carry on.", "—", "1", "2", "3", "4", "5", "6",
                        "7", "8", "9", "0", "Delete last digit", "Unlock", "Forgot your PIN?"}));
    }

    ScriptedServer proxy{{.upstream = sharedHomeserver()}};
    SignedInApp app{{.via = proxy.url()}};
};

TEST_F(Lock, StartsLockedEvenForANotificationAndKeepsOnlyAVerifier) {
    const QString room = app.user.createRoom(Json::object({{"name", "Secret plans"}}));
    const NotificationTarget target{app.client().name(), app.room(room).id()};
    app.quit();
    for (const QFileInfo& file : QDir(app.profile().folders.applicationSupport).entryInfoList(QDir::Files)) {
        EXPECT_FALSE(readFile(file.filePath()).contains(kPin.toUtf8())) << file.fileName().toStdString();
    }

    app.startHidden({"--notification-target", target.encode()});
    expectOnlyTheLockScreen();
    app->open();
    enter("0000");
    app->waitFor("That PIN is not right.");
    EXPECT_FALSE(app->showsPart("Secret plans"));
    enter(kPin);
    app->waitForPart("Secret plans");
    EXPECT_EQ(app.get(routerProvider).location(), roomLocation(target.room));
}

TEST_F(Lock, LetsNoInputThroughAndGivesBackWhatWasOpen) {
    app.get(routerProvider).openRoom(app.room(app.user.createRoom()).id());
    const QString location = app.get(routerProvider).location();
    auto answer =
        app.get(overlaysProvider).showTextPromptDialog({.title = "Private note", .hintText = "Note"});
    app->fill("Note", "half");
    app.get(lockStateProvider).lock();
    app.get(overlaysProvider).showInfoSnack("A private snack");

    for (const QKeyCombination key : {Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_B, Qt::ALT | Qt::Key_Left,
                                      QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::Key_Back)}) {
        app->press(key);
    }
    app->clickAt({20, 20}, Qt::BackButton);
    app->clickAt({20, 20});
    for (int tab = 0; tab < 30; ++tab) {
        app->press(Qt::Key_Tab);
        app->type("x");
        ASSERT_TRUE(app->window().activeFocusItem()->isVisible());
    }
    expectOnlyTheLockScreen();
    EXPECT_EQ(app.get(routerProvider).location(), location);
    EXPECT_FALSE(app.get(sidebarCollapsedProvider).isCollapsed());

    app->type(kPin);
    app->click("Unlock");
    app->waitFor("Private note");
    enter("way");
    EXPECT_EQ(await(std::move(answer)), "halfway");
}

TEST_F(Lock, OpensNoSearchBehindTheLockScreen) {
    app.get(lockStateProvider).lock();
    app->press(Qt::CTRL | Qt::Key_K);
    enter(kPin);
    app->waitUntilGone("Ostrel is locked");
    EXPECT_EQ(app.get(routerProvider).location(), kRoomsLocation);
}

TEST_F(Lock, LocksOnceTheWindowHasBeenAwayForTheDelay) {
    app->window().hide();
    app->open();
    EXPECT_TRUE(isLocked());

    FakeClock clock;
    app.get(appLockProvider).setDelay(LockDelay::oneMinute);
    LockStateController state(app.get(appLockProvider), app.get(appLockPinStoreProvider), clock);
    state.release();
    for (const auto& [away, locks] : {std::pair(59s, false), std::pair(60s, true)}) {
        state.onBackgrounded();
        clock.advance(away);
        clock.setNow(clock.now().addDays(-1));
        state.onForegrounded();
        EXPECT_EQ(state.isLocked(), locks);
    }
}

TEST_F(Lock, AForgottenPinSignsEveryAccountOutFirstEvenOffline) {
    const RawUser second = RawUser::create();
    app.addAccount(second);
    await(app.get(generatedPasswordStoreProvider).write(matrix::UserId(app.user.id), "generated"));
    proxy.goDown();
    LockStateController& lock = app.get(lockStateProvider);
    lock.lock();
    QObject::connect(&lock, &LockStateController::changed,
                     [&] { EXPECT_FALSE(app.get(accountsProvider).state().firstSignedIn()); });

    app->click("Forgot your PIN?");
    app->waitForPart(app.user.id + ": This account has no password of its own yet.");
    EXPECT_FALSE(app->showsPart(second.id));
    app->click("Cancel");
    app->waitUntilGone("Cancel");
    EXPECT_TRUE(isLocked());

    app->click("Forgot your PIN?");
    app->click("Sign out");
    app->waitUntilGone("Ostrel is locked");
    app.restart();
    EXPECT_FALSE(isLocked());
    EXPECT_FALSE(app.get(accountsProvider).state().firstSignedIn());
    EXPECT_EQ(await(app.get(appLockPinStoreProvider).read()), std::nullopt);
}

TEST_F(Lock, Screenshots) {
    app.get(lockStateProvider).lock();
    app->type("123");
    app->screenshot("lock-en-dark-wide");
    app.get(localeControllerProvider).setLocale(StringsDe);
    app.get(themeControllerProvider).setThemeId("daylight");
    app->resize({380, 720});
    enter("4");
    app->waitFor("Diese PIN stimmt nicht.");
    app->screenshot("lock-de-light-narrow");
    app->click("PIN vergessen?");
    app->waitFor("Abmelden");
    app->screenshot("lock-forgot-de-light-narrow");
}

}  // namespace
}  // namespace ostrel::test
