/*
 * Runs the signed-in app in a real window and checks what the chat timeline shows, where its rows
 * stand and which events it marks read. Traffic goes through a scripted proxy in front of a test
 * homeserver, so a test can hold, fail or count requests. Events come in two ways: most tests
 * queue them in a staged room and hand them over with deliver(), while two tests write to a real
 * room and sign in again so that history has to be paged in. The tests find items by their visible
 * text and wait for a condition or a layout before they measure, because the window works
 * asynchronously.
 */
#include <gmock/gmock.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "core/l10n/locale_controller.h"
#include "core/matrix/accounts.h"
#include "core/media/picture_view.h"
#include "core/overlays/overlays.h"
#include "core/prefs/chat_prefs.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/theme/theme_controller.h"
#include "features/chat/base/chat_controller.h"
#include "features/chat/base/chat_strings.h"
#include "features/chat/chat_views.h"
#include "features/chat/keys/key_request_sheet.h"
#include "features/chat/keys/key_strings.h"
#include "features/chat/timeline/timeline_list.h"
#include "matrix/session/auth.h"
#include "platform/main_window.h"
#include "support/matrix_user.h"
#include "support/scripted_server.h"
#include "window/fake_ports.h"
#include "window/signed_in_app.h"
#include "window/staged_room.h"

namespace ostrel::test {
namespace {

using namespace matrix;

const QString kJumpButton = "Jump to the newest message";

// The order of the fields matters: the app is built with the proxy's address and its prepare step
// reads `reports`, so both are declared before it. They are destroyed in reverse, which takes the
// staged room away before the app whose client it was built on.
class TimelineWindow : public testing::Test {
protected:
    TimelineWindow() {
        app.start();
        // The proxy answers read markers itself with an empty object, and the requests stay
        // recorded for readMarkers().
        proxy.on("POST", "/read_markers", script::json(Json::object()));
        // The staged room needs the client, which is taken after start(), so it is an optional
        // filled in here and not an ordinary member.
        staged.emplace(app.client());
    }

    // Delivers what was staged so far before it navigates, so the timeline opens with those events
    // in place. An empty location stands for the staged room itself. Events staged later need
    // their own deliver().
    void open(const QString& location = {}) {
        staged->deliver();
        app.go(location.isEmpty() ? roomLocation(staged->id) : location);
        waitForLayout();
    }

    // Looks the list up again on each call, so a test may go to another room and call it
    // afterwards. It waits for an item named "Messages" in English, so it cannot be used once the
    // language has changed.
    TimelineList& list() { return static_cast<TimelineList&>(app->waitFor("Messages")); }
    ChatController& chat() { return list().controller()->chat(); }

    // Waits for rows, then for one more complete layout. polish() asks for a pass even when
    // nothing has changed; it merely schedules it, so the signal can still be awaited on the next
    // line. An ASSERT that fails in here leaves this helper, not the test that called it.
    void waitForLayout() {
        ASSERT_TRUE(eventually([&] { return !list().liveRows().empty(); }));
        list().polish();
        await(nextSignal(list(), &TimelineList::laidOut));
    }

    void scrollBy(int distance) {
        list().scrollBy(distance);
        waitForLayout();
    }

    // An item can exist while it lies outside the viewport, so being found is not enough. The
    // item's rectangle is mapped into the list, and a partial overlap already counts as in view.
    bool isInView(const QString& text) {
        const QQuickItem* item = app->find(text);
        return item && list().boundingRect().intersects(item->mapRectToItem(&list(), item->boundingRect()));
    }

    /// Where the text of each numbered message in view is in the window.
    QMap<QString, QPointF> textPositions() {
        QMap<QString, QPointF> positions;
        // The anchors keep out texts that merely contain such a name, like "Message 3 again".
        for (const QString& name : app->visibleNames().filter(QRegularExpression("^Message \\d+$"))) {
            if (isInView(name)) positions.insert(name, app->find(name)->mapToScene({}));
        }
        return positions;
    }

