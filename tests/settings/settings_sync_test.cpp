/*
 * Drives whole devices against a server and compares what their settings stores hold with the
 * settings event in the user's account data. A write to a store goes out once the device's clock
 * has moved past the round delay, and a sync brings it to the other device. Clocks are moved by
 * hand, while server traffic is real and asynchronous, so results are polled for with
 * eventually(). Requests pass through a proxy for each device, which lets a test count uploads,
 * hold one back or cut a device off. The fixture for two devices ends its tests by checking that
 * both have settled and upload nothing more.
 */
#include "core/prefs/sync/settings_sync.h"

#include <gtest/gtest.h>

#include <QPointer>

#include "core/matrix/accounts.h"
#include "core/prefs/chat_prefs.h"
#include "core/prefs/sync/settings_sync_switch.h"
#include "core/theme/theme_controller.h"
#include "matrix/account/account_data.h"
#include "matrix/sync/sync_loop.h"
#include "settings/settings_fixture.h"

namespace ostrel::test {
namespace {

const QString kEnter = "ostrel.chat.enterToSend";
const QString kSort = "ostrel.chat.sortMode";
const QString kFolder = "ostrel.chat.downloadFolder";
const QString kUploads = "/account_data/dev.ostrel.settings";

// The id is encoded because a Matrix user id contains '@' and ':'. The tail, kUploads, doubles as
// the pattern by which uploads are counted in a proxy.
QString eventPath(const RawUser& user) {
    return "v3/user/" + percentEncoded(user.id) + kUploads;
}

// Asks the server directly, past the devices' own copies of the account data. A user without a
// settings event has to come out as empty stamps, which the test on signing out relies on.
SettingStamps stampsOnServer(const RawUser& user) {
    return decodeStamps(user.tryRequest("GET", eventPath(user)).body["settings"]);
}

struct SyncingDevice : SettingsDevice {
    explicit SyncingDevice(const RawUser& user) : SettingsDevice(user) {
        app.start();
        switchOn();
    }

    // The switch belongs to one client, so a test that adds an account calls this again to switch
    // it on for that account too.
    void switchOn() {
        app.scope().hold(settingsSyncSwitchProvider, &app.client())->set(true);
        settle();
    }

    // Moves the clock and returns at once. The upload this sets off is still under way afterwards,
    // so callers have to poll for its effect.
    void runRound() { clock->advance(SettingsSync::kRoundDelay); }

    // Runs a round straight after the write. To get several writes into one round, put the earlier
    // ones into the store directly and use this for the last.
    void change(const QString& key, PreferenceValue value) {
        store().set(key, std::move(value));
        runRound();
    }

    // Pass std::nullopt to wait for a key to be gone, as after a deletion on the other device.
    bool comesToHold(const QString& key, std::optional<PreferenceValue> value) {
        return eventually([&] { return store().get(key) == value; });
    }

    /// Ends the pause that follows a failed sync.
    void reconnect() {
        // The proxy comes up first, since the awaited sync has to get through. Background syncing
        // is off around that single sync and resumes after it.
        proxy.goUp();
        app.client().sync().setBackgroundSync(false);
        await(app.client().sync().syncOnce());
        app.client().sync().setBackgroundSync(true);
    }
};

// Two devices of one account, each with its own proxy and clock, so that one can go offline or
// shift in time without the other.
class TwoDevices : public testing::Test {
protected:
    /// Both agree with the server, and then a periodic round uploads nothing.
    void expectSilence() {
        // Without this wait an upload still on its way would be counted below as one that the
        // periodic round had made.
        ASSERT_TRUE(eventually([&] {
            const SettingStamps stamps = stampsOnServer(user);
            return std::ranges::all_of(std::array{&desk, &laptop}, [&](SyncingDevice* device) {
                return decodeStamps(device->app.client().accountData().content(
                           SettingsSync::kEventType)["settings"]) == stamps;
            });
        }));
        for (SyncingDevice* device : {&desk, &laptop}) {
            await(device->app.client().sync().syncOnce());
            device->proxy.clearRequests();
            // Requests were cleared just before, so uploads from the test itself don't count. The
            // interval makes the periodic round due and the delay lets it run; the sync after it
            // gives a stray upload time to show.
            device->clock->advance(SettingsSync::kInterval + SettingsSync::kRoundDelay);
            await(device->app.client().sync().syncOnce());
            EXPECT_EQ(device->proxy.count("PUT", kUploads), 0);
        }
    }

