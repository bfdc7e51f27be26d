/*
 * Checks the rules behind the people and room detail screens without an app or a server: the tests
 * call functions or a dialog object with made-up input and compare what comes back. The small
 * builders, such as member(), matrixError() and stateEvent(), make the members, errors and events
 * that are passed in. Several tests run through a table, where a new case is a new row. Lists are
 * mostly compared whole, so their order is part of what is checked.
 */
#include <gtest/gtest.h>

#include "base/http.h"
#include "features/people/user_profile_sheet.h"
#include "features/people/user_search.h"
#include "features/room_details/avatar_history.h"
#include "features/room_details/avatar_viewer.h"
#include "features/room_details/invite_errors.h"
#include "features/room_details/member_list.h"
#include "features/room_details/member_sheet.h"
#include "features/room_details/power_level_dialog.h"
#include "features/room_details/room_settings.h"
#include "matrix/errors.h"

namespace ostrel::test {
namespace {

using matrix::Membership;
using matrix::UserId;

// Derives the invited flag from the membership, so that the two can't contradict each other in a
// test.
MemberInfo member(const QString& id, const QString& name, qint64 level,
                  Membership membership = Membership::join) {
    return {.userId = UserId(id),
            .displayName = name,
            .powerLevel = level,
            .invited = membership == Membership::invite,
            .membership = membership};
}

QStringList idsOf(const QList<MemberInfo>& members) {
    QStringList ids;
    for (const MemberInfo& info : members) ids.append(info.userId.toString());
    return ids;
}

// Wraps the error in an exception_ptr, the form in which the invite functions take a failure. The
// status is 429 for M_LIMIT_EXCEEDED and 403 for every other code, and retry_after_ms is left out
// of the body entirely unless a delay is given.
std::exception_ptr matrixError(const QString& code, const QString& message,
                               std::optional<int> retryAfterMs = {}) {
    Json body = Json::object({{"errcode", code}, {"error", message}});
    if (retryAfterMs)
        body = Json::object({{"errcode", code}, {"error", message}, {"retry_after_ms", *retryAfterMs}});
    return std::make_exception_ptr(matrix::MatrixError(code == "M_LIMIT_EXCEEDED" ? 429 : 403, body));
}

TEST(MemberList, SortsByLevelThenNameWithoutCaseThenId) {
    const QList<MemberInfo> sorted = sortMembers({
        member("@b:x", "alice", 0),
        member("@a:x", "Alice", 0),
        member("@c:x", "bob", 50),
        member("@d:x", "Carl", 100),
        member("@e:x", "aaron", 0),
    });
    // Carl (100) and bob (50) lead by level. Among the three at level 0, aaron comes before the
    // two called alice; these are equal without case, so @a:x goes before @b:x.
    EXPECT_EQ(idsOf(sorted), (QStringList{"@d:x", "@c:x", "@e:x", "@a:x", "@b:x"}));
}

TEST(MemberList, GroupsIntoSectionsAndSearchesNamesAndIds) {
    // The levels sit at the edges of the sections: 250 still counts as an admin, while 49 falls
    // just short of moderator and -10 is still a member. Ivo has level 100 but is only invited, so
    // the membership must win over the level.
    const QList<MemberInfo> members = sortMembers({
        member("@owner:x", "Olga", matrix::kCreatorPowerLevel),
        member("@boss:x", "Bea", 250),
        member("@mod:x", "Mo", 50),
        member("@kim:x", "alice", 0),
        member("@low:x", "Lo", -10),
        member("@alice2:x", "Zed", 49),
        member("@inv:x", "Ivo", 100, Membership::invite),
        member("@ban:x", "Ban", 0, Membership::ban),
    });
    const auto groups = groupMembers(members, {});
    ASSERT_EQ(groups.size(), 5);
    EXPECT_EQ(groups[0].section, MemberSection::admins);
    EXPECT_EQ(idsOf(groups[0].members), (QStringList{"@owner:x", "@boss:x"}));
    EXPECT_EQ(groups[1].section, MemberSection::moderators);
    EXPECT_EQ(groups[2].section, MemberSection::members);
    // The order from sortMembers() is kept within a section: Zed with 49, alice with 0, Lo with
    // -10.
    EXPECT_EQ(idsOf(groups[2].members), (QStringList{"@alice2:x", "@kim:x", "@low:x"}));
    EXPECT_EQ(groups[3].section, MemberSection::invited);
    EXPECT_EQ(idsOf(groups[3].members), QStringList{"@inv:x"});
    EXPECT_EQ(groups[4].section, MemberSection::banned);

    // The query is trimmed and compared without case. It finds @kim:x by the name "alice" and
    // @alice2:x by the id, although that one is called Zed.
    const auto found = groupMembers(members, "  ALICE ");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(idsOf(found[0].members), (QStringList{"@alice2:x", "@kim:x"}));
    // A query of blanks filters nothing, so all five sections are back. A query without a match
    // gives no sections at all, as empty ones are left out.
    EXPECT_EQ(groupMembers(members, "   ").size(), 5);
    EXPECT_TRUE(groupMembers(members, "nobody").isEmpty());
}

TEST(MemberList, NamesRolesInBothLanguages) {
    const struct {
        qint64 level;
        QString english, german;
    } cases[] = {
        {matrix::kCreatorPowerLevel, "Owner", "Inhaber"},
        {250, "Admin", "Admin"},
        {100, "Admin", "Admin"},
        {50, "Moderator", "Moderator"},
        {49, "Power 49", "Stufe 49"},
        {0, "", ""},
        {-10, "", ""},
    };
    // A level between the named roles is shown by its number, as with 49. Zero and negative levels
    // get an empty label, so ordinary members carry no mark in the list.
    for (const auto& row : cases) {
        EXPECT_EQ(powerLevelLabel(row.level, StringsEn), row.english) << row.level;
        EXPECT_EQ(powerLevelLabel(row.level, StringsDe), row.german) << row.level;
    }
    // Unlike the label, this text is never empty in these cases: level 0 is called Member. A level
    // without a role name, such as 20, fills both places with its number.
    EXPECT_EQ(roleWithLevel(50, StringsEn), "Moderator (Power 50)");
    EXPECT_EQ(roleWithLevel(0, StringsEn), "Member (Power 0)");
    EXPECT_EQ(roleWithLevel(20, StringsEn), "Power 20 (Power 20)");
    EXPECT_EQ(roleWithLevel(0, StringsDe), "Mitglied (Stufe 0)");
}

TEST(Invitations, ClassifyTheServersAnswers) {
    // M_FORBIDDEN stands for many causes, so the message decides between them, without regard to
    // case, as "BANNED" shows. A message that fits none of them counts as a refusal. M_UNKNOWN is
    // split by its message too, and falls back to other.
    const struct {
        std::exception_ptr error;
        InviteFailure failure;
    } cases[] = {
        {std::make_exception_ptr(HttpError(HttpError::Kind::connection, "refused")), InviteFailure::offline},
        {std::make_exception_ptr(TimeoutError()), InviteFailure::offline},
        {std::make_exception_ptr(std::runtime_error("odd")), InviteFailure::other},
        {matrixError("M_LIMIT_EXCEEDED", "slow down"), InviteFailure::rateLimited},
        {matrixError("M_NOT_FOUND", "no such user"), InviteFailure::userNotFound},
        {matrixError("M_BAD_JSON", "bad"), InviteFailure::invalidAddress},
        {matrixError("M_FORBIDDEN", "User is already joined to the room"), InviteFailure::alreadyInRoom},
        {matrixError("M_FORBIDDEN", "User is BANNED from the room"), InviteFailure::banned},
        {matrixError("M_FORBIDDEN", "You are not in room"), InviteFailure::notInRoom},
        {matrixError("M_FORBIDDEN", "Your power level is too low"), InviteFailure::noPermission},
        {matrixError("M_FORBIDDEN", "No thanks"), InviteFailure::refused},
        {matrixError("M_UNKNOWN", "Failed to contact remote server"), InviteFailure::serverUnreachable},
        {matrixError("M_UNKNOWN", "Something"), InviteFailure::other},
    };
    for (const auto& row : cases) EXPECT_EQ(classifyInviteError(row.error), row.failure);
}

TEST(Invitations, DescribeTheCauseWithItsRemedy) {
    // The wait is rounded up to whole seconds, so 1200 ms become 2 s and nobody is told to try
    // again too early. When the server names no delay, as in the next case, the text says 5 s.
    EXPECT_EQ(describeInviteError(matrixError("M_LIMIT_EXCEEDED", "", 1200), "Kim", StringsEn),
              "The server is slowing you down: too many invites in a short time. Try again in 2 s.");
    EXPECT_EQ(describeInviteError(matrixError("M_LIMIT_EXCEEDED", "slow"), "Kim", StringsDe),
              "Der Server bremst: zu viele Einladungen in kurzer Zeit. In 5 s erneut versuchen.");
    // A refusal without a known cause quotes the server's own words, as they may be the only hint
    // at the reason.
    EXPECT_EQ(
        describeInviteError(matrixError("M_FORBIDDEN", "No thanks"), "Kim", StringsEn),
        "The server refused the invite for Kim: “No thanks”. Possible reasons: the person does not accept "
        "invites from you, or the server does not allow it.");
    EXPECT_EQ(describeInviteError(matrixError("M_FORBIDDEN", "User is banned"), "Kim", StringsEn),
              "Kim is banned from this room. Lift the ban in the member list first, then invite again.");
    // An empty body has no errcode, and the error then reads M_UNKNOWN.
    EXPECT_EQ(describeInviteError(std::make_exception_ptr(matrix::MatrixError(500, Json::object())), "Kim",
                                  StringsEn),
              "Inviting Kim failed: M_UNKNOWN");
    // Just one leading "Exception: " is cut off, so the second one stays in the text.
    EXPECT_EQ(describeInviteError(std::make_exception_ptr(std::runtime_error("Exception: Exception: odd")),
                                  "Kim", StringsEn),
              "Inviting Kim failed: Exception: odd");
}

TEST(Invitations, AreBlockedWithBothRolesNamed) {
    // Not being a member is reported first, before any level is compared. An empty optional means
    // that nothing blocks the invite.
    EXPECT_EQ(inviteBlockedReason({.joined = false}, StringsEn), "You are not a member of this room.");
    EXPECT_EQ(inviteBlockedReason({.joined = true, .mayInvite = true}, StringsEn), std::nullopt);
    // mayInvite is left at its default here, so the reason is built from the two levels: 50 is
    // required and the user has 0.
    EXPECT_EQ(
        inviteBlockedReason({.joined = true, .required = 50, .own = 0}, StringsEn),
        "In this room only Moderator (Power 50) and above may invite. You are Member (Power 0). An admin can "
        "give you a higher role (tap the person in the member list) or invite them.");
}

TEST(MemberSheet, OffersWhatTheRightsAllow) {
    using enum MemberAction;
    // One's own entry offers neither message nor ignore. For others, ignore and unignore take each
    // other's place, and the rest appears only with its right. The actions are compared in the
    // order in which they are offered.
    const struct {
        MemberRights rights;
        QList<MemberAction> actions;
    } cases[] = {
        {{.self = true, .canChangeLevel = true}, {mention, changeLevel}},
        {{}, {message, mention, ignore}},
        {{.ignored = true}, {message, mention, unignore}},
        {{.canChangeLevel = true, .canKick = true, .canBan = true},
         {message, mention, changeLevel, kick, ban, ignore}},
        {{.mayUnban = true}, {message, mention, unban, ignore}},
    };
    for (const auto& row : cases) EXPECT_EQ(memberActionsFor(row.rights), row.actions);
}

TEST(PowerLevelDialog, OffersOnlyWhatTheOwnLevelGrants) {
    // Kim has level 0 and the acting user 50. Three presets are listed, but the highest is
    // disabled, since nobody can grant more than they have.
    PowerLevelDialog moderator("Kim", 0, 50);
    const QList<LevelPreset> presets = moderator.presets();
    ASSERT_EQ(presets.size(), 3);
    EXPECT_TRUE(presets[0].enabled && presets[1].enabled);
    EXPECT_FALSE(presets[2].enabled);
    // Nothing can be applied while the choice equals Kim's present level. Choosing 100 is ignored
    // and leaves the level at 0; choosing 50 works, because the user's own level may still be
    // granted.
    EXPECT_FALSE(moderator.canApply());
    moderator.choose(100);
    EXPECT_EQ(moderator.level(), 0);
    moderator.choose(50);
    EXPECT_TRUE(moderator.canApply());

    // Level 10 matches no preset, so a separate line names it. The line becomes empty once a
    // preset is chosen.
    PowerLevelDialog odd("Kim", 10, 100);
    EXPECT_EQ(odd.otherLevelText(), "Currently level 10");
    odd.choose(0);
    EXPECT_EQ(odd.otherLevelText(), "");
    odd.apply();
    // chosen() is read after apply(). A result of 0 is a real choice here, not a sign for none.
    EXPECT_EQ(odd.chosen(), 0);
}

TEST(RoomSettings, LabelTheStatesValues) {
    // The raw values come from the room's state. An empty or unfamiliar value gets the label for
    // unknown instead of being shown raw.
    EXPECT_EQ(historyVisibilityLabel("world_readable", StringsEn), "Anyone");
    EXPECT_EQ(historyVisibilityLabel("", StringsDe), "Unbekannt");
    EXPECT_EQ(joinRuleLabel("restricted", StringsEn), "Space members");
    EXPECT_EQ(joinRuleLabel("knock_restricted", StringsDe), "Space-Mitglieder oder um Beitritt bitten");
    EXPECT_EQ(joinRuleLabel("whatever", StringsEn), "Unknown");
    // A topic is long from 121 characters on. Blanks at both ends don't count: the last text has
    // 124 characters, but 120 after trimming.
    EXPECT_FALSE(isLongTopic(QString(120, u'a')));
    EXPECT_TRUE(isLongTopic(QString(121, u'a')));
    EXPECT_FALSE(isLongTopic("  " + QString(120, u'a') + "  "));
}

TEST(PeopleSearch, PutsTheTypedIdFirstAndEachPersonOnce) {
    const UserId own("@me:x");
    const QList<matrix::Profile> directory = {{UserId("@me:x"), "Me", {}},
                                              {UserId("@kim:x"), "Kim from the directory", {}},
                                              {UserId("@bo:x"), "Bo", {}}};
    // Of the three directory entries, the user's own is dropped and @kim:x gives way to the typed
    // profile, whose name "Kim" is kept. That leaves Kim and Bo.
    const auto merged = mergeSearchResults(matrix::Profile{UserId("@kim:x"), "Kim", {}}, directory, own);
    ASSERT_EQ(merged.size(), 2);
    EXPECT_EQ(merged[0].displayName, "Kim");
    EXPECT_EQ(merged[1].userId, UserId("@bo:x"));
    // The own id is left out of directory results only. Typed in full, it is still found.
    EXPECT_EQ(mergeSearchResults(matrix::Profile{own, {}, {}}, {}, own).size(), 1);
}

// Builds a state event with just the fields that the history reads; the time is in milliseconds
// since the epoch.
Json stateEvent(const QString& type, const QString& stateKey, const Json& content, qint64 time) {
    return Json::object(
        {{"type", type}, {"state_key", stateKey}, {"content", content}, {"origin_server_ts", time}});
}

TEST(AvatarHistory, ListsEachPictureOnceByTheDayItWasFirstSet) {
    const QString room = "!r:x";
    const auto avatar = [&](const QString& url, qint64 time) {
        return stateEvent("m.room.avatar", "", Json::object({{"url", url}}), time);
    };
    // Picture a was set at 1 and again at 3. It counts from 1, so it comes after b from 2, and the
    // list reads c, b, a. The last two events add nothing: one has an https address instead of
    // mxc, the other a number where the text should be.
    const QList<Json> events{
        avatar("mxc://x/c", 4),   avatar("mxc://x/a", 3),
        avatar("mxc://x/b", 2),   avatar("mxc://x/a", 1),
        avatar("https://x/d", 5), stateEvent("m.room.avatar", "", Json::object({{"url", 7}}), 6)};
    QStringList urls;
    for (const PastAvatar& past : pastAvatarsFrom(events, room)) urls.append(past.url.toString());
    EXPECT_EQ(urls, (QStringList{"mxc://x/c", "mxc://x/b", "mxc://x/a"}));
    EXPECT_EQ(pastAvatarsFrom(events, room).last().firstSet.toMSecsSinceEpoch(), 1);

    // With a user id the same function reads m.room.member events instead. Only those whose state
    // key is that user count, and one without an avatar_url adds no picture.
    const QString user = "@kim:x";
    const QList<Json> members{
        stateEvent("m.room.member", user, Json::object({{"avatar_url", "mxc://x/k"}}), 1),
        stateEvent("m.room.member", "@other:x", Json::object({{"avatar_url", "mxc://x/o"}}), 2),
        stateEvent("m.room.member", user, Json::object({{"membership", "join"}}), 3)};
    ASSERT_EQ(pastAvatarsFrom(members, user).size(), 1);
    EXPECT_EQ(pastAvatarsFrom(members, user)[0].url, QUrl("mxc://x/k"));

    // The filter is compared as exact text. A person's history is narrowed to the events they
    // sent, while a room's picture can be set by several people, so that filter names no sender.
    EXPECT_EQ(avatarHistoryFilter(user), R"({"types":["m.room.member"],"senders":["@kim:x"]})");
    EXPECT_EQ(avatarHistoryFilter(room), R"({"types":["m.room.avatar"]})");
}

TEST(ProfileSheet, OffersWhatFitsThePerson) {
    using enum ProfileAction;
    // On one's own profile only the link is left, even when hasDirectChat is set.
    EXPECT_EQ(profileActionsFor({.own = true, .hasDirectChat = true}), QList{copyLink});
    // Hiding is offered without a direct chat as well. Once allHidden is set, unhide takes the
    // place of ghost, just as unignore takes that of ignore.
    EXPECT_EQ(profileActionsFor({}), (QList{sendMessage, copyLink, ignore, ghost}));
    EXPECT_EQ(profileActionsFor({.ignored = true, .hasDirectChat = true, .allHidden = true}),
              (QList{sendMessage, copyLink, unignore, unhide}));
}

TEST(AvatarViewer, NamesTheSavedFileAfterThePersonAndTheType) {
    // The type picks the extension, and an empty type ends in .jpg. A name of blanks becomes
    // "avatar". Each character that file systems may refuse, and the tab too, turns into one
    // underscore, so a name can't lead into another folder.
    const struct {
        QString name, type, file;
    } cases[] = {
        {"Kim", "image/webp", "Kim.webp"},
        {"Kim", "image/png", "Kim.png"},
        {"Kim", "image/gif", "Kim.gif"},
        {"Kim", "image/jpeg", "Kim.jpg"},
        {"   ", "", "avatar.jpg"},
        {"a/b\\c:d*e?f\"g<h>i|j", "", "a_b_c_d_e_f_g_h_i_j.jpg"},
        {"tab\tname", "image/png", "tab_name.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(avatarFileName(c.name, c.type), c.file) << c.name.toStdString();
}

}  // namespace
}  // namespace ostrel::test
