/*
 * Takes pictures of the room details, the member list and the people page, with the sheets and
 * dialogs they open, in each supported language, two window widths and two themes. DetailsScreens
 * sets up one room with three people on the homeserver and keeps one app running for all rounds.
 * Each round sets language, theme and size first and then calls showEach(), which walks the same
 * path through the screens and must leave them ready for the next walk.
 */
#include <gtest/gtest.h>

#include "core/l10n/locale_controller.h"
#include "core/theme/theme_controller.h"
#include "features/people/people_strings.h"
#include "features/room_details/room_details_strings.h"
#include "features/rooms/actions/room_action_strings.h"
#include "support/sample_media.h"
#include "window/clipped_parts.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

/// Every screen of the room details and the people, with what they open.
class DetailsScreens {
public:
    // Members are initialised in the order they are declared, and app is built from admin, so
    // admin has to stay above it.
    RawUser admin = RawUser::create("admin");
    RawUser moderator = RawUser::create("mod");
    RawUser member = RawUser::create("plain");
    QString room;
    SignedInApp app{admin};

    DetailsScreens() {
        admin.setDisplayName("Ada Admin");
        moderator.setDisplayName("Mo Moderator");
        member.setDisplayName("Pat Plain");
        // The creator must be listed here as well, since this replaces the default list of users.
        // Pat isn't in it and so stays at the default level.
        const Json levels = Json::object({{"users", Json::object({{admin.id, 100}, {moderator.id, 50}})}});
        room = admin.createRoom(Json::object({{"name", "Allotment"},
                                              {"topic", "Sharing seeds, tools and the harvest of plot 7."},
                                              {"invite", QStringList{moderator.id, member.id}},
                                              {"power_level_content_override", levels}}));
        moderator.join(room);
        member.join(room);
        // Two pictures are set one after the other, so that the picture history has an earlier one
        // to show.
        const QString first = admin.upload(samplePicture({256, 256}, Qt::darkGreen), "image/png");
        const QString second = admin.upload(samplePicture({256, 256}, Qt::darkCyan), "image/png");
        admin.setState(room, "m.room.avatar", Json::object({{"url", first}}));
        admin.setState(room, "m.room.avatar", Json::object({{"url", second}}));
        const QString pin = moderator.sendText(room, "The water tap is fixed, use it freely 💧");
        admin.setState(room, "m.room.pinned_events", Json::object({{"pinned", QStringList{pin}}}));
        // The app starts only when the room is complete on the server, with its joins, pictures
        // and pinned message.
        app.start();
        app.room(room);
    }

    // Runs several times on the same app, so each sheet opened here is closed again. The suffix
    // sets the rounds apart; without it each would write the same file names.
    void showEach(const QString& suffix) {
        // Built anew in every call, after the language has been set, because the texts serve to
        // find things on the screen.
        const RoomDetailsStrings details;
        const PeopleStrings people;
        const RoomActionStrings levels;
        // The landmark is looked up before the picture is taken, so a missing part shows up as a
        // failed lookup and not just as an odd picture.
        const auto save = [&](const QString& name, const QString& landmark) {
            app->centreOf(landmark);
            app->screenshot("details-" + name + suffix);
        };
        // Waits until the sheet has gone, or the next click could still meet it.
        const auto close = [&](const QString& landmark) {
            app->press(Qt::Key_Escape);
            app->waitUntilGone(landmark);
        };

        app.go("/rooms/" + room + "/details");
        save("info-top", details.roomPicture());
        // The rows whose chips are widest in German, which must keep their icons in a narrow window.
        save("info-settings", details.whoCanJoin());
        // The heading is looked up in capitals, the way it is shown.
        save("info", details.pinnedMessages().toUpper());
        app->click(details.notifications());
        save("notify-level", levels.notificationsFor("Allotment"));
        close(levels.notificationsFor("Allotment"));
        app->click(details.mute());
        save("mute", levels.mute("Allotment"));
        close(levels.mute("Allotment"));
        app->click(details.roomPicture());
        // The sheet is open at this point, so the check for cut-off texts covers the dates of both
        // pictures, in each language and width.
        save("avatar", details.pictureHistory());
        // The day a picture was first set stays whole, also as "31. Dez. 2026".
        EXPECT_EQ(clippedParts(*app->window().contentItem()), QStringList()) << suffix.toStdString();
        close(details.pictureHistory());

        app.go("/rooms/" + room + "/details/members");
        save("members", member.id);
        app->click(member.id);
        save("member-sheet", details.changePowerLevel());
        app->click(details.changePowerLevel());
        save("power-level", details.powerLevelFor("Pat Plain"));
        close(details.powerLevelFor("Pat Plain"));
        app->click(details.invite());
        app->fill(people.pickerHint(), "Pat");
        save("invite", people.inviteToRoom());
        close(people.inviteToRoom());

        app.go("/people");
        // The full id, which is listed whatever the directory has indexed by now.
        app->fill(people.searchHint(), moderator.id);
        save("people", moderator.id);
        app->click(moderator.id);
        save("profile", people.copyProfileLink());
        close(people.copyProfileLink());
        app->click(people.selectSeveral());
        app->fill(people.searchHint(), moderator.id);
        app->click(moderator.id);
        // One person has been picked, so the button carries the count 1. The same text is needed
        // to find it and to click it.
        save("people-picking", people.createGroupCount(1));
        app->click(people.createGroupCount(1));
        save("group-name", people.nameTheGroup());
        close(people.nameTheGroup());
        // Leaves the picking mode. The next round taps a person to open their profile and looks
        // for the button that starts picking, and both need the single mode.
        app->click(people.singleChat());
    }
};

TEST(DetailsAndPeople, Screenshots) {
    // One app and one room serve all rounds, which spares a sign-in for each combination.
    DetailsScreens t;
    for (const Strings strings : kSupportedLocales) {
        t.app.get(localeControllerProvider).setLocale(strings);
        for (const bool narrow : {false, true}) {
            for (const QString& theme : {QString("daylight"), QString("navy")}) {
                t.app.get(themeControllerProvider).setThemeId(theme);
                t.app->resize(narrow ? QSize(380, 720) : QSize(1280, 720));
                // The navy theme in the small window, for instance, gives a suffix that ends in
                // "-narrow-dark".
                t.showEach(QString("-%1-%2-%3")
                               .arg(strings.languageCode(), narrow ? u"narrow" : u"wide",
                                    theme == u"navy" ? u"dark" : u"light"));
            }
        }
    }
}

}  // namespace
}  // namespace ostrel::test