    // Has to stay above the devices: members are built in the order of declaration, and both
    // devices take this user.
    const RawUser user = RawUser::create();
    SyncingDevice desk{user};
    SyncingDevice laptop{user};
};

TEST_F(TwoDevices, ChangesAndDeletionsTravelBothWaysAndApplyAtOnce) {
    // Set without a round of its own. The round of the next change takes it along, so once the
    // laptop holds that change, the accent can be checked without waiting.
    desk.app.get(themeControllerProvider).setAccentId("rose");
    desk.change(kEnter, false);
    ASSERT_TRUE(laptop.comesToHold(kEnter, false));
    EXPECT_FALSE(laptop.app.get(chatPrefsProvider).prefs().enterToSend);
    EXPECT_EQ(laptop.app.get(themeControllerProvider).accentId(), "rose");

    // The removal waits in the store until the volume change runs the round, so a deletion and a
    // new value travel together.
    laptop.store().remove(kEnter);
    laptop.change("ostrel.calls.volume", 1.0);
    EXPECT_TRUE(desk.comesToHold(kEnter, std::nullopt));
    EXPECT_TRUE(desk.comesToHold("ostrel.calls.volume", 1.0));
    expectSilence();
}

TEST_F(TwoDevices, ChangesMadeOfflineMergeAndTheLaterOneWins) {
    desk.proxy.goDown();
    laptop.proxy.goDown();
    desk.change(kEnter, false);
    desk.change(kSort, QString("alphabetical"));
    // Puts the laptop 60 seconds past the point the desk's clock has reached, so its sort mode is
    // the later of the two. The other two settings were changed on one device each and have to
    // survive the merge.
    laptop.clock->setNow(desk.clock->now().addSecs(60));
    laptop.change(kSort, QString("unreadFirst"));
    laptop.change("ostrel.fx.reduceMotion", true);

    // The laptop goes first, so the desk brings its older "alphabetical" last. If the order of
    // arrival decided, that value would win.
    for (SyncingDevice* device : {&laptop, &desk}) {
        device->reconnect();
        // The rounds that followed the changes ran offline, so a periodic one has to come round to
        // upload them.
        device->clock->advance(SettingsSync::kInterval + SettingsSync::kRoundDelay);
        device->reconnect();  // the leap in time has made the running sync time out
    }
    for (SyncingDevice* device : {&desk, &laptop}) {
        EXPECT_TRUE(device->comesToHold(kEnter, false));
        EXPECT_TRUE(device->comesToHold(kSort, QString("unreadFirst")));
        EXPECT_TRUE(device->comesToHold("ostrel.fx.reduceMotion", true));
    }
    expectSilence();
}

TEST_F(TwoDevices, AClockThatRunsAheadDoesNotRevertALaterChange) {
    desk.clock->setNow(desk.clock->now().addYears(1));
    desk.change(kEnter, false);
    ASSERT_TRUE(laptop.comesToHold(kEnter, false));

    // By its own clock the laptop makes this change about a year before the desk's. It still has
    // to win, because the laptop already held the desk's value when it was made; comparing bare
    // clock times would bring false back.
    laptop.change(kEnter, true);
    EXPECT_TRUE(desk.comesToHold(kEnter, true));
    EXPECT_EQ(laptop.store().getBool(kEnter), true);
    expectSilence();
}

TEST_F(TwoDevices, AfterARestartNothingIsMergedBeforeTheFirstSyncOfTheRun) {
    desk.change(kEnter, false);
    ASSERT_TRUE(laptop.comesToHold(kEnter, false));
    desk.app.quit();
    laptop.change(kSort, QString("alphabetical"));
    // The sort mode has to be on the server before the desk starts, or the desk would have nothing
    // to miss.
    ASSERT_TRUE(eventually([&] { return stampsOnServer(user).contains(kSort); }));

    // Until a sync comes, the desk has only the account data of its last run, which lacks the laptop's
    // change.
    desk.proxy.on("GET", "/sync", script::stall());
    desk.proxy.clearRequests();
    desk.app.start();
    // Runs a round while the sync hangs, so an upload based on the old account data would show in
    // the count.
    desk.change("ostrel.fx.reduceMotion", true);
    settle();
    EXPECT_EQ(desk.proxy.count("PUT", kUploads), 0);

    desk.proxy.clearRules();
    desk.reconnect();
    EXPECT_TRUE(desk.comesToHold(kSort, QString("alphabetical")));
    EXPECT_TRUE(laptop.comesToHold("ostrel.fx.reduceMotion", true));
    expectSilence();
}

TEST(SettingsSync, NothingLeavesWhileSwitchedOffAndDeviceSettingsNever) {
    SettingsDevice device;
    device.app.start();
    EXPECT_TRUE(isOstrelAccount(device.app.client(), "localhost"));
    EXPECT_FALSE(isOstrelAccount(device.app.client(), "example.org"));
    // These keys stay on the device. Their shared value "private" is a marker that is searched for
    // in the bodies of the recorded requests at the end.
    for (const QString& key : QStringList{kFolder, "ostrel.ai.apiKey", "ostrel.lock.pin",
                                          "ostrel.gif.customerId", "chat.draft.!a:x"}) {
        device.store().setString(key, "private");
    }
    // Set while the switch is off. The round delay passes without an upload, and the value goes
    // out after the switch is turned on, with time 0 instead of the time of the clock.
    device.store().setBool(kEnter, false);
    device.clock->advance(SettingsSync::kRoundDelay);
    device.app.go("/settings");
    device.app->waitFor("Sync settings");
    EXPECT_EQ(device.proxy.count("PUT", kUploads), 0);

    device.app->click("Sync settings");
    ASSERT_TRUE(eventually([&] { return !stampsOnServer(device.app.user).isEmpty(); }));
    EXPECT_EQ(
        device.app.user.request("GET", eventPath(device.app.user)),
        Json::parse(
            R"({"version": 1, "settings": {"ostrel.chat.enterToSend": {"v": false, "k": "b", "t": 0}}})"));
    for (const ServedRequest& request : device.proxy.requests())
        EXPECT_FALSE(request.body.contains("private"));
}

TEST(SettingsSync, JunkAndForeignKeysChangeNothing) {
    SyncingDevice device(RawUser::create());
    device.change(kFolder, QString("/mine"));
    const QStringList keysBefore = device.store().keys();

    device.app.user.request("PUT", eventPath(device.app.user), Json::object({{"settings", "junk"}}));
    // Nearly each entry fails in its own way: a key that belongs to the device, despite a very
    // late time; an unknown kind; a concrete account slot; a foreign prefix; a value that doesn't
    // fit its kind; an entry that isn't an object. The last one is well formed and is the one to
    // be taken.
    device.app.user.request("PUT", eventPath(device.app.user), Json::parse(R"({"settings": {
        "ostrel.chat.downloadFolder": {"v": "/theirs", "k": "s", "t": 9000000000000},
        "ostrel.lock.enabled": {"v": true, "k": "b", "t": 5}, "ostrel.accounts.names": {"k": "x", "t": 5},
        "ostrel.rooms.ghosted.ostrel_7": {"v": ["!a:x"], "k": "l", "t": 5}, "other": {"v": 1, "k": "i", "t": 5},
        "ostrel.fx.reduceMotion": {"v": "yes", "k": "b", "t": 5}, "ostrel.locale": [],
        "ostrel.chat.enterToSend": {"v": "no", "k": "s", "t": 5}}})"));

