/*
 * Checks how a room's notification level is spread over push rules on the server and markers and
 * timers on the device. The tests choose levels through RoomLevels, look at the rules by asking
 * the server directly, and use the proxy to refuse, stall or hold single requests. Time comes from
 * a fake clock, so a timed mute runs out when a test moves the clock and lets a tick of MuteTicker
 * come.
 */
#include "core/prefs/room_levels.h"

#include <gtest/gtest.h>

#include "core/prefs/mute_ticker.h"
#include "matrix/rooms/room.h"
#include "matrix/sync/sync_loop.h"
#include "settings/settings_fixture.h"

namespace ostrel::test {
namespace {

class Levels : public testing::Test, public SettingsDevice {
protected:
    // The room member is initialised before this body runs, so the room exists on the server when
    // the app starts.
    Levels() { app.start(); }

    RoomLevels& levels() { return app.get(roomLevelsProvider); }
    RoomNotifyLevel levelOf(const QString& id) { return levels().levelOf(app.room(id)); }

    void choose(const QString& id, RoomNotifyLevel level, std::optional<QDateTime> until = {}) {
        // await() passes on an error of the write, which the refusal test relies on.
        await(levels().writeRoomNotifyLevel(app.room(id), level, until));
    }

    void muteFor(const QString& id, std::chrono::seconds period) {
        choose(id, RoomNotifyLevel::muted, clock->now().addSecs(period.count()));
    }

    /// The kinds under which the server holds a rule for the room.
    QStringList serverKinds(const QString& id) {
        QStringList kinds = {"override", "room"};
        kinds.removeIf([&](const QString& kind) { return serverRule(app.user, kind, id).view().isNull(); });
        return kinds;
    }

    bool hasTimer(const QString& id) {
        return readMuteTimers(store(), "ostrel").contains(matrix::RoomId(id));
    }

    /// Lets the wall clock pass `period`, and makes a tick come without running into any time-out.
    void tickAfter(std::chrono::seconds period) {
        // advance() carries the wall clock along as well, so the tick sees a time later by period
        // plus kInterval.
        clock->setNow(clock->now().addSecs(period.count()));
        clock->advance(MuteTicker::kInterval);
    }

