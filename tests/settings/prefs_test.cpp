/*
 * Drives preference records, their controllers and the room-level helpers against a
 * PreferenceStore kept in a temporary folder. A test changes values through a controller or writes
 * raw keys, then reads them back, in several cases from a store opened anew on the same file,
 * which shows what reached the disk and not just memory. Controllers work on the store they were
 * given, so one made before restart() must not be used after it. The last tests derive a room's
 * level from markers and push state, and take mute timers through their JSON text.
 */
#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QTemporaryDir>

#include "base/async.h"
#include "base/files.h"
#include "core/prefs/chat_choices.h"
#include "core/prefs/chat_prefs.h"
#include "core/prefs/effects_prefs.h"
#include "core/prefs/gif_prefs.h"
#include "core/prefs/level_markers.h"
#include "core/prefs/mute_timer.h"
#include "core/prefs/new_chat_prefs.h"
#include "features/settings/settings_registry.h"
#include "matrix/push/push_rules.h"
#include "platform/preference_store.h"
#include "support/await.h"

namespace ostrel::test {
namespace {

using matrix::PushRuleState;
using matrix::RoomId;

class Prefs : public testing::Test {
protected:
    // Lets go of the old store before opening the file again, so the new one starts from the
    // file's content alone. The switch helper calls this without awaiting a flush, so it also
    // expects a dropped store to leave its changes in the file.
    void restart() {
        store.reset();
        store = PreferenceStore::open(folder.filePath("preferences.json"));
    }

    /// Flips each switch of the record through the setter of its name, and expects it under the key of its
    /// name.
    template <typename Record, typename Controller>
    void expectSwitchesStoredUnder(const QString& prefix) {
        // The record's own properties drive the test, so a writable bool property added later is
        // covered without a change here, but the key count further down then has to grow.
        const QMetaObject& fields = Record::staticMetaObject;
        for (int i = 0; i < fields.propertyCount(); ++i) {
            const QMetaProperty field = fields.property(i);
            if (!field.isWritable() || field.typeId() != QMetaType::Bool) continue;
            const QByteArray name = field.name();
            SCOPED_TRACE(field.name());

            // Starts from what earlier rounds left in the store and changes one field. Comparing
            // whole records afterwards therefore also catches a setter that touches a neighbouring
            // field.
            Record expected = Record::read(*store);
            const bool flipped = !field.readOnGadget(&expected).toBool();
            field.writeOnGadget(&expected, flipped);
            {
                // The inner scope ends the controller before restart() destroys the store it
                // refers to.
                Controller controller(*store);
                // enterToSend becomes setEnterToSend. invokeMethod looks the name up at run time,
                // so the setter has to be a slot or Q_INVOKABLE; without a match it returns false
                // and the assertion leaves this helper.
                const QByteArray setter = "set" + name.first(1).toUpper() + name.sliced(1);
                ASSERT_TRUE(QMetaObject::invokeMethod(&controller, setter.constData(), Q_ARG(bool, flipped)));
                EXPECT_TRUE(controller.prefs() == expected);
            }
            restart();
            EXPECT_EQ(store->getBool(prefix + QLatin1String(name)), flipped);
            EXPECT_TRUE(Record::read(*store) == expected);
        }
    }