    /// Checks every frame from `change` until `isDone`.
    void expectStill(const std::function<void()>& change, const std::function<bool()>& isDone) {
        // Records where the messages are, then compares on each frame, so a jump that is corrected
        // one frame later fails too. With fewer than five numbered messages in view the check
        // would prove little, and it stops.
        const auto before = textPositions();
        ASSERT_GT(before.size(), 4);
        // The context object of the connection. It is declared after `before` and so destroyed
        // first, which ends the connection before the positions that the lambda refers to are
        // gone.
        const QObject watcher;
        QObject::connect(&app->window(), &QQuickWindow::afterAnimating, &watcher, [&] {
            for (const auto& [text, position] : before.asKeyValueRange())
                EXPECT_EQ(app->waitFor(text).mapToScene({}), position) << text.toStdString();
        });
        // The connection is made before the change, so the first frame that shows its effect is
        // already compared. Frames go on being watched for 400 ms after `isDone` holds, to catch a
        // late shift.
        change();
        ASSERT_TRUE(eventually(isDone));
        (void)eventually([] { return false; }, 400ms);
    }

    /// A new session syncs for real, and has only the newest events of each room.
    void signInAgain() {
        // The account added last is a new login of app.user, whose rooms the tests open next.
        app.addAccount(RawUser::create());
        app.addAccount(app.user.loginAgain());
    }

    // The fully read event of each marker request since the last clearRequests(), in the order
    // they were sent.
    QStringList readMarkers() {
        QStringList ids;
        for (const ServedRequest& request : proxy.requests("POST", "/read_markers"))
            ids.append(request.json()["m.fully_read"].toString());
        return ids;
    }

    void expectNothingRead() {
        // Absence can only be shown by waiting, so a passing call takes the full 1.2 seconds. A
        // marker sent earlier and not yet cleared fails it as well.
        EXPECT_FALSE(eventually([&] { return !readMarkers().isEmpty(); }, 1200ms));
    }

    void expectReadUpTo(const EventId& event) {
        // The list must hold exactly this one event: a marker for an event on the way, or the same
        // one sent twice, fails. Clearing afterwards lets the next expectation start from nothing.
        EXPECT_TRUE(eventually([&] { return readMarkers() == QStringList{event.toString()}; }));
        proxy.clearRequests();
    }

