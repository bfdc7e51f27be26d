/*
 * Covers the key rules that need no clock or transport: when a media key is shared or replaced,
 * how its message is written, and which messages are accepted. The plan is worked out from the
 * key's age, the members and the present holders, so each case is one table row. Message tests
 * build valid content first and then alter it.
 */
#include "features/call/keys/call_keys.h"

namespace ostrel::test {
namespace {

using namespace call;
using matrix::RoomId;
using matrix::UserId;

const UserId me("@me:example.org");
const UserId other("@other:example.org");
const RoomId room("!call:example.org");
// The number is when the device's membership began. It is part of the comparison, so the same
// device with another number is a different recipient.
const KeyRecipient self{me, "MINE", 1};
const KeyRecipient first{other, "ONE", 2};
const KeyRecipient second{other, "TWO", 3};

// Fixes the own user and device, so that a row varies just the key's existence, its age, the
// members and the holders.
KeyPlan plan(bool keyExists, Duration age, const QList<KeyRecipient>& members,
             const QList<KeyRecipient>& holders) {
    return planKeyDistribution(keyExists, age, members, "MINE", me, holders);
}

// A plan says whether to make a new key, and who is to receive one. At 5 s the joiner alone gets
// the old key; at 12 s everybody gets a new one. Age alone changes nothing: after 60 s without a
// newcomer the key stays. The own device is a member but not a recipient.
TEST(CallKeys, aKeyIsSharedWithNewcomersWhileYoungAndReplacedWhenOldOrSomeoneLeft) {
    const KeyRecipient rejoined{other, "ONE", 9};
    const struct {
        const char* what;
        KeyPlan expected;
        KeyPlan actual;
    } cases[] = {
        {"alone at first", {true, {}}, plan(false, 0s, {self}, {})},
        {"nobody new", {false, {}}, plan(true, 60s, {self, first}, {first})},
        {"a joiner at 5 s", {false, {second}}, plan(true, 5s, {self, first, second}, {first})},
        {"a joiner at 12 s", {true, {first, second}}, plan(true, 12s, {self, first, second}, {first})},
        {"a leaver", {true, {first}}, plan(true, 1s, {self, first}, {first, second})},
        {"a device that joined again", {true, {rejoined}}, plan(true, 1s, {self, rejoined}, {first})},
    };
    for (const auto& [what, expected, actual] : cases) EXPECT_EQ(actual, expected) << what;
}

TEST(CallKeys, theKeyContentNamesTheDeviceAndTheRoom) {
    const QByteArray key = generateMediaKey();
    ASSERT_EQ(key.size(), 16);
    EXPECT_NE(generateMediaKey(), key);
    const Json content = buildKeyContent("MINE", 7, QByteArray(16, 'k'), room, me, 1234);
    // The same key is written under both `media_key` and `keys`, so a change to one has to be made
    // to the other. The sixteen `k` bytes make the Base64 text predictable.
    EXPECT_EQ(content.serialize(),
              R"({"room_id":"!call:example.org","member_id":"@me:example.org:MINE",)"
              R"("media_key":{"index":7,"key":"a2tra2tra2tra2tra2traw=="},)"
              R"("keys":{"index":7,"key":"a2tra2tra2tra2tra2traw=="},)"
              R"("member":{"claimed_device_id":"MINE","id":"@me:example.org:MINE"},"sent_ts":1234})");
    EXPECT_EQ(parseKeyContent(content, room, me, "MINE"),
              (ReceivedKey{"@me:example.org:MINE", 7, QByteArray(16, 'k')}));
}

TEST(CallKeys, onlyAValidKeyFromTheDeviceItNamesIsTaken) {
    const Json valid = buildKeyContent("ONE", 3, QByteArray(16, 'k'), room, other, 0);
    const auto withKey = [&](const char* field, Json entry) {
        return Json(valid).set(field, std::move(entry));
    };
    const struct {
        const char* what;
        Json content;
        QString device;
    } cases[] = {
        {"another room", Json(valid).set("room_id", "!other:example.org"), "ONE"},
        {"no member", Json(valid).remove("member"), "ONE"},
        {"claimed by another device of the sender", valid, "TWO"},
        {"index 256", withKey("media_key", Json::object({{"index", 256}, {"key", "a2s="}})).remove("keys"),
         "ONE"},
        {"a key that is no Base64", withKey("media_key", Json::object({{"index", 1}, {"key", "!!"}})), "ONE"},
    };
    for (const auto& [what, content, device] : cases) {
        EXPECT_FALSE(parseKeyContent(content, room, other, device)) << what;
    }
    // An index given as text makes `media_key` unusable, so `keys` is read instead. Its `a2s`
    // lacks the Base64 padding and still decodes to the two bytes `kk`, which also shows that the
    // parser does not insist on 16 bytes.
    const Json fallback = withKey("media_key", Json::object({{"index", "1"}}))
                              .set("keys", Json::object({{"index", 4}, {"key", "a2s"}}));
    EXPECT_EQ(parseKeyContent(fallback, room, other, "ONE"),
              (ReceivedKey{"@other:example.org:ONE", 4, "kk"}));
}

}  // namespace
}  // namespace ostrel::test