    ASSERT_TRUE(device.comesToHold(kEnter, QString("no")));
    // The accepted value is a string where the chat preferences expect a bool, so they have to
    // fall back to their default for it.
    EXPECT_TRUE(device.app.get(chatPrefsProvider).prefs() == ChatPrefs{.downloadFolder = "/mine"});
    QStringList added = device.store().keys();
    added.removeIf([&](const QString& key) {
        return keysBefore.contains(key) || key.startsWith("ostrel.sync.") ||
               key.startsWith("ostrel.analyse.");
    });
    EXPECT_EQ(added, QStringList{kEnter});
    EXPECT_TRUE(device.store().contains("ostrel.accounts.names"));
    EXPECT_TRUE(eventually([&] { return stampsOnServer(device.app.user).keys() == QStringList{kEnter}; }));
}

TEST(SettingsSync, SigningOutOfOneAccountDoesNotWipeItsHiddenChats) {
    const RawUser second = RawUser::create();
    const QStringList hidden = {"!a:localhost"};
    SyncingDevice device(RawUser::create());
    // Locally the key ends in the account's slot name. On the server the name is replaced by
    // "{account}", so the entry fits whatever slot the account gets on a device.
    const QString key = "ostrel.rooms.ghosted." + device.app.addAccount(second).name();
    device.switchOn();
    device.change(key, hidden);
    ASSERT_TRUE(
        eventually([&] { return stampsOnServer(second).contains("ostrel.rooms.ghosted.{account}"); }));
    EXPECT_TRUE(stampsOnServer(device.app.user).isEmpty());

    await(device.app.get(accountsProvider).logout());
    ASSERT_FALSE(device.store().contains(key));
    // Signing out has just removed the key. This round must not pass that on as a deletion, or the
    // hidden chats would be missing when the account is added again.
    device.runRound();
    device.app.addAccount(second);
    device.switchOn();
    EXPECT_TRUE(device.comesToHold(key, hidden));
}

TEST(SettingsSync, AnUploadUnderWayDoesNotReachTheNextUserOfTheSlot) {
    const RawUser second = RawUser::create();
    const RawUser third = RawUser::create();
    SyncingDevice device(RawUser::create());
    const QString slot = device.app.addAccount(second).name();
    device.switchOn();
    const QString key = "ostrel.rooms.ghosted." + slot;

    QPointer<Exchange> held;
    // The pattern names the first user, so that user's upload hangs in the middle of a round while
    // the second account signs out and the third takes over its slot.
    device.proxy.once("PUT", QRegularExpression::escape(device.app.user.id) + kUploads,
                      [&](Exchange& exchange) { held = &exchange; });
    device.store().set(kEnter, false);
    device.change(key, QStringList{"!a:localhost"});
    ASSERT_TRUE(eventually([&] { return bool(held); }));
    await(device.app.get(accountsProvider).logout());
    ASSERT_EQ(device.app.addAccount(third).name(), slot);
    device.switchOn();
    held->forward();

    ASSERT_TRUE(eventually([&] { return stampsOnServer(third).contains(kEnter); }));
    // One more round, so that a hidden chat list left over from the second account would have had
    // its chance to reach the third.
    device.runRound();
    settle();
    EXPECT_EQ(stampsOnServer(third).keys(), QStringList{kEnter});
    EXPECT_FALSE(device.store().contains(key));
}

}  // namespace
}  // namespace ostrel::test