    const QString room = app.user.createRoom(Json::object({{"name", "Garden"}}));
};

TEST_F(Levels, EachGivesItsPushRulesAndSurvivesARestart) {
    // The order matters: each level has to remove the rules of the one before, for instance the
    // override rule of muted when alarm follows. Alarm, all and silent leave the same empty rules;
    // markers on the device tell them apart.
    const std::pair<RoomNotifyLevel, QStringList> cases[] = {
        {RoomNotifyLevel::muted, {"override"}},
        {RoomNotifyLevel::alarm, {}},
        {RoomNotifyLevel::mentions, {"room"}},
        {RoomNotifyLevel::ghost, {"override"}},
        {RoomNotifyLevel::all, {}},
        {RoomNotifyLevel::silent, {}},
    };
    for (const auto& [level, kinds] : cases) {
        SCOPED_TRACE(idOf(level).toStdString());
        choose(room, level);
        EXPECT_EQ(levelOf(room), level);
        EXPECT_EQ(serverKinds(room), kinds);
        for (const QString& kind : kinds) {
            EXPECT_FALSE(serverRule(app.user, kind, room)["actions"].toStringList().contains("notify"));
        }
    }
    app.restart();
    EXPECT_EQ(levelOf(room), RoomNotifyLevel::silent);
}

TEST_F(Levels, ARefusalChangesNothing) {
    choose(room, RoomNotifyLevel::alarm);
    proxy.on("PUT", "/pushrules/", script::matrixError(403, "M_FORBIDDEN"));
    // Neither a timer nor the new level may outlive a refused rule, or the room would seem muted
    // here while the server still notifies.
    EXPECT_THROW(muteFor(room, 1h), Error);
    EXPECT_EQ(levelOf(room), RoomNotifyLevel::alarm);
    EXPECT_FALSE(hasTimer(room));
}

TEST_F(Levels, ATimedMuteEndsOnTimeAtTheLevelBeforeTheFirstMute) {
    choose(room, RoomNotifyLevel::alarm);
    muteFor(room, 8h);
    // The second mute changes the time, but the level to return to stays alarm, not the muted
    // state it found.
    muteFor(room, 1h);
    EXPECT_EQ(levels().mutedUntil(app.room(room)), clock->now().addSecs(3600));

    // This tick comes one interval before the end and must change nothing; the next falls exactly
    // on it.
    tickAfter(1h - 2 * MuteTicker::kInterval);
    EXPECT_EQ(serverKinds(room), QStringList{"override"});

    tickAfter(0s);
    ASSERT_TRUE(eventually([&] { return !hasTimer(room); }));
    EXPECT_EQ(levelOf(room), RoomNotifyLevel::alarm);
    EXPECT_TRUE(serverKinds(room).isEmpty());
}

TEST_F(Levels, AMuteThatRanOutMeanwhileEndsAtTheNextStart) {
    choose(room, RoomNotifyLevel::mentions);
    // Quit before any sync has brought the mute, so that the next start begins with the rules of before.
    proxy.on("GET", "/sync", script::stall());
    muteFor(room, 1h);
    app.quit();
    proxy.clearRules();
    clock->setNow(clock->now().addDays(1));
    app.start();

    // The app starts with rules that still say mentions. It must send the change all the same,
    // since the mute's override rule stands on the server.
    ASSERT_TRUE(eventually([&] { return !hasTimer(room); }));
    EXPECT_EQ(serverKinds(room), QStringList{"room"});
}

TEST_F(Levels, AFailedEndIsTriedAgainAndKeepsAMuteThatWasSetMeanwhile) {
    const QString other = app.user.createRoom();
    muteFor(other, 1h);
    muteFor(room, 60s);
    // Setting the mutes may have sent requests of its own, so counting starts here.
    proxy.clearRequests();
    proxy.once("DELETE", "/pushrules/", script::matrixError(500, "M_UNKNOWN"));
    tickAfter(60s);
    ASSERT_TRUE(eventually([&] { return proxy.count("DELETE", "/pushrules/") == 1; }));
    choose(other, RoomNotifyLevel::all);
    EXPECT_TRUE(hasTimer(room));

    QPointer<Exchange> held;
    proxy.once("DELETE", "/pushrules/", [&](Exchange& exchange) { held = &exchange; });
    tickAfter(0s);
    ASSERT_TRUE(eventually([&] { return !held.isNull(); }));
    // The new mute of other is written while the end of room's mute waits for its answer. An end
    // that saved a list of timers read before the request would wipe the new one.
    const Task<> meanwhile =
        levels().writeRoomNotifyLevel(app.room(other), RoomNotifyLevel::muted, clock->now().addDays(1));
    held->forward();

    ASSERT_TRUE(eventually([&] { return !hasTimer(room) && meanwhile.isFinished(); }));
    EXPECT_TRUE(hasTimer(other));
}

TEST_F(Levels, AHiddenChatIsMarkedReadListedAndComesBackMuted) {
    const matrix::EventId last(app.user.sendText(room, "Hello"));
    // The app has to know the message first, as hiding marks the room read up to its last event.
    ASSERT_TRUE(eventually([&] { return app.room(room).lastEvent()->id == last; }));
    app.go("/settings/hidden");
    app->waitFor("Nothing hidden");

    choose(room, RoomNotifyLevel::ghost);
    EXPECT_TRUE(eventually([&] { return app.room(room).fullyReadEventId() == last; }));
    app->waitFor("Garden");
    app->waitFor("0 unread · silent since you hid it");

    app->click("Unhide");
    app->waitFor("Notifications muted");
    app->waitFor("Nothing hidden");
    // Unhiding leads to muted, not to the level the room had before.
    EXPECT_EQ(levelOf(room), RoomNotifyLevel::muted);
}

}  // namespace
}  // namespace ostrel::test
