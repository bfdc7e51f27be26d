/*
 * Operates the settings pages as a user would, in the running app behind a proxy to a homeserver,
 * and compares what a page shows with what the preference store or the controllers hold and with
 * the push rules on the server. Requests take time, so tests wait for a text or a condition before
 * the next step, while local preferences can be checked right after the click. Fake ports, dialogs
 * and launchers record calls or supply answers. The last test walks through the pages in each
 * supported language and two widths and looks for clipped parts.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "base/files.h"
#include "core/l10n/common_strings.h"
#include "core/l10n/locale_controller.h"
#include "core/matrix/generated_password_store.h"
#include "core/notifications/notification_service.h"
#include "core/overlays/overlays.h"
#include "core/prefs/chat_prefs.h"
#include "core/prefs/effects_prefs.h"
#include "core/prefs/room_levels.h"
#include "core/router/router.h"
#include "core/theme/theme.h"
#include "core/theme/theme_controller.h"
#include "core/update/update_controller.h"
#include "features/settings/data/account_state.h"
#include "features/settings/home/settings_home_strings.h"
#include "features/settings/home/sign_out_controller.h"
#include "features/settings/notifications/notification_settings_strings.h"
#include "platform/preference_store.h"
#include "settings/settings_fixture.h"
#include "window/clipped_parts.h"
#include "window/fake_ports.h"

namespace ostrel::test {
namespace {

class Pages : public testing::Test, public SettingsDevice {
protected:
    // The fakes are initialised after the SettingsDevice base, so the lambda must not run until
    // this constructor has ended. It captures this and looks the members up when it runs.
    Pages()
        : SettingsDevice(RawUser::create(), [this](ProviderScope& scope) {
              scope.override(reportPortProvider, reports);
              scope.override(scheduledMessagesPortProvider, scheduled);
              scope.override(emojiPickerPortProvider, emoji);
          }) {}

    // One test calls this once per page, so start() is also reached while the app is already
    // running.
    void open(const QString& location) {
        app.start();
        app.go(location);
    }

    bool isOn(const QString& title) { return app->waitFor(title).property("value").toBool(); }

    /// Flips a switch that writes to the server, and waits until it has followed.
    void flip(const QString& title) {
        // A changed value alone is not enough: the switch must be enabled again, or the next click
        // on it would be lost.
        const bool before = isOn(title);
        app->click(title);
        ASSERT_TRUE(eventually([&] { return isOn(title) != before && app->waitFor(title).isEnabled(); }));
    }

    Json rule(const QString& kind, const QString& id) { return serverRule(app.user, kind, id); }
    bool hasSound(const QString& kind, const QString& id) {
        // Looks for the quoted word in the rule's JSON, so a sound tweak counts whatever its value
        // is.
        return rule(kind, id).serialize().contains("\"sound\"");
    }

    // Inert until a test installs them.
    const std::shared_ptr<FakeReports> reports = std::make_shared<FakeReports>();
    const std::shared_ptr<FakeScheduledMessages> scheduled = std::make_shared<FakeScheduledMessages>();
    const std::shared_ptr<FakeEmojiPicker> emoji = std::make_shared<FakeEmojiPicker>();
};

TEST_F(Pages, TheHomeOpensItsSheetsAndShowsWhatLaterFeaturesAdd) {
    app.start();
    app.go("/settings");
    app->waitFor("Switch or add account");
    // Both rows depend on a port that is not installed yet. Installing happens while the page is
    // open, so the rows have to appear without a new visit.
    EXPECT_FALSE(app->shows("Report a problem"));
    EXPECT_FALSE(app->shows("Scheduled messages"));
    reports->install();
    scheduled->install();

    app->click("Report a problem");
    EXPECT_EQ(reports->reports, 1);
    scheduled->setCount(2);
    app->waitFor("2 waiting to be sent");
    app->click("Scheduled messages");
    EXPECT_EQ(scheduled->shown, 1);

    app->click("Switch or add account");
    app->waitFor("Accounts");
    app->press(Qt::Key_Escape);
    // The sheet must be gone before the next click, which is aimed at the page beneath it.
    app->waitUntilGone("Accounts");

    app->click("Language");
    app->click("Deutsch");
    // No navigation happens in between, so the open page itself has to change its language.
    app->waitFor("Erscheinungsbild");
}

TEST_F(Pages, EverySwitchOfTheChatPreferencesSetsItsOwnKey) {
    // Titles and fields are paired by hand, so a switch wired to another switch's field fails
    // here. The starting value is read from the page, which keeps the table free of defaults.
    const std::pair<QString, QString> switches[] = {
        {"Show space labels on chats", "showSpaceLabelsOnChats"},
        {"Group DMs and rooms into sections", "groupIntoSections"},
        {"Show unread counts as dots", "showUnreadCountsAsDots"},
        {"Enter to send", "enterToSend"},
        {"Markdown formatting", "markdownFormatting"},
        {"Confirm before sending files", "confirmBeforeSendingFiles"},
        {"Send read receipts", "sendReadReceipts"},
        {"Send typing notifications", "sendTypingNotifications"},
        {"Share online status", "sharePresence"},
        {"Own messages on the right", "ownMessagesOnRight"},
        {"Show sender colours", "showSenderColours"},
        {"24-hour time", "use24HourTime"},
        {"Always show timestamps", "alwaysShowTimestamps"},
        {"Date separators", "showDateSeparators"},
        {"Show reactions", "showReactions"},
        {"Show read receipts", "showReadReceipts"},
        {"Enlarge emoji-only messages", "enlargeEmojiOnlyMessages"},
        {"Inline link previews", "showLinkPreviews"},
        {"Show join and leave events", "showJoinLeaveEvents"},
        {"Autoplay media", "autoplayMedia"},
        {"Autoplay GIFs", "autoplayGifs"},
        {"Jump to unread", "jumpToUnread"},
    };
    open("/settings");
    app->click("Chat preferences");
    for (const auto& [title, field] : switches) {
        const bool before = isOn(title);
        app->click(title);
        EXPECT_EQ(store().getBool("ostrel.chat." + field), !before) << field.toStdString();
        EXPECT_EQ(isOn(title), !before) << field.toStdString();
    }
    // Chat preferences was opened from the home page, so Back has to lead there.
    app->click("Back");
    EXPECT_EQ(app.get(routerProvider).location(), "/settings");
}

TEST_F(Pages, ChoicesAndTheDownloadFolderAreStored) {
    open("/settings/chat");
    // A reference, so it shows each later change without being fetched again.
    const ChatPrefs& prefs = app.get(chatPrefsProvider).prefs();
    // The order counts for the last two: "Mark read" is picked for the row "Swipe right", which
    // sets swipeActionLeft and not swipeActionRight.
    for (const QString& name :
         QStringList{"Spaces first", "Alphabetical", "Compact", "Swipe right", "Mark read"})
        app->click(name);
    EXPECT_TRUE(prefs == ChatPrefs({.homeLayout = HomeLayout::spacesFirst,
                                    .sortMode = SortMode::alphabetical,
                                    .tileDensity = TileDensity::compact,
                                    .swipeActionLeft = RoomSwipeAction::markRead}));

    // The fake dialog has no answer yet, as when a user cancels, and the folder stays unset. Later
    // the default is again held as no value, not as the path that the page shows.
    app->click("Download folder");
    EXPECT_EQ(prefs.downloadFolder, std::nullopt);
    app.profile().fileDialogs->answer = {"/elsewhere"};
    app->click("Download folder");
    app->waitFor("/elsewhere");
    app->click("Use the system default");
    app->waitFor(app.profile().folders.downloads + " (default)");
    EXPECT_EQ(prefs.downloadFolder, std::nullopt);
}

TEST_F(Pages, AChatPreferenceThatCannotBeStoredIsReported) {
    const QString file = app.profile().folders.applicationSupport + "/preferences.json";
    // The three switches sit on different pages, yet all are stored under ostrel.chat.
    const std::tuple<QString, QString, QString> switches[] = {
        {"/settings/chat", "Enter to send", "enterToSend"},
        {"/settings/appearance", "Show avatars in groups", "showAvatarsInGroups"},
        {"/settings/notifications", "Hide stale notifications", "notifyHideStale"},
    };
    for (const auto& [page, title, field] : switches) {
        SCOPED_TRACE(page.toStdString());
        open(page);
        const bool before = isOn(title);
        // A folder takes the place of the file, so the store cannot write it. The new value is
        // held in memory, which is why the click still changes what the page shows.
        QFile::remove(file);
        ensureFolder(file + "/in-the-way");  // so that the next save fails
        app->click(title);
        app->waitForPart("Could not save the setting");
        EXPECT_EQ(isOn(title), !before);  // kept for this run
        // The old message has to be gone, or the next page's wait would be met by it at once.
        app.get(overlaysProvider).hideSnack();
        ASSERT_TRUE(eventually([&] { return !app->showsPart("Could not save the setting"); }));

        ASSERT_TRUE(QDir(file).removeRecursively());
        // The second click returns the switch to its value before the failure. A second store
        // opens the file, so the check rests on the disk and not on what the app remembers.
        app->click(title);
        await(app.get(sharedPreferencesProvider).flush());
        EXPECT_EQ(PreferenceStore::open(file)->getBool("ostrel.chat." + field), before);
    }
}

TEST_F(Pages, AppearanceAppliesAtOnceAndTheTextSizeOncePerDrag) {
    app.start();
    emoji->install();
    app.go("/settings/appearance");
    ThemeController& theme = app.get(themeControllerProvider);
    app->click(paletteById("daylight").name);
    app->click(accentById("rose").name);
    EXPECT_EQ(theme.shownPalette(), resolvePalette("daylight", "rose"));

    int writes = 0;
    // Counts the changes of this one key. A drag passes through many sizes, and storing each of
    // them would raise the count above one.
    QObject::connect(&store(), &PreferenceStore::changed, &app.ui(),
                     [&](const QString& key) { writes += key == "ostrel.theme.fontScale"; });
    app->hover("Text size");
    const QPoint middle = app->centreOf("Text size");
    // 400 pixels to the right run past the end of the slider, so the size stops at kMaxFontScale.
    app->drag(middle, middle + QPoint(400, 0));
    EXPECT_EQ(theme.fontScale(), ThemeSettings::kMaxFontScale);
    EXPECT_EQ(writes, 1);

    app->click("Reduce animations");
    EXPECT_TRUE(app.get(themeProvider).reduceMotion());
    app->click("Quick reaction");
    app->waitFor("🦉");
    EXPECT_EQ(app.get(effectsPrefsProvider).prefs().quickReaction, "🦉");
    // Turning off the double tap has to take the chosen emoji off the page.
    app->click("Double-tap to react");
    app->waitUntilGone("🦉");
}

TEST_F(Pages, NotificationSwitchesWriteTheirPushRules) {
    open("/settings/notifications");
    flip("Direct messages");
    flip("Mentions & keywords");
    flip("Room invites");
    // One switch can cover several rules: the two one-to-one rules both belong to "Direct
    // messages" and must go off together.
    for (const auto& [kind, id] :
         std::vector<std::pair<QString, QString>>{{"underride", ".m.rule.room_one_to_one"},
                                                  {"underride", ".m.rule.encrypted_room_one_to_one"},
                                                  {"override", ".m.rule.is_user_mention"},
                                                  {"override", ".m.rule.invite_for_me"}}) {
        EXPECT_EQ(rule(kind, id)["enabled"].asBool(), false) << id.toStdString();
    }

    // The sound tweak is taken out of the server's predefined rules, also out of those that the
    // flips above have disabled.
    flip("Play sound");
    EXPECT_FALSE(hasSound("underride", ".m.rule.room_one_to_one"));
    EXPECT_FALSE(hasSound("override", ".m.rule.invite_for_me"));
    flip("Play sound");
    EXPECT_TRUE(hasSound("override", ".m.rule.is_user_mention"));

    // The master rule works in reverse: while it is enabled, it silences everything. Turning
    // notifications off therefore enables it, and a switch such as "Room invites" can no longer be
    // used.
    flip("Enable notifications");
    EXPECT_EQ(rule("override", ".m.rule.master")["enabled"].asBool(), true);
    EXPECT_FALSE(app->waitFor("Room invites").isEnabled());
}

TEST_F(Pages, KeywordsAreAddedTrimmedAndRemovedByTheirRealId) {
    // Stands for a keyword added elsewhere: its rule id is "foreign", not the pattern.
    app.user.request("PUT", "v3/pushrules/global/content/foreign",
                     Json::parse(R"({"pattern": "cake", "actions": ["notify"]})"));
    open("/settings/notifications");
    app->fill("Add a keyword", "  ice cream?  ");
    app->press(Qt::Key_Return);
    app->waitFor("Remove \"ice cream?\"");
    // The trimmed keyword serves as both rule id and pattern. Its space and question mark have to
    // be percent-encoded in the request path, or the rule would not be found under this id.
    const Json added = rule("content", "ice cream?");
    EXPECT_EQ(added["pattern"].toString(), "ice cream?");
    EXPECT_EQ(
        Json(added["actions"]),
        Json::parse(R"(["notify", {"set_tweak": "highlight"}, {"set_tweak": "sound", "value": "default"}])"));

    // Focus has to return to the field by itself, since the next keyword is typed without a click.
    ASSERT_TRUE(eventually([&] { return app->waitFor("Add a keyword").hasActiveFocus(); }));
    app->type("tea");
    app->press(Qt::Key_Return);
    app->waitFor("Remove \"tea\"");
    app->fill("Add a keyword", " tea ");  // listed already: the field empties, and nothing is sent
    app->press(Qt::Key_Return);
    EXPECT_EQ(app->waitFor("Add a keyword").property("text").toString(), "");
    EXPECT_EQ(proxy.count("PUT", "/content/tea"), 1);

    // Deleting by the shown word would miss this rule. The null rule below means that the server
    // no longer has it.
    app->click("Remove \"cake\"");
    app->waitUntilGone("cake");
    EXPECT_EQ(rule("content", "foreign"), Json());
}

TEST_F(Pages, ARefusedRuleShowsItsErrorAndLosesNothing) {
    open("/settings/notifications");
    proxy.on("PUT", "/pushrules/", script::answer(Answer::matrixError(403, "M_FORBIDDEN", "Not today")));
    QQuickItem& row = app->waitFor("Room invites");
    app->hover("Room invites");
    // A click on the control flips it at once, before the server has answered. After a refusal it
    // has to be set back, which the loop below checks apart from the row's own value.
    app->clickAt(row.mapToScene({row.width() - 40, row.height() / 2}).toPoint());  // on the switch itself
    app->waitForPart("Not today");
    EXPECT_TRUE(isOn("Room invites"));
    for (const QQuickItem* part : row.findChildren<QQuickItem*>()) {
        if (part->inherits("QQuickSwitch")) EXPECT_TRUE(part->property("checked").toBool());
    }

    app->fill("Add a keyword", "cake");
    app->press(Qt::Key_Return);
    // The request was sent and refused, and the word stays in the field for another try.
    EXPECT_TRUE(eventually([&] {
        return proxy.count("PUT", "/content/cake") == 1 &&
               app->waitFor("Add a keyword").property("text") == "cake";
    }));
}

TEST_F(Pages, DesktopNotificationsAreSwitchedPerDevice) {
    open("/settings/notifications");
    const NotificationService& service = app.get(notificationServiceProvider);
    app->click("Allow");
    app->waitFor("Active");
    EXPECT_TRUE(service.enabled("ostrel"));
    // This sound belongs to the notification service on this device. It is separate from "Play
    // sound", which changes push rules on the server.
    app->click("Notification sound");
    EXPECT_FALSE(service.deviceSound());
    app->click("Disable on this device");
    app->waitFor("Allow");
    EXPECT_FALSE(service.enabled("ostrel"));

    app.go("/settings/permissions");
    app->click("Allow");
    app->click("Open privacy settings");
    // Notifications can be allowed from this page, but the button for disabling them is not
    // offered here.
    EXPECT_FALSE(app->shows("Disable on this device"));
    EXPECT_EQ(app.profile().launcher->settingsPages, QList{Launcher::SettingsPage::microphonePrivacy});
}

TEST_F(Pages, WithoutNotificationsTheDeviceSoundCannotBeSwitched) {
    app.profile().notifications->isAvailable = false;
    open("/settings/notifications");
    // The service is told to be silent, yet the switch shows on and is disabled: while
    // notifications are unavailable, the page does not show the choice just made.
    app.get(notificationServiceProvider).setDeviceSound(false);
    EXPECT_TRUE(isOn("Notification sound"));
    EXPECT_FALSE(app->waitFor("Notification sound").isEnabled());
}

TEST_F(Pages, SignOutWarnsOfWhatWouldBeLost) {
    // Asks, checks for the warning and cancels. Waiting for the dialog to leave keeps its texts
    // from meeting the next round's waits.
    const auto ask = [&](const QString& warning) {
        app->click("Sign out");
        app->waitForPart(warning);
        app->waitFor("Sign out anyway");
        app->click("Cancel");
        app->waitUntilGone("Sign out?");
    };
    open("/settings");
    ask("Your encryption keys are not backed up");

    // A failed check is not taken for a missing backup; it has a warning of its own.
    proxy.on("GET", "/room_keys/version", script::matrixError(500, "M_UNKNOWN"));
    ask("Your key backup could not be checked");

    proxy.clearRules();
    // The account now has a stored generated password, which calls for another warning. The proxy
    // lets requests through again, so the failed check no longer plays a part.
    await(app.get(generatedPasswordStoreProvider).write(app.client().userId(), "generated"));
    ask("This account has no password of its own yet");

    proxy.on("GET", "/room_keys/version", script::stall());
    app->click("Sign out");
    // The request gets no answer, so the time limit has to end the check; the fake clock reaches
    // it without a real wait.
    clock->advance(SignOutController::kBackupCheckLimit);
    app->waitForPart("Your key backup could not be checked");
    // Taken before signing out, so that the same client can be asked afterwards. It must still be
    // logged in while the dialog is open.
    matrix::Client& client = app.client();
    EXPECT_TRUE(client.isLoggedIn());
    app->click("Sign out anyway");
    EXPECT_TRUE(eventually([&] { return !client.isLoggedIn(); }));
}

TEST_F(Pages, SignOutWithABackupOnlyAsks) {
    // With a backup on the server the dialog asks plainly, without the "anyway" that goes with a
    // warning.
    app.user.request(
        "POST", "v3/room_keys/version",
        Json::parse(
            R"({"algorithm": "m.megolm_backup.v1.curve25519-aes-sha2", "auth_data": {"public_key": "abc"}})"));
    open("/settings");
    app->click("Sign out");
    app->waitFor("Sign out?");
    EXPECT_FALSE(app->shows("Sign out anyway"));
    EXPECT_FALSE(app->showsPart("unreadable"));
}

TEST(AccountState, ThisDeviceComesFirstThenTheMostRecentlySeen) {
    const auto seen = [](qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds); };
    const QList<matrix::Device> devices = {{.id = "never"},
                                           {.id = "old", .lastSeen = seen(2)},
                                           {.id = "this", .lastSeen = seen(1)},
                                           {.id = "new", .lastSeen = seen(3)}};
    // In order: the own device, although its time 1 is the oldest, then 3, then 2, and last the
    // one without a time.
    EXPECT_EQ(sortDevices(devices, "this"), QList({devices[2], devices[3], devices[1], devices[0]}));
}

TEST(About, ShowsTheServerChecksForUpdatesAndOpensItsLinks) {
    ScriptedServer site;
    SettingsDevice device(RawUser::create(), [&](ProviderScope& scope) {
        // The update check goes to a server of the test's own, with build 1 as the installed one.
        // Automatic checks are turned off before the app starts, so the outcome below belongs to
        // the click.
        scope.override(updateSourceProvider,
                       std::make_shared<UpdateSource>(
                           UpdateSource{.updateSiteUrl = site.url().toString(), .installed = {"1.0.0", 1}}));
        scope.get(sharedPreferencesProvider).setBool("ostrel.update.checkAutomatically", false);
    });
    SignedInApp& app = device.app;
    app.start();
    app.go("/settings/about");
    app->waitFor("Version 1.0.0 (1)");
    app->waitForPart("Supports Matrix v1.");

    // The site has no answer for the version file yet, so the first check fails. The failure text
    // is itself what is clicked to try again.
    app->click("Check for updates");
    app->waitFor("Could not check for updates");
    // Version 2.0.0 with build 2 is newer than the installed one and gets offered; each note
    // becomes a bullet of its own.
    site.on(
        "GET", "/version.json",
        script::json(Json::parse(
            R"({"version": "2.0.0", "build": 2, "notes": {"en": ["Faster", "Calmer"]}, "downloads": {"windows": {"url": "https://example.org/ostrel.zip"}}})")));
    app->click("Could not check for updates");
    app->waitFor("Ostrel 2.0.0 is available");
    app->waitFor("New in 2.0.0\n• Faster\n• Calmer");

    // When the launcher refuses a link, the page has to show its address.
    app.profile().launcher->accepts = false;
    app->click("Legal notice");
    app->waitFor("Could not open " + site.url("/impressum/").toString());

    app->click("Open-source licences");
    app->click("Material Icons");
    app->waitForPart("Apache License");
    app->screenshot("licence");
}

TEST(Settings, Screenshots) {
    const QStringList pages = {"",      "/appearance",  "/notifications", "/hidden",
                               "/chat", "/permissions", "/about",         "/about/licences"};
    SignedInApp app(RawUser::create("kim"));
    const QString room = app.user.createRoom(Json::object({{"name", "Neighbourhood association"}}));
    app.user.request("PUT", "v3/pushrules/global/content/cake",
                     Json::parse(R"({"pattern": "cake", "actions": ["notify"]})"));
    app.start();
    // Gives the page of hidden chats an entry to show, as the rule above does for the keywords.
    await(app.get(roomLevelsProvider).writeRoomNotifyLevel(app.room(room), RoomNotifyLevel::ghost));
    app.get(effectsPrefsProvider).setReduceMotion(true);
    ThemeController& theme = app.get(themeControllerProvider);

    // Takes the picture once the landmark rests, then fails if a part is cut off. removeAll()
    // exempts the user id, whose length the layout cannot foresee.
    const auto inspect = [&](const QString& name, const QString& landmark) {
        app->centreOf(landmark);  // waits for the page to rest
        app->screenshot(name);
        QStringList clipped = clippedParts(*app->window().contentItem());
        clipped.removeAll(app.user.id);  // it has one line, whatever its length
        EXPECT_EQ(clipped, QStringList()) << name.toStdString();
    };
    for (const Strings strings : kSupportedLocales) {
        app.get(localeControllerProvider).setLocale(strings);
        const CommonStrings words(strings);
        for (const bool narrow : {false, true}) {
            const QString variant =
                u'-' + strings.languageCode() + (narrow ? QString("-narrow") : QString("-wide"));
            // German gets navy when narrow and daylight when wide, other languages the reverse.
            // Both palettes thus meet both widths without doubling the number of pictures.
            theme.setThemeId(narrow == strings.isGerman() ? QString("navy") : QString("daylight"));
            // The largest text goes with the narrow window, where clipping is most likely.
            theme.setFontScale(narrow ? ThemeSettings::kMaxFontScale : 1);
            app->resize(narrow ? QSize(380, 1000) : QSize(1280, 1000));
            for (const QString& page : pages) {
                app.go("/settings" + page);
                // replace() alters its string, hence the copy of page. "/about/licences" gives
                // "settings-about-licences" plus the variant, and the home page's empty path gives
                // plain "settings".
                inspect("settings" + QString(page).replace(u'/', u'-') + variant, words.back());
            }
            app.go("/settings/appearance");
            inspect("settings-effects" + variant, "🎉");
            app.go("/settings/notifications");
            inspect("settings-keywords" + variant, NotificationSettingsStrings(strings).addKeyword());
            app.go("/settings");
            app->click(SettingsHomeStrings(strings).signOut());
            inspect("settings-sign-out" + variant, words.cancel());
            // Closes the dialog, which would otherwise lie over the pages of the next variant.
            app->click(words.cancel());
        }
    }
}

}  // namespace
}  // namespace ostrel::test
