// The members screen of a large room in the real window.

#include <cstdio>

#include "support/account_server.h"
#include "support/frame_meter.h"
#include "support/report.h"
#include "window/signed_in_app.h"
#include "window/test_display.h"

namespace ostrel::bench {
namespace {

// Measures the UI-thread work of opening, searching and scrolling a member list, against a
// scripted server and a real window. One Subject holds the server, the signed-in app and the frame
// meter, and the three measurements share it in a fixed order. Opening leaves the members screen
// up, searching types into it and clears the field again, and scrolling then walks the unfiltered
// list to its end.
constexpr GeneratedAccount::Crowd kCrowd{.room = 1, .joined = 5000, .invited = 100};
const QString kMembersHeading = QStringLiteral("MEMBERS · %1").arg(kCrowd.joined + 5);

// The member order matters: the app is built from the server's user, so the server is constructed
// first and destroyed last. The meter is optional because it is created only once the app has
// started and shows its room list.
struct Subject {
    Subject() : server(GeneratedAccount(20, kCrowd)), app(server.user()) {
        const Json members = Json::object({{"chunk", server.account().crowdMembers()}});
        // Scripted before the app starts, so the answer is in place before a request for members
        // can arrive.
        server.script([&](test::ScriptedHomeserver& homeserver) {
            homeserver.on("GET", "/rooms/[^/]+/members$", test::script::json(members));
        });
        app.start();
        app->centreOf("All");
        frames.emplace(app->window());
    }

    QString membersLocation() const {
        return "/rooms/" + GeneratedAccount::roomId(kCrowd.room).toString() + "/details/members";
    }

    AccountServer server;
    test::SignedInApp app;
    std::optional<FrameMeter> frames;
};

/// From the tap to the frame that shows the sections.
double openMembers(Subject& subject) {
    // The heading must not be showing beforehand, or the loop ends without drawing a frame.
    return subject.frames->workOf([&] {
        subject.app.go(subject.membersLocation());
        while (!subject.app->shows(kMembersHeading)) subject.frames->nextFrame();
    });
}

void measureOpening(Subject& subject, Report& report) {
    // The first visit fetches the member list; from then on the room holds it.
    openMembers(subject);
    std::vector<double> samples;
    for (int round = 0; round < 7; ++round) {
        subject.app.go("/rooms");
        // Leaving is not timed, but it must finish, or the next opening would find the old
        // heading.
        subject.app->waitUntilGone(kMembersHeading);
        samples.push_back(openMembers(subject));
    }
    report.atMost("opening the members screen of 5,100 members, UI-thread work", percentile(samples, 0.5),
                  100, "ms");
}

void measureSearch(Subject& subject, Report& report) {
    subject.app->click("Search members");
    std::vector<double> samples;
    // One sample per key: 10 and 11 characters give 21 samples.
    for (const QString& typed : {QString("gardener 4"), QString("GARDENER 12")}) {
        for (const QChar key : typed) {
            samples.push_back(subject.frames->workOf([&] {
                subject.app->type(QString(key));
                subject.frames->nextFrame();
            }));
        }
        subject.app->press(Qt::CTRL | Qt::Key_A);
        subject.app->press(Qt::Key_Backspace);
        // The heading carries the full count, so the next word starts from the whole list.
        subject.app->waitFor(kMembersHeading);
    }
    report.atMost("one keystroke of the member search, until it is painted", percentile(samples, 0.5), 16,
                  "ms");
}

void measureScrolling(Subject& subject, Report& report) {
    constexpr int kPixelsPerFrame = 120;
    QQuickItem& list = subject.app->waitFor("Members");
    std::vector<double> frameMs;
    while (!list.property("atYEnd").toBool()) {
        frameMs.push_back(subject.frames->workOf([&] {
            list.setProperty("contentY", list.property("contentY").toReal() + kPixelsPerFrame);
            subject.frames->nextFrame();
        }));
    }
    std::printf("scrolled through %d members in %zu frames, median %.2f ms\n", kCrowd.joined + kCrowd.invited,
                frameMs.size(), percentile(frameMs, 0.5));
    report.atMost("scrolling the members, 99th percentile of a frame's UI-thread work",
                  percentile(frameMs, 0.99), 16, "ms");
}

}  // namespace
}  // namespace ostrel::bench

int main(int argc, char** argv) {
    using namespace ostrel::bench;
    // Set before any window exists, since Qt reads it when it creates the render loop; "basic"
    // renders on the UI thread, so the measured work includes rendering.
    qputenv("QSG_RENDER_LOOP", "basic");
    const ostrel::test::TestDisplay display(argc, argv);
    Report report;
    Subject subject;
    measureOpening(subject, report);
    measureSearch(subject, report);
    measureScrolling(subject, report);
    return report.exitCode();
}
