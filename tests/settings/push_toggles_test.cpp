/*
 * Feeds hand-written push rules to the functions behind the notification switches and checks which
 * rules each toggle, keyword and sound setting takes into account.
 */
#include "features/settings/notifications/push_toggles.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

matrix::PushRuleSet rulesFrom(const QByteArray& global) {
    return matrix::PushRuleSet::fromContent(Json::object({{"global", Json::parse(global)}}));
}

TEST(PushToggles, AToggleIsOffOnlyWhenAllItsRulesAre) {
    EXPECT_TRUE(isToggleOn(PushToggle::mentions, {}));

    // One enabled mention rule keeps mentions on. room_one_to_one counts under underride, so the
    // enabled entry under override does not keep directMessages on.
    const auto rules = rulesFrom(R"({"override": [
        {"rule_id": ".m.rule.contains_display_name", "enabled": false},
        {"rule_id": ".m.rule.is_user_mention", "enabled": true},
        {"rule_id": ".m.rule.room_one_to_one", "enabled": true}],
        "underride": [{"rule_id": ".m.rule.room_one_to_one", "enabled": false}]})");
    EXPECT_TRUE(isToggleOn(PushToggle::mentions, rules));
    EXPECT_FALSE(isToggleOn(PushToggle::directMessages, rules));
}

TEST(PushToggles, KeywordsAndSoundConcernOnlyTheUsersOwnRules) {
    const auto rules = rulesFrom(R"({"content": [
        {"rule_id": ".m.rule.contains_user_name", "default": true, "pattern": "kim",
         "actions": [{"set_tweak": "sound", "value": "default"}]},
        {"rule_id": "one", "pattern": "cake", "actions": ["notify", {"set_tweak": "sound"}]},
        {"rule_id": "two", "pattern": "cake"}, {"rule_id": "empty", "pattern": ""}]})");
    // The default rule and the empty pattern yield no keyword. "cake" is listed once, though two
    // rules carry it and both ids are needed to remove it.
    EXPECT_EQ(keywordsFrom(rules), QStringList{"cake"});
    EXPECT_EQ(keywordRuleIds(rules, "cake"), QStringList({"one", "two"}));
    EXPECT_FALSE(isSoundOn(rules));
    // The sound tweak without a value is replaced, not joined by a second one.
    EXPECT_EQ(withSound(soundManagedRules(rules).first().rule.actions, true).serialize(),
              R"(["notify",{"set_tweak":"sound","value":"default"}])");
}

}  // namespace
}  // namespace ostrel::test
