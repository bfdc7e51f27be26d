// The grid of the call screen in the real window, with the video of nine participants from fake media.

#include "calls/grid_bench.h"

#include <cstdio>

#include <QQuickItem>

#include "calls/fake_call.h"
#include "core/matrix/accounts.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "features/call/controller/call_controller.h"
#include "support/account_server.h"
#include "support/await.h"
#include "support/frame_meter.h"
#include "support/report.h"
#include "window/signed_in_app.h"

namespace ostrel::bench {
namespace {

using namespace call;

constexpr int kParticipants = 9;
constexpr int kFrames = 300;

// The same index gives the same identity on every call, which lets measureArrivals match people
// across separately built lists. Index 0 is the local user; index 3 becomes "Guest 3" with the
// identity "@guest3:localhost:DEVICE".
CallParticipantView participant(int index) {
    const QString name = index == 0 ? QStringLiteral("Me") : QStringLiteral("Guest %1").arg(index);
    return {.identity = QStringLiteral("@guest%1:localhost:DEVICE").arg(index),
            .userId = matrix::UserId(QStringLiteral("@guest%1:localhost").arg(index)),
            .displayName = name,
            .isLocal = index == 0,
            .inMedia = true,
            .muted = false,
            .camera = true};
}

// Members are built in the order of their declaration, and that order matters: the app takes its
// user from the server, and its prepare function hands over the backend, so both stand before it.
// The frame meter is optional because it needs the window, which is ready only once the
// constructor body has opened the call.
struct Subject {
    Subject()
        : server(GeneratedAccount(20)),
          app(server.user(),
              {.prepare = [this](ProviderScope& scope) { scope.override(callBackendProvider, backend); }}) {
        app.start();
        app->centreOf("All");
        const QString account = app.get(accountsProvider).state().activeName;
        const matrix::RoomId room = GeneratedAccount::roomId(1);
        test::await(app.get(callControllerProvider).start({.id = room, .account = account}, true));
        app.get(routerProvider).push(callLocation(room));
        // The button's label shows that the call screen is up, so opening it stays out of the
        // measured frames.
        app->waitFor("Turn camera off");
        frames.emplace(app->window());
    }

    // The newest session; valid only once a call has been started, since back() needs at least
    // one.
    test::FakeCallSession& session() { return *backend->sessions.back(); }

    AccountServer server;
    std::shared_ptr<test::FakeCallBackend> backend = std::make_shared<test::FakeCallBackend>();
    test::SignedInApp app;
    std::optional<FrameMeter> frames;
};

QList<CallParticipantView> participants(int count) {
    QList<CallParticipantView> people;
    for (int i = 0; i < count; ++i) people.append(participant(i));
    return people;
}

/// The tile of each participant, by name.
QHash<QString, QQuickItem*> tiles(Subject& subject, const QList<CallParticipantView>& people) {
    // The local tile is looked up as "You", though its display name is "Me". From the item found,
    // the walk goes up to the first ancestor whose class name starts with "CallTile"; a prefix is
    // compared because QML adds a suffix to the names of its types. Without such an ancestor, null
    // is stored, which measureArrivals counts as missing.
    QHash<QString, QQuickItem*> found;
    for (const CallParticipantView& person : people) {
        QQuickItem* item = subject.app->find(person.isLocal ? "You" : person.displayName);
        while (item && !QString::fromLatin1(item->metaObject()->className()).startsWith("CallTile"))
            item = item->parentItem();
        found.insert(person.identity, item);
    }
    return found;
}

void measureVideo(Subject& subject, Report& report) {
    const QList<CallParticipantView> people = participants(kParticipants);
    subject.session().show(people);
    subject.app->waitFor(people.back().displayName);
    QImage picture(640, 360, QImage::Format_RGB32);
    std::vector<double> frameMs;
    for (int frame = 0; frame < kFrames; ++frame) {
        // Filling and handing over nine pictures and the wait for the next frame all lie inside
        // the measured work. The hue moves by 7 degrees a frame and does not repeat within 300
        // frames, so every frame brings changed pictures.
        frameMs.push_back(subject.frames->workOf([&] {
            for (const CallParticipantView& person : people) {
                picture.fill(QColor::fromHsv((frame * 7 + person.identity.size() * 40) % 360, 160, 200));
                subject.session().fakeMedia.showFrame(person.identity, VideoKind::camera, picture);
            }
            subject.frames->nextFrame();
        }));
    }
    std::printf("%d frames of %d videos of 640 × 360, median %.2f ms\n", kFrames, kParticipants,
                percentile(frameMs, 0.5));
    report.atMost("nine participants' video in the grid, 99th percentile of a frame's UI-thread work",
                  percentile(frameMs, 0.99), 16, "ms");
}

// Runs after measureVideo, which has put the first nine participants on screen; their tiles are
// the ones recorded as `before`.
void measureArrivals(Subject& subject, Report& report) {
    QList<CallParticipantView> people = participants(kParticipants);
    const QHash<QString, QQuickItem*> before = tiles(subject, people);
    people.append(participant(kParticipants));
    subject.session().show(people);
    subject.app->waitFor(people.back().displayName);
    // Guest 9 has joined and Guest 3 now leaves, so nine people remain. All nine must have a tile,
    // but only the eight who were there before can count as remade.
    people.removeAt(3);
    subject.session().show(people);
    subject.app->waitUntilGone(participant(3).displayName);
    const QHash<QString, QQuickItem*> after = tiles(subject, people);
    int remade = 0;
    int missing = 0;
    for (const CallParticipantView& person : people) {
        if (!after[person.identity]) ++missing;
        // Only the addresses are compared; an old item may be gone by now and must not be
        // dereferenced.
        if (before.contains(person.identity) && before[person.identity] != after[person.identity]) ++remade;
    }
    report.atMost("participants without a tile", missing, 0, "tiles");
    report.atMost("tiles of others made anew while one joins and one leaves", remade, 0, "tiles");
}

}  // namespace

void measureGrid(Report& report) {
    Subject subject;
    measureVideo(subject, report);
    measureArrivals(subject, report);
}

}  // namespace ostrel::bench
