/*
 * Checks that call preferences survive the way from setter to store to disk and back, and which of
 * them other devices may change. The controller works on a store in a temporary folder, so tests
 * can look at the raw keys beside the controller's own view. A setter takes effect in memory
 * first; whether the value reached the disk is told later by a signal.
 */
#include "features/call/prefs/call_prefs.h"

#include <QTemporaryDir>

#include "base/async.h"
#include "base/files.h"
#include "core/prefs/sync/synced_keys.h"
#include "platform/preference_store.h"
#include "support/await.h"

namespace ostrel::test {
namespace {

using call::CallPrefs;
using call::CallPrefsController;
using matrix::RoomId;

// The order of the members matters: the store's file lies in the folder, and the controller refers
// to the store, so each has to exist before the next and outlast it.
class CallPrefsTest : public testing::Test {
protected:
    QTemporaryDir folder;
    std::unique_ptr<PreferenceStore> store = PreferenceStore::open(folder.filePath("preferences.json"));
    CallPrefsController controller{*store};
};

TEST_F(CallPrefsTest, aFreshInstallationHasEverythingOnAndNoKeyOrMutedRoom) {
    EXPECT_EQ(controller.prefs(), CallPrefs());
    EXPECT_TRUE(controller.prefs().cameraOnForVideo && controller.prefs().noiseSuppression &&
                controller.prefs().echoCancellation && controller.prefs().ringtone &&
                controller.prefs().voiceSounds && controller.prefs().remoteControl);
    // Push-to-talk has no switch of its own; it is on exactly when a key is set.
    EXPECT_FALSE(controller.prefs().pushToTalk());
}

// All six switches start on, so storing false proves that a value was written and not merely that
// the default was read.
TEST_F(CallPrefsTest, eachChoiceIsStoredUnderItsKeyAndReadBack) {
    controller.setCameraOnForVideo(false);
    controller.setNoiseSuppression(false);
    controller.setEchoCancellation(false);
    controller.setRingtone(false);
    controller.setVoiceSounds(false);
    controller.setRemoteControl(false);
    controller.setPushToTalkKey(0x20);
    for (const char* key : {"cameraOnForVideo", "noiseSuppression", "echoCancellation", "ringtone",
                            "voiceSounds", "remoteControl"}) {
        EXPECT_EQ(store->getBool(QStringLiteral("ostrel.calls.") + QLatin1String(key)), false) << key;
    }
    EXPECT_EQ(store->getInt("ostrel.calls.pushToTalkKey"), 0x20);
    // Reading the store afresh must give the same preferences as the controller holds, which
    // catches a setter that writes under a key the reader does not use.
    EXPECT_EQ(controller.prefs(), CallPrefs::read(*store));
    EXPECT_TRUE(controller.prefs().pushToTalk());

    // Clearing the key removes the entry instead of storing a special number, so a later read
    // finds no key.
    controller.setPushToTalkKey(std::nullopt);
    EXPECT_FALSE(store->contains("ostrel.calls.pushToTalkKey"));
    EXPECT_FALSE(controller.prefs().pushToTalk());
}

// The rooms are kept as a set, which has no fixed order. Sorting gives the same stored list for
// the same rooms, whatever order they were muted in: `!b:x` is added first but stored second.
TEST_F(CallPrefsTest, mutedRoomsAreStoredSorted) {
    controller.setAutoMute(RoomId("!b:x"), true);
    controller.setAutoMute(RoomId("!a:x"), true);
    EXPECT_EQ(store->getStringList("ostrel.calls.autoMuteRooms"), (QStringList{"!a:x", "!b:x"}));
    // Unmuting a room that was not muted leaves the list as it was.
    controller.setAutoMute(RoomId("!c:x"), false);
    EXPECT_EQ(store->getStringList("ostrel.calls.autoMuteRooms"), (QStringList{"!a:x", "!b:x"}));
    controller.setAutoMute(RoomId("!b:x"), false);
    EXPECT_EQ(controller.prefs().autoMuteRooms, (QSet<RoomId>{RoomId("!a:x")}));
}

TEST_F(CallPrefsTest, aSetterTellsWhetherItsValueReachedTheDisk) {
    // The folder `later` does not exist yet, so the store can be opened but its file cannot be
    // written.
    const QString later = folder.filePath("later/preferences.json");
    const auto unwritable = PreferenceStore::open(later);
    CallPrefsController prefs(*unwritable);
    prefs.setRingtone(false);
    EXPECT_FALSE(prefs.prefs().ringtone);  // at once, before the write
    EXPECT_FALSE(await(nextSignal(prefs, &PrefsHolder::saveFailed)).isEmpty());
    prefs.setAutoMute(RoomId("!a:x"), true);
    EXPECT_FALSE(await(nextSignal(prefs, &PrefsHolder::saveFailed)).isEmpty());

    // From here on writing works. The next save carries the whole store, so the ringtone choice
    // whose own save failed reaches the disk together with the new key.
    ensureFolder(folder.filePath("later"));
    prefs.setPushToTalkKey(0x42);
    await(nextSignal(prefs, &PrefsHolder::saved));
    // A second store reads the file itself; asking the first one would just show what it holds in
    // memory.
    const auto reopened = PreferenceStore::open(later);
    EXPECT_EQ(reopened->getBool("ostrel.calls.ringtone"), false);
    EXPECT_EQ(reopened->getInt("ostrel.calls.pushToTalkKey"), 0x42);
}

TEST_F(CallPrefsTest, whatAnotherDeviceSetsIsFollowedButRemoteControlStaysOnThisDevice) {
    // Written past the controller, as a value arriving from another device would be. The
    // controller has to notice the change in the store by itself.
    store->setBool("ostrel.calls.ringtone", false);
    EXPECT_FALSE(controller.prefs().ringtone);
    EXPECT_TRUE(isSyncedSetting("ostrel.calls.ringtone"));
    EXPECT_TRUE(isSyncedSetting("ostrel.calls.autoMuteRooms"));
    // Remote control is a permission for this machine, so a choice made on another device must not
    // change it here.
    EXPECT_FALSE(isSyncedSetting("ostrel.calls.remoteControl"));
}

}  // namespace
}  // namespace ostrel::test