    const QString ann = StagedRoom::kAnn;
    const QString bo = StagedRoom::kBo;
    ScriptedServer proxy{{.upstream = sharedHomeserver()}};
    std::shared_ptr<FakeReports> reports = std::make_shared<FakeReports>();
    SignedInApp app{{.via = proxy.url(), .prepare = [this](ProviderScope& scope) {
                         scope.override(reportPortProvider, reports);
                     }}};
    std::optional<StagedRoom> staged;
};

TEST_F(TimelineWindow, RowsStayStillWhileHistoryIsPagedInFromTheServer) {
    const QString room = app.user.createRoom();
    for (int i = 0; i < 90; ++i) app.user.sendText(room, QString("Message %1").arg(i));
    QPointer<Exchange> page;
    // Keeps the first history request without answering it, so the test decides when the page
    // arrives. The QPointer turns null if the exchange is destroyed meanwhile.
    proxy.once("GET", "/messages", [&](Exchange& exchange) { page = &exchange; });
    signInAgain();
    app.openRoom(room);
    waitForLayout();
    while (!page || list().thumbPosition() > 0) scrollBy(300);

    // The test has now scrolled to the top of what is loaded, with the request for older events
    // still open. Releasing it adds rows above the view, and a higher row count tells that they
    // have arrived.
    const int rows = chat().items().rowCount();
    expectStill([&] { page->forward(); }, [&] { return chat().items().rowCount() > rows; });
    while (!app->showsPart("This is the beginning of")) scrollBy(400);
    EXPECT_TRUE(app->shows("Message 0"));
    // After scrolling through 90 messages, fewer than 40 rows exist as items: rows far from the
    // view must not be kept.
    EXPECT_LT(list().liveRows().size(), 40);
}

TEST_F(TimelineWindow, RowsStayStillWhileThingsChangeOutOfView) {
    QImage picture(300, 500, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QBuffer png;
    picture.save(&png, "PNG");
    QList<QPointer<Exchange>> downloads;
    // Picture downloads are collected and left unanswered, so the image row is first laid out
    // without its picture.
    proxy.on("GET", "/media/(download|thumbnail)", [&](Exchange& exchange) { downloads.append(&exchange); });

    // The numbering runs on over the calls: Message 0 to 19 stand above the image and 20 to 44
    // below it. The three sent later become 45 to 47, which is why "Message 47" is the newest one
    // at the end.
    staged->sayMany(20);
    const EventId image = staged->send(
        ann, "m.room.message",
        Json::object(
            {{"msgtype", "m.image"}, {"body", "a.png"}, {"url", app.user.upload(png.data(), "image/png")}}));
    const QList<EventId> below = staged->sayMany(25);
    open();
    // Looks the row up by its key on each call, since live rows come and go with scrolling; null
    // means that it has no item now. The small scroll steps below end soon after the row first
    // gets one.
    const auto imageRow = [&]() -> const QQuickItem* {
        const auto& rows = list().liveRows();
        const auto row = std::ranges::find(rows, "msg-" + image.toString(), &TimelineList::LiveRow::key);
        return row == rows.end() ? nullptr : row->item;
    };
    while (!imageRow()) scrollBy(40);
    ASSERT_TRUE(eventually([&] { return !downloads.isEmpty(); }));

    // Needs the image row to be live. The picture has an empty rectangle until its download has
    // been answered.
    const auto hasLoaded = [&] { return !imageRow()->findChild<PictureView*>()->imageRect().isEmpty(); };
    ASSERT_FALSE(hasLoaded());
    expectStill(
        [&] {
            for (Exchange* download : downloads) download->forward();
        },
        hasLoaded);

    // Remembered because the reaction should make the image row taller. That growth is the sign
    // that the change above the watched messages has happened.
    const qreal heightBefore = imageRow()->height();
    expectStill(
        [&] {
            // The changes fall on both sides of the watched rows: a reaction on the image above,
            // and a longer last message, three new ones and the typing notice below. A single
            // deliver() brings them together.
            staged->react(bo, image, "🌱");
            staged->edit(ann, below.last(), "Much\nlonger\nnow");
            staged->sayMany(3);
            staged->setTyping({bo});
            staged->deliver();
        },
        [&] { return app->shows("Bo is typing…") && imageRow()->height() > heightBefore; });

    app->click(kJumpButton);
    EXPECT_TRUE(eventually([&] { return isInView("Message 47"); }));
    app->waitUntilGone(kJumpButton);
}

TEST_F(TimelineWindow, TheWheelScrollsAndTheBottomFollowsNewMessages) {
    staged->sayMany(60);
    open();
    staged->say(ann, "Fresh");
    staged->deliver();
    // The list was at its end when the message came, so it has to follow without a scroll.
    EXPECT_TRUE(eventually([&] { return isInView("Fresh"); }));

    const QPoint middle = list().mapToScene(list().boundingRect().center()).toPoint();
    app->scroll(middle, 5);
    app->waitFor(kJumpButton);
    EXPECT_FALSE(isInView("Fresh"));
    // Twenty steps down against five up overshoot on purpose, so the end is reached whatever the
    // length of a step.
    app->scroll(middle, -20);
    app->waitUntilGone(kJumpButton);
}

TEST_F(TimelineWindow, WhoIsTypingStandsBelowTheNewestMessageAndScrollsAwayWithIt) {
    staged->sayMany(30);
    staged->setTyping({bo});
    open();
    app->waitFor("Bo is typing…");
    // The indicator beside the list: the same words may stand elsewhere too, in a row that comes and goes.
    const QQuickItem* indicator = nullptr;
    // The indicator is a sibling of the list and is recognised by its "extent" property, not by
    // its words.
    for (const QQuickItem* sibling : list().parentItem()->childItems())
        if (sibling->property("extent").isValid()) indicator = sibling;
    ASSERT_TRUE(indicator);
    const auto top = [&] { return indicator->mapToScene({}).y(); };
    ASSERT_TRUE(eventually([&] { return indicator->opacity() == 1; })) << "it has slid in";
    // Measured once the indicator is fully opaque; during the slide its position would still be
    // changing.
    const qreal resting = top();
    const qreal bottom = list().mapToScene({0, list().height()}).y();
    ASSERT_LT(resting, bottom);
    scrollBy(100);
    // Scene coordinates grow downwards, so scrolling 100 towards older messages moves the
    // indicator 100 lower. Another 1000 takes it to the lower edge of the list or past it.
    EXPECT_NEAR(top(), resting + 100, 1);
    scrollBy(1000);
    EXPECT_GE(top(), bottom);

    app->click(kJumpButton);
    EXPECT_TRUE(eventually([&] { return top() == resting; }));
}

TEST_F(TimelineWindow, TheNewestMessageStaysInViewWhileTheWindowChangesItsWidth) {
    staged->sayMany(30);
    staged->say(ann,
                QString("A long last message that wraps into more lines in a narrow window. ").repeated(6));
    staged->setTyping({bo});
    open();
    // Being at the newest message means both that the jump button is gone and that the list is
    // scrolled up by exactly 0. The size is printed so that a failure tells which step it belongs
    // to.
    const auto expectAtTheNewest = [&](QSize size) {
        EXPECT_TRUE(eventually([&] { return !app->shows(kJumpButton) && list().scrolledUpBy() == 0; }))
            << size.width() << " by " << size.height();
    };
    for (const QSize size : {QSize(420, 760), QSize(1280, 900), QSize(420, 760), QSize(1000, 600)}) {
        app->resize(size);
        waitForLayout();
        expectAtTheNewest(size);
    }
    // As a window's edge is dragged: a frame at each width on the way.
    for (int width = 1280; width >= 380; width -= 30) {
        // The width goes from 1280 to 380 in 30 steps of 30, so the last one is exactly the size
        // checked below. Waiting for a frame and not for a settled layout lets one resize follow
        // closely on another.
        app->resize({width, 700});
        app->waitForFrame();
    }
    expectAtTheNewest({380, 700});
}

TEST_F(TimelineWindow, TheScrollBarAFingerAndTheKeysScrollToo) {
    staged->sayMany(20);
    open();
    // A point near the lower right corner, on the scroll bar's thumb while the list is at its end.
    // Dragging it to the top of the window leads to the beginning of the room.
    const QPoint corner = list().mapToScene({list().width() - 6, list().height() - 10}).toPoint();
    app->drag(corner, {corner.x(), 0});
    EXPECT_TRUE(eventually([&] { return isInView("This is the beginning of Allotment"); }));

    // The End key reaches the list only while it has the focus.
    list().forceActiveFocus();
    app->press(Qt::Key_End);
    app->waitUntilGone(kJumpButton);

    const std::unique_ptr<QPointingDevice> screen(QTest::createTouchDevice());
    const QPoint start = list().mapToScene({list().width() / 2, 100}).toPoint();
    QTest::touchEvent(&app->window(), screen.get()).press(0, start);
    // The finger moves 300 down in steps of 20, with a layout between them, and so pulls older
    // messages into view until the jump button appears.
    for (int y = 20; y <= 300; y += 20) {
        QTest::touchEvent(&app->window(), screen.get()).move(0, start + QPoint(0, y));
        waitForLayout();
    }
    QTest::touchEvent(&app->window(), screen.get()).release(0, start + QPoint(0, 300));
    app->waitFor(kJumpButton);
}

TEST_F(TimelineWindow, OnlyWhatIsSeenIsMarkedRead) {
    // Message 0 to 19 are read and 20 to 34 are new. The room therefore opens at the "New
    // messages" line with the newest message out of view, and nothing may be marked yet.
    staged->markFullyRead(staged->sayMany(20).last());
    const EventId newest = staged->sayMany(15).last();
    open();
    EXPECT_TRUE(isInView("New messages"));
    expectNothingRead();
    app->click(kJumpButton);
    expectReadUpTo(newest);

    app->click("Search in room");
    app->type("\"message 3\"");
    // The quoted phrase matches Message 3 and 30 to 34 but not 29, so its disappearance shows that
    // the filter is in effect.
    app->waitUntilGone("Message 29");
    // This message matches the search and is shown among the results, but it counts as read only
    // after the search is closed.
    const EventId hit = staged->say(ann, "Message 3 again");
    staged->deliver();
    app->waitFor("Message 3 again");
    expectNothingRead();
    app->click("Close search");
    expectReadUpTo(hit);

    // While the window is inactive, a message that arrives at the end of the list stays unread
    // until the app is resumed.
    app.get(mainWindowProvider).lifecycle().set(Lifecycle::inactive);
    const EventId unseen = staged->say(ann, "While away");
    staged->deliver();
    expectNothingRead();
    app.get(mainWindowProvider).lifecycle().set(Lifecycle::resumed);
    expectReadUpTo(unseen);

    // The thread covers the chat. A message that arrives behind it is marked once Back has
    // uncovered the list again.
    app.get(routerProvider).push(threadLocation(staged->id, unseen));
    app->waitUntilGone("Messages");
    const EventId covered = staged->say(ann, "Behind the thread");
    staged->deliver();
    expectNothingRead();
    app->click("Back");
    expectReadUpTo(covered);
}

TEST_F(TimelineWindow, ALinkToAnEventFarBackLandsOnIt) {
    const QList<EventId> ids = staged->sayMany(2000);
    // The target has 1899 newer messages after it, so the timeline has to open around it and not
    // at the end.
    open(roomEventLocation(staged->id, ids[100]));
    ASSERT_TRUE(eventually([&] { return isInView("Message 100"); }));
    const auto isFlashing = [&] {
        return std::ranges::any_of(list().liveRows(), [](const auto& live) { return live.row.highlighted; });
    };
    // The highlight is temporary, so the test waits until no live row carries it any more.
    EXPECT_TRUE(eventually([&] { return !isFlashing(); }));
    const auto row =
        std::ranges::find(list().liveRows(), "msg-" + ids[100].toString(), &TimelineList::LiveRow::key);
    // Row positions are negative upwards from the lower edge. In a list 600 high, bottom() should
    // be about -210, which puts the message's lower edge 35 percent of the height above the
    // bottom, give or take 3.
    EXPECT_NEAR(-row->bottom() / list().height(), 0.35, 0.03);
    expectNothingRead();

    // An event that does not exist has to end in an explanation.
    app.go(roomEventLocation(staged->id, EventId("$never")));
    app->waitFor("This message couldn't be found in the chat's history.");
}

TEST_F(TimelineWindow, QuotesAndLinksLeadToTheirMessagesInAnyRoom) {
    StagedRoom other(app.client(), "Shed");
    // The alias lets the link further down name this room by "#shed:example.org" and not by its
    // id.
    other.setState(ann, "m.room.canonical_alias", Json::object({{"alias", "#shed:example.org"}}));
    const EventId elsewhere = other.say(ann, "In the shed");
    other.sayMany(80);
    other.deliver();
    const EventId quoted = staged->say(ann, "The original");
    staged->sayMany(25);
    staged->reply(bo, quoted, "About that");
    open();

    // The front live row is the newest one, here the reply. Message 0 follows directly after the
    // quoted original, so seeing it together with the jump button proves that the list went back
    // there.
    list().controller()->actions()->showReply(list().liveRows().front().row.message);
    EXPECT_TRUE(eventually([&] { return app->shows(kJumpButton) && isInView("Message 0"); }));
    // An alias that leads nowhere comes first; it must not keep the next link from opening.
    list().controller()->actions()->openMention("#unknown:example.org");
    list().controller()->actions()->openMention("#shed:example.org/" + elsewhere.toString());
    EXPECT_TRUE(eventually([&] { return isInView("In the shed"); }));
}

TEST_F(TimelineWindow, HistoryThatCannotBeFetchedSaysSoAndIsTriedAgain) {
    const QString room = app.user.createRoom();
    app.user.sendText(room, "Out of reach");
    // Forty events follow the text, so a new session, which gets just the newest ones, has to
    // fetch history to find it.
    for (int i = 0; i < 40; ++i) app.user.send(room, "org.example.silent", Json::object());
    proxy.on("GET", "/messages", script::matrixError(500, "M_UNKNOWN"));
    signInAgain();
    app.openRoom(room);
    app->waitFor("Could not load messages");
    // One request and no more: after the failure the list waits for the user and does not ask
    // again by itself.
    EXPECT_EQ(proxy.count("GET", "/messages"), 1);

    proxy.clearRules();
    app->click("Try again");
    app->waitFor("Out of reach");

    await(app.client().auth().logout());
    app->waitUntilGone("Messages");
}

/// A sheet or an unfinished task may hold a chat past its screen; it ends with the account's client.
TEST_F(TimelineWindow, AChatThatOutlastsItsAccountShowsAndDoesNothingMore) {
    open();
    // Holding the controller here keeps it alive after the chat has left the screen, so the two
    // stages can be told apart: logout takes its timeline, and the end of the app takes its
    // client.
    const std::shared_ptr<ChatController> held = holdChat(app.scope(), staged->id);
    ASSERT_NE(held->timeline(), nullptr);

    await(app.get(logoutProvider)());
    app->waitUntilGone("Messages");
    EXPECT_EQ(held->timeline(), nullptr);
    EXPECT_NE(held->client(), nullptr);

    // The staged room was built on the app's client, so it goes before the app quits.
    staged.reset();
    app.quit();
    EXPECT_EQ(held->client(), nullptr);
    EXPECT_EQ(held->room(), nullptr);
    EXPECT_EQ(held->eventById(EventId("$gone")), nullptr);
    // With no client left, these calls must neither crash nor start anything. settle() gives stray
    // work time to show before the flags are read.
    held->setSearchQuery("anything");
    held->markRead(EventId("$gone"));
    held->loadMore();
    held->retry();
    settle();
    EXPECT_FALSE(held->loading());
    EXPECT_FALSE(held->isSearching());
}

TEST_F(TimelineWindow, TheBarOffersOnlyWhatLeadsSomewhereAndKeepsItsSearchWhenTheWindowNarrows) {
    open();
    EXPECT_FALSE(app->shows("Report a problem"));
    // The report entry was absent a moment ago and should be offered from now on, because a
    // reporter is installed.
    reports->install();
    EXPECT_FALSE(app->shows("Back"));
    // Compared with the router's own answer, so the test holds whether or not that page is
    // registered.
    EXPECT_EQ(app->shows("Room details"), app.get(routerProvider).knows(roomDetailsLocation(staged->id)));

    app->click("Search in room");
    app->type("nothing");
    // At 899 wide the bar has a Back button, which it lacked at the first size. "No matches" shows
    // that the search survived the change.
    app->resize({899, 700});
    app->waitFor("Back");
    app->waitFor("No matches");
    app->press(Qt::Key_Escape);
    app->click("Show menu");
    app->click("Report a problem");
    EXPECT_TRUE(eventually([&] { return reports->reports == 1; }));
}

TEST_F(TimelineWindow, ASearchHitLeadsIntoTheConversation) {
    staged->sayMany(50);
    staged->say(bo, "The needle");
    staged->sayMany(300);
    // Opens with the search already active, so the typing below goes straight into its field.
    open(roomLocation(staged->id, {.openSearch = true}));
    app->type("haystack");
    app->waitFor("Nothing in the whole conversation matches that search.");
    app->fill("Search all messages", "needle");
    app->waitFor("Searched the whole conversation");
    app->click("The needle");
    // Message 49 stands right before the needle and does not match the search. Seeing both proves
    // that this is the conversation and not the list of results.
    EXPECT_TRUE(eventually([&] { return isInView("The needle") && isInView("Message 49"); }));
    EXPECT_FALSE(app->shows("Close search"));
}

TEST_F(TimelineWindow, TextIsSelectedAcrossMessages) {
    staged->sayMany(5);
    open();
    // `side` is a fraction of the item's width: 0 gives the left edge and 1 the right one, at half
    // the height.
    const auto edgeOf = [&](const QString& text, qreal side) {
        app->centreOf(text);
        const QQuickItem& item = app->waitFor(text);
        return item.mapToScene({side * item.width(), item.height() / 2}).toPoint();
    };
    // Dragged backwards, from the end of Message 3 up to the start of Message 1; the copied text
    // still has to be in reading order.
    app->drag(edgeOf("Message 3", 1), edgeOf("Message 1", 0));
    app->press(Qt::CTRL | Qt::Key_C);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Message 1\nMessage 2\nMessage 3");
}

TEST_F(TimelineWindow, ALongThreadOpensAtItsRootAndFollowsItsEndOnceThatIsInView) {
    const EventId root = staged->say(ann, "The root");
    for (int i = 0; i < 20; ++i) staged->replyInThread(bo, root, QString("Reply %1").arg(i));
    staged->deliver();
    // Sending never completes, so "Mine" can appear only as the local copy of an unsent message.
    proxy.on("PUT", "/send/", script::stall());
    app.go(threadLocation(staged->id, root));
    // A text that is not found gets -1 and counts as off screen. Otherwise its top must lie below
    // the window's upper edge and at least 30 above the reply field.
    const auto isOnScreen = [&](const QString& text) {
        const QQuickItem* item = app->find(text);
        const qreal y = item ? item->mapToScene({}).y() : -1;
        return y > 0 && y < app->waitFor("Reply in thread").mapToScene({}).y() - 30;
    };
    EXPECT_TRUE(eventually([&] { return isOnScreen("The root"); }));

    app->fill("Reply in thread", "Mine");
    app->press(Qt::Key_Return);
    EXPECT_TRUE(eventually([&] { return isOnScreen("Mine"); }));
    // Dated a minute ahead, so the last reply is later than the one just typed.
    staged->time = QDateTime::currentDateTime().addSecs(60);
    staged->replyInThread(bo, root, "The last\nword");
    staged->deliver();
    EXPECT_TRUE(eventually([&] { return isOnScreen("The last\nword"); }));
}

TEST_F(TimelineWindow, EmptyUnknownAndSilentRooms) {
    // The room is staged but not delivered, so the app does not know it yet. After deliver() the
    // same page has to change by itself, with no second navigation.
    StagedRoom empty(app.client(), "");
    app.go(roomLocation(empty.id));
    app->waitFor("Room not found");
    app->screenshot("chat-not-found-wide");
    empty.deliver();
    app->waitFor("Say hello — your message starts the conversation.");
    app->screenshot("chat-empty-wide");

    const EventId buried = staged->say(ann, "Beneath the reactions");
    // A hundred reactions come after the one message, so the newest events alone hold nothing to
    // show as a row of its own.
    for (int i = 0; i < 100; ++i) staged->react(bo, buried, "👍");
    open();
    app->waitFor("Beneath the reactions");

    app.go(threadLocation(staged->id, EventId("$elsewhere")));
    app->waitFor("Thread not loaded");
}

TEST_F(TimelineWindow, ScreenshotsOfAConversation) {
    staged->time = QDateTime::currentDateTime().addDays(-1);
    staged->setState(ann, "m.room.topic", Json::object({{"topic", "Beans"}}));
    const EventId question =
        staged->say(ann, "Who has the key to the shed? I wanted to fetch the wheelbarrow.");
    staged->say(ann, "And the long ladder 🪜");
    staged->time = QDateTime::currentDateTime().addSecs(-600);
    const EventId answer = staged->reply(staged->me, question, "It hangs behind the rain barrel");
    staged->react(ann, answer, "🙏");
    staged->replyInThread(bo, answer, "Not any more, I have it");
    // Everything up to here is read and the poll after it is new, which puts the "New messages"
    // line in the pictures.
    staged->markFullyRead(staged->say(bo, "Sorry!"));
    const EventId poll = staged->startPoll(bo, "When shall we meet?", {"Saturday", "Sunday"}, 2);
    // One voter picks both answers and the other picks one. That makes three choices but "2
    // votes", since voters are counted.
    staged->vote(ann, poll, {"Saturday", "Sunday"});
    staged->vote(staged->me, poll, {"Saturday"});
    staged->addReceipt(ann, poll);
    staged->setTyping({ann});
    // Without this option the room could open at the first unread message and not at the end.
    open(roomLocation(staged->id, {.jumpToNewest = true}));
    app->resize({1280, 900});
    app->waitFor("2 votes · Select up to 2");
    // The avatar has this name too, so finding it is not enough.
    EXPECT_TRUE(std::ranges::any_of(list().findChildren<QQuickItem*>(), [](const QQuickItem* item) {
        return item->inherits("QQuickText") && item->property("text") == QString("Bo") && item->width() > 0;
    })) << "the sender's name is not shown";
    // Its name is in the language shown.
    const TimelineList& timeline = list();
    // Four rounds for each language: wide and narrow, light and dark. Each round closes its
    // search, sheet and thread again, because the next one starts from the plain chat.
    for (const Strings strings : kSupportedLocales) {
        const ChatStrings texts(strings);
        app.get(localeControllerProvider).setLocale(strings);
        for (const bool narrow : {false, true}) {
            for (const QString& theme : {QString("daylight"), QString("navy")}) {
                const QString suffix = QString("-%1-%2-%3")
                                           .arg(narrow ? u"narrow" : u"wide", strings.languageCode(),
                                                theme == u"navy" ? u"dark" : u"light");
                app.get(themeControllerProvider).setThemeId(theme);
                app->resize(narrow ? QSize(420, 760) : QSize(1280, 900));
                app->waitFor(texts.newMessages());
                app->screenshot("chat" + suffix);

                app->scroll(timeline.mapToScene(timeline.boundingRect().center()).toPoint(), 4);
                app->waitFor(texts.jumpToNewest());
                app->screenshot("chat-scrolled" + suffix);
                app->click(texts.jumpToNewest());
                app->waitUntilGone(texts.jumpToNewest());

                // A wide bar has room for the entries of the narrow one's menu.
                if (narrow) {
                    // In the narrow window the search entry is inside this menu, so the menu stays
                    // open for the click that follows.
                    app->click(texts.moreActions());
                    app->waitFor(texts.searchInRoom());
                    app->screenshot("chat-menu" + suffix);
                }
                app->click(texts.searchInRoom());
                app->type("ladder");
                app->waitFor(texts.searchedWholeConversation());
                app->screenshot("chat-search" + suffix);
                app->click(texts.closeSearch());
                app->waitUntilGone(texts.searchedWholeConversation());

                app.get(routerProvider).push(threadLocation(staged->id, answer));
                app->waitFor("Not any more, I have it");
                app->screenshot("thread" + suffix);

                using enum KeyRequestHint;
                // The sheet returns a pending choice. It is awaited after the click on "ask
                // again", which is what completes it.
                auto choice =
                    showKeyRequestSheet(app.get(overlaysProvider), {.hints = {backupLocked, waiting},
                                                                    .otherSessions = {"Laptop"},
                                                                    .decryptionError = "Unknown session"});
                app->waitFor(KeyStrings(strings).openSecurity());
                app->screenshot("key-request" + suffix);
                app->click(KeyStrings(strings).askAgain());
                EXPECT_EQ(await(std::move(choice)), KeyRequestAction::askAgain);
                app.get(routerProvider).pop();
                app->waitFor(texts.newMessages());
            }
        }
    }
}

}  // namespace
}  // namespace ostrel::test
