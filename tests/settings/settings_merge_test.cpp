/*
 * Checks the rules by which settings travel between a device and its accounts. syncSettings()
 * takes the local values, the stamps of the previous round and those each account holds, and
 * returns the new stamps, the values to write here and what to upload. The other tests cover which
 * keys may travel and how stamps survive the trip through JSON.
 */
#include "core/prefs/sync/settings_merge.h"

#include <gtest/gtest.h>

#include "core/prefs/sync/synced_keys.h"

namespace ostrel::test {
namespace {

const QString kEnter = "ostrel.chat.enterToSend";
const QString kSort = "ostrel.chat.sortMode";
constexpr qint64 kNow = 1000;

TEST(SyncedKeys, OnlyListedPrefixesTravelAndDeviceSettingsNever) {
    for (const QString& key : QStringList{"ostrel.fx.reduceMotion", "ostrel.locale", "ostrel.ai.apiKeyHint",
                                          "ostrel.rooms.silent.ostrel"}) {
        EXPECT_TRUE(isSyncedSetting(key)) << key.toStdString();
    }
    // A listed prefix is not enough: downloadFolder stays here though other chat settings travel.
    // apiKey and apiKey.x are barred while apiKeyHint is not, so the match ends at a segment.
    for (const QString& key :
         QStringList{"ostrel.ai.apiKey", "ostrel.ai.apiKey.x", "ostrel.ai.styleProfile@ostrel",
                     "ostrel.theme.fontScale", "ostrel.chat.downloadFolder", "ostrel.lock.enabled",
                     "ostrel.settingsSync.state", "chat.draft.!a:x"}) {
        EXPECT_FALSE(isSyncedSetting(key)) << key.toStdString();
    }
}

TEST(SyncedKeys, AnAccountsSlotIsAWholeSegment) {
    EXPECT_FALSE(holdsAccountSlot("ostrel.rooms.ghosted.ostrel_17", "ostrel"));
    EXPECT_EQ(remoteSettingKey("ostrel.bridges.ack.ostrel.signal", "ostrel"),
              "ostrel.bridges.ack.{account}.signal");
    // The last segment equals the slot, but this key is not kept per account, so it stays as it
    // is.
    EXPECT_EQ(remoteSettingKey("ostrel.chat.ostrel", "ostrel"), "ostrel.chat.ostrel");
}

TEST(SettingStamps, KeepTheirKindsAndDropWhatDoesNotFit) {
    // JSON does not tell 3 from 3.0, so each stamp carries its kind. std::nullopt marks a removed
    // setting, which has to travel like a value.
    const SettingStamps all = {
        {"b", {true, 1}},         {"i", {qint64(3), 2}},        {"d", {3.0, 3}},
        {"s", {QString("x"), 4}}, {"l", {QStringList{"x"}, 5}}, {"x", {std::nullopt, 0}}};
    EXPECT_EQ(decodeStamps(Json::parse(encodeStamps(all).serialize())), all);

    // The kind decides how a value is read: 3.9 as an integer becomes 3, and a removal ignores the
    // value beside it. The entries from "text as flag" on are dropped.
    const Json event = Json::parse(R"({
        "i": {"v": 3.9, "k": "i", "t": 2}, "d": {"v": 3, "k": "d", "t": 3}, "x": {"v": 1, "k": "x", "t": 0},
        "text as flag": {"v": "yes", "k": "b", "t": 5}, "mixed list": {"v": ["a", 1], "k": "l", "t": 5},
        "too large": {"v": 1e300, "k": "i", "t": 5}, "unknown kind": {"v": 1, "k": "q", "t": 5},
        "negative": {"v": true, "k": "b", "t": -1}, "timeless": {"v": true, "k": "b"}, "no object": 7})");
    EXPECT_EQ(decodeStamps(event), SettingStamps({{"i", all["i"]}, {"d", all["d"]}, {"x", all["x"]}}));
}

TEST(SettingsMerge, AFirstRoundYieldsToTheAccountAndUploadsTheRest) {
    // Without previous stamps the account's value wins even with time 0. Local values go up with
    // time 0 too, not kNow, so a dated change from elsewhere beats them.
    const SettingsRound round = syncSettings({"ostrel"}, {{kEnter, false}, {kSort, QString("alphabetical")}},
                                             std::nullopt, kNow, {{"ostrel", {{kEnter, {true, 0}}}}});
    EXPECT_EQ(round.writes.keys(), QStringList{kEnter});
    EXPECT_EQ(round.uploads["ostrel"],
              SettingStamps({{kEnter, {true, 0}}, {kSort, {QString("alphabetical"), 0}}}));
}

TEST(SettingsMerge, TheNewestChangeWins) {
    // A local value that differs from the previous stamp counts as changed now and gets kNow, or
    // one more than the previous time if that is later: 9000 leads to 9001. The later stamp wins,
    // and a tie goes to the account.
    const struct {
        const char* name;
        std::optional<bool> local;
        SettingStamp previous;
        SettingStamp remote;
        SettingStamp merged;
    } cases[] = {
        {"nothing new", true, {true, 5}, {true, 5}, {true, 5}},
        {"changed here", false, {true, 5}, {true, 5}, {false, kNow}},
        {"changed there", true, {true, 5}, {false, 6}, {false, 6}},
        {"removed here", std::nullopt, {true, 5}, {true, 5}, {std::nullopt, kNow}},
        {"removed there", true, {true, 5}, {std::nullopt, 6}, {std::nullopt, 6}},
        {"a tie", false, {true, 5}, {true, kNow}, {true, kNow}},
        {"after a clock that runs ahead", false, {true, 9000}, {true, 9000}, {false, 9001}},
    };
    for (const auto& [name, local, previous, remote, merged] : cases) {
        SCOPED_TRACE(name);
        const SettingValues values = local ? SettingValues{{kEnter, *local}} : SettingValues();
        const SettingsRound round = syncSettings({"ostrel"}, values, SettingStamps{{kEnter, previous}}, kNow,
                                                 {{"ostrel", {{kEnter, remote}}}});
        EXPECT_EQ(round.stamps[kEnter], merged);
        // The tie shows both conditions: the merged value differs from the local one, so it is
        // written, but equals the account's stamp, so nothing is uploaded.
        EXPECT_EQ(round.writes.contains(kEnter), merged.v != std::optional<PreferenceValue>(local));
        EXPECT_EQ(round.uploads.contains("ostrel"), merged != remote);
    }
}

TEST(SettingsMerge, AccountsShareSettingsButNotEachOthersRooms) {
    const SettingStamp hidden{QStringList{"!a:x"}, 5};
    const SettingStamps second = {{kEnter, {false, 5}},
                                  {"ostrel.rooms.ghosted.{account}", hidden},
                                  {"ostrel.rooms.silent.ostrel", hidden}};
    // Two stamps must vanish: that of ostrel_9, an account not taking part, and the silent list in
    // which the second account names the first one's slot.
    const SettingsRound round =
        syncSettings({"ostrel", "ostrel_2"}, {}, SettingStamps{{"ostrel.rooms.ghosted.ostrel_9", hidden}},
                     kNow, {{"ostrel", {}}, {"ostrel_2", second}});

    EXPECT_EQ(round.stamps.keys(), QStringList({kEnter, "ostrel.rooms.ghosted.ostrel_2"}));
    EXPECT_EQ(round.uploads["ostrel"].keys(), QStringList{kEnter});
    EXPECT_EQ(round.uploads["ostrel_2"].keys(), QStringList({kEnter, "ostrel.rooms.ghosted.{account}"}));
}

}  // namespace
}  // namespace ostrel::test