    // Declared before the store: the store's initialiser needs the path, and members are destroyed
    // in reverse, so the store closes while its folder still exists.
    QTemporaryDir folder;
    std::unique_ptr<PreferenceStore> store = PreferenceStore::open(folder.filePath("preferences.json"));
    const RoomId room{"!a:example.org"};
    const RoomId other{"!b:example.org"};
};

TEST(SettingsTexts, NameWhatTheyKnowAndNothingElse) {
    EXPECT_EQ(searchSettingsKeywords(u"language", StringsDe), "Sprache Deutsch Englisch");
    EXPECT_EQ(searchSettingsKeywords(u"nowhere", StringsEn), "");
}

TEST_F(Prefs, EachSwitchChangesItsOwnFieldAndSurvivesARestart) {
    expectSwitchesStoredUnder<ChatPrefs, ChatPrefsController>("ostrel.chat.");
    expectSwitchesStoredUnder<NewChatPrefs, NewChatPrefsController>("ostrel.chat.");
    expectSwitchesStoredUnder<EffectsPrefs, EffectsPrefsController>("ostrel.fx.");
    // One key per flipped switch. The first two records share a prefix, so a switch name used by
    // both would make the count fall short of 35.
    EXPECT_EQ(store->keys().size(), 27 + 3 + 5);
}

TEST_F(Prefs, WronglyTypedValuesReadAsDefaultsAndUnknownIdsAsFallbacks) {
    // Four of these have the wrong type: text and a number for switches, a flag and a list for
    // texts. "newest" has the right type but names no sort mode.
    store->setString("ostrel.chat.enterToSend", "no");
    store->setInt("ostrel.chat.sharePresence", 1);
    store->setBool("ostrel.chat.swipeActionRight", true);
    store->setString("ostrel.chat.sortMode", "newest");
    store->setStringList("ostrel.fx.quickReaction", {"x"});
    EXPECT_TRUE(ChatPrefs::read(*store) == ChatPrefs());
    EXPECT_TRUE(EffectsPrefs::read(*store) == EffectsPrefs());

    // Here the fallback differs from the default: an unknown action reads as none, while an unset
    // key gives favourite, as the next test shows.
    store->setString("ostrel.chat.swipeActionLeft", "delete");
    EXPECT_EQ(ChatPrefs::read(*store).swipeActionLeft, RoomSwipeAction::none);
}

TEST_F(Prefs, ChatSettersWriteOnlyChanges) {
    ChatPrefsController controller(*store);
    // true and favourite are already the values of an empty store, so nothing is written. The
    // folder is set and then cleared, which has to remove its key rather than leave an empty value
    // behind.
    controller.setEnterToSend(true);
    controller.setSwipeActionLeft(RoomSwipeAction::favourite);
    controller.setDownloadFolder("/somewhere");
    controller.setDownloadFolder(std::nullopt);
    EXPECT_TRUE(store->keys().isEmpty());

    controller.setSwipeActionLeft(RoomSwipeAction::markRead);
    EXPECT_EQ(store->getString("ostrel.chat.swipeActionLeft"), "markRead");
    EXPECT_EQ(controller.prefs().swipeActionLeft, RoomSwipeAction::markRead);
}

TEST_F(Prefs, AChatSetterTellsWhetherItsValueReachedTheDisk) {
    // The folder "later" does not exist yet, so saving fails until ensureFolder() makes it.
    const QString later = folder.filePath("later/preferences.json");
    store = PreferenceStore::open(later);
    ChatPrefsController controller(*store);
    controller.setSortMode(SortMode::alphabetical);
    EXPECT_EQ(controller.prefs().sortMode, SortMode::alphabetical);  // at once, before the write
    // The wait starts after the setter has returned, so the failure has to be signalled later; a
    // signal sent inside the setter would be missed.
    EXPECT_FALSE(await(nextSignal(controller, &ChatPrefsController::saveFailed)).isEmpty());
    EXPECT_EQ(controller.prefs().sortMode, SortMode::alphabetical);

    ensureFolder(folder.filePath("later"));
    controller.setDownloadFolder("/somewhere");
    await(nextSignal(controller, &ChatPrefsController::saved));
    EXPECT_EQ(PreferenceStore::open(later)->getString("ostrel.chat.downloadFolder"), "/somewhere");
}

TEST_F(Prefs, EffectsNewChatAndGifSettersTellWhetherTheirValueReachedTheDisk) {
    const QString later = folder.filePath("later/preferences.json");
    store = PreferenceStore::open(later);
    EffectsPrefsController effects(*store);
    NewChatPrefsController newChats(*store);
    GifPrefsController gifs(*store);
    effects.setReduceMotion(true);
    EXPECT_TRUE(effects.prefs().reduceMotion);  // at once, before the write
    // Each outcome is awaited before the next setter runs, because the three controllers share one
    // store.
    EXPECT_FALSE(await(nextSignal(effects, &PrefsHolder::saveFailed)).isEmpty());
    newChats.setEncryptNewRooms(true);
    EXPECT_FALSE(await(nextSignal(newChats, &PrefsHolder::saveFailed)).isEmpty());
    EXPECT_TRUE(newChats.prefs().encryptNewRooms);
    gifs.setEnabled(true);
    EXPECT_FALSE(await(nextSignal(gifs, &PrefsHolder::saveFailed)).isEmpty());
    EXPECT_TRUE(gifs.prefs().enabled);

    ensureFolder(folder.filePath("later"));
    effects.setQuickReaction("👍");
    await(nextSignal(effects, &PrefsHolder::saved));
    newChats.setEncryptNewDirectChats(true);
    await(nextSignal(newChats, &PrefsHolder::saved));
    gifs.setFilter(GifContentFilter::high);
    await(nextSignal(gifs, &PrefsHolder::saved));
    const auto reopened = PreferenceStore::open(later);
    EXPECT_EQ(reopened->getString("ostrel.fx.quickReaction"), "👍");
    EXPECT_EQ(reopened->getBool("ostrel.chat.encryptNewDirectChats"), true);
    EXPECT_EQ(reopened->getString("ostrel.gif.contentFilter"), "high");
}

TEST_F(Prefs, EffectsAndNewChatSettersWriteAgainWhatTheyHoldWithoutTellingOfAChange) {
    // Each temporary controller ends with its statement, so neither is left when restart()
    // replaces the store.
    EffectsPrefsController(*store).setQuickReaction("👍");
    NewChatPrefsController(*store).setEncryptNewRooms(true);
    restart();
    // Taken from the disk by another program, or never written there by a save that failed.
    ASSERT_TRUE(QFile::remove(folder.filePath("preferences.json")));

    // The store was opened before the file was removed and still holds both values. Setting them
    // again must write the file anew, although no record changes and the changed signals stay
    // silent.
    EffectsPrefsController effects(*store);
    NewChatPrefsController newChats(*store);
    int changes = 0;
    QObject::connect(&effects, &EffectsPrefsController::changed, [&] { ++changes; });
    QObject::connect(&newChats, &NewChatPrefsController::changed, [&] { ++changes; });
    effects.setQuickReaction("👍");
    newChats.setEncryptNewRooms(true);
    await(store->flush());
    EXPECT_EQ(changes, 0);
    // From here the values can come from nothing but the file, which exists again because the
    // repeated setters caused a write.
    restart();
    EXPECT_EQ(store->getString("ostrel.fx.quickReaction"), "👍");
    EXPECT_EQ(store->getBool("ostrel.chat.encryptNewRooms"), true);
}

TEST_F(Prefs, MarkersAndPushStateMakeOneLevel) {
    // The rows fix the precedence: ghosted beats alarmed, alarmed beats silent and even a push
    // state of dontNotify, and silent counts only while the push state is notify. Otherwise the
    // push state decides: mentionsOnly gives mentions, dontNotify gives muted. A marker on another
    // room has no effect.
    const struct {
        LevelMarkers markers;
        PushRuleState state;
        RoomNotifyLevel level;
    } cases[] = {
        {{.ghosted = {room}, .alarmed = {room}}, PushRuleState::notify, RoomNotifyLevel::ghost},
        {{.alarmed = {room}, .silent = {room}}, PushRuleState::dontNotify, RoomNotifyLevel::alarm},
        {{.silent = {room}}, PushRuleState::notify, RoomNotifyLevel::silent},
        {{.silent = {room}}, PushRuleState::mentionsOnly, RoomNotifyLevel::mentions},
        {{.silent = {room}}, PushRuleState::dontNotify, RoomNotifyLevel::muted},
        {{.ghosted = {other}}, PushRuleState::notify, RoomNotifyLevel::all},
    };
    for (const auto& [markers, state, level] : cases)
        EXPECT_EQ(roomNotifyLevelOf(room, state, markers), level);
}

TEST_F(Prefs, ChoosingALevelLeavesNoOtherMarkerAndKeepsTheOrder) {
    // The room starts with all three markers, so each level has to clear those that do not belong
    // to it.
    const LevelMarkers everywhere{{room, other}, {room}, {room}};
    for (const RoomNotifyLevel level : allChoices<RoomNotifyLevel>()) {
        // withToggled() leaves the constant original alone, so each round starts from the full
        // set. The store is reused, so write() must also replace what the previous round left
        // there.
        everywhere.withToggled(level, room).write(*store, "ostrel");
        const LevelMarkers markers = LevelMarkers::read(*store, "ostrel");
        EXPECT_EQ(roomNotifyLevelOf(room, pushRuleState(level), markers), level);
        EXPECT_EQ(markers.ghosted, level == RoomNotifyLevel::ghost ? QList({room, other}) : QList({other}));
    }
    // Another device's order is no change of level.
    EXPECT_TRUE((LevelMarkers{.ghosted = {room, other}}) == (LevelMarkers{.ghosted = {other, room}}));
    // Order is ignored within a list, but it matters which list holds the room.
    EXPECT_FALSE((LevelMarkers{.ghosted = {room}}) == (LevelMarkers{.alarmed = {room}}));
}

TEST_F(Prefs, MuteTimersSkipWhatIsMalformedAndLeaveNoEmptyKey) {
    // In turn: an array instead of an object, text that is no JSON, entries with a textual time or
    // no object at all, and a time that fits into 64 bits but is still refused.
    for (const QString& text :
         QStringList{"[]", "no json", R"({"!a:x": {"until": "soon", "restore": "all"}, "!b:x": 7})",
                     R"({"!a:x": {"until": 9000000000000000000, "restore": "all"}})"}) {
        EXPECT_TRUE(decodeMuteTimers(text).isEmpty()) << text.toStdString();
    }
    // An unknown level does not cost the timer: "loud" becomes all, and the end stays at 5 ms
    // after the epoch.
    EXPECT_EQ(decodeMuteTimers(R"({"!a:example.org": {"until": 5, "restore": "loud"}})"),
              MuteTimers({{room, {QDateTime::fromMSecsSinceEpoch(5), RoomNotifyLevel::all}}}));

    setMuteTimer(*store, "ostrel", room,
                 MuteTimer{QDateTime::fromMSecsSinceEpoch(5), RoomNotifyLevel::alarm});
    EXPECT_EQ(store->getString("ostrel.rooms.mutedUntil.ostrel"),
              R"({"!a:example.org":{"until":5,"restore":"alarm"}})");
    // Removing the last timer has to remove the key, not store an empty object.
    setMuteTimer(*store, "ostrel", room, std::nullopt);
    EXPECT_TRUE(store->keys().isEmpty());
}

}  // namespace
}  // namespace ostrel::test
