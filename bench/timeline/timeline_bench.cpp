// The timeline in the real window.

#include <cstdio>

#include <QBuffer>
#include <QCoreApplication>

#include "core/router/locations.h"
#include "features/chat/timeline/timeline_list.h"
#include "matrix/rooms/rooms.h"
#include "support/frame_meter.h"
#include "support/matrix_user.h"
#include "support/report.h"
#include "window/hostile_texts.h"
#include "window/signed_in_app.h"
#include "window/staged_room.h"
#include "window/test_display.h"

namespace ostrel::bench {
namespace {

using matrix::EventId;
using test::StagedRoom;

// One signed-in application and its window, driven from the UI thread. The measurements fill rooms
// with roomWith, show them with open, and go back to the room list with leave; both of these run
// frames until the window has got there. What a step costs the UI thread comes from the frame
// meter's workOf, elapsed time from millisecondsOf.
class Timelines : public QObject {
public:
    Timelines() {
        _app.start();
        QImage picture(640, 400, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QBuffer png;
        picture.save(&png, "PNG");
        // Uploaded once; the image and file messages of all rooms refer to it.
        _picture = _app.user.upload(png.data(), "image/png");
        // The meter needs the window, which is there only once the application has started.
        _frames.emplace(window());
    }

    void measureUpdates(Report& report) {
        const auto few = updateCosts(100);
        const auto many = updateCosts(10'000);
        // Both maps come from updateCosts and so have the same keys.
        for (const auto& [what, cost] : many) {
            report.atMostTimes(what + ", 10,000 events loaded against 100", cost.ms, 2, few.at(what).ms,
                               "ms");
            report.atMost(what + ", rows touched", cost.rowsTouched, 3, "rows");
        }
    }

    void measureOpening(Report& report) {
        const auto small = roomWith(100);
        const auto large = roomWith(100'000);
        std::vector<double> smallMs, largeMs, workMs;
        for (int round = 0; round < 15; ++round) {
            // Leaving first, untimed, makes each opening build its list anew. Small and large
            // rooms alternate, so that a drift in speed touches both.
            leave();
            smallMs.push_back(millisecondsOf([&] { open(*small); }));
            leave();
            // One opening gives two figures: the elapsed time, waiting included, and within it the
            // work of the UI thread.
            largeMs.push_back(millisecondsOf([&] { workMs.push_back(workOf([&] { open(*large); })); }));
        }
        report.atMostTimes("opening a room, 100,000 events stored against 100", percentile(largeMs, 0.5), 1.5,
                           percentile(smallMs, 0.5), "ms");
        report.atMost("opening a room, UI-thread work", percentile(workMs, 0.5), 100, "ms");
    }

    void measureScrolling(Report& report) {
        constexpr int kPixelsPerFrame = 120;
        open(*roomWith(10'000));
        TimelineList& rows = list();
        std::vector<double> frameMs, drawnMs;
        qsizetype mostItems = 0;
        // Neither condition is enough alone: the thumb can reach 0 while older events are still to
        // be loaded, and all can be loaded with rows still to scroll past.
        while (rows.controller()->chat().canLoadMore() || rows.thumbPosition() > 0) {
            const auto scroll = [&] {
                rows.scrollBy(kPixelsPerFrame);
                nextFrame();
            };
            // The inner figure is the meter's own; the outer one is all processor time of this
            // thread, which includes drawing, as main() has the render loop run here.
            drawnMs.push_back(threadMillisecondsOf([&] { frameMs.push_back(workOf(scroll)); }));
            mostItems = std::max(mostItems, rows.childItems().size());
        }
        std::printf(
            "scrolled in %zu frames; with drawing on the processor, their 99th percentile is %.2f ms\n",
            frameMs.size(), percentile(drawnMs, 0.99));
        report.atMost("scrolling, 99th percentile of a frame's UI-thread work", percentile(frameMs, 0.99), 16,
                      "ms");
        report.atMost("scrolling, most live rows, spare ones included", mostItems, 100, "rows");
    }

    /// The longest that one frame keeps the UI thread while a message as long as a server lets through comes
    /// in, is laid out and drawn: from its arrival until the window has been idle for a while.
    void measureHostileMessages(Report& report) {
        constexpr double kIdleMs = 1;
        constexpr int kIdleFrames = 5;
        constexpr int kMostFrames = 5'000;
        const auto room = roomWith(100);
        open(*room);
        double longest = 0;
        for (const Json& content : test::hostileTexts()) {
            room->send(StagedRoom::kAnn, "m.room.message", content);
            // Taken before the timed work, so that only applying the updates and drawing them
            // count.
            auto updates = room->store();
            double hold = workOf([&] {
                _app.client().rooms().apply(std::move(updates)).detach();
                nextFrame();
            });
            int frames = 1;
            // Ends after five idle frames in a row; a busy one starts the count again. Frames of
            // 0.4, 7 and then five of 0.4 ms after the first make 8 frames. The cap ends the loop
            // for a window that never comes to rest.
            for (int idle = 0; idle < kIdleFrames && frames < kMostFrames; ++frames) {
                const double work = workOf([&] { nextFrame(); });
                hold = std::max(hold, work);
                idle = work < kIdleMs ? idle + 1 : 0;
            }
            std::printf("%-28s %7.1f ms in the longest of %d frames\n", qPrintable(test::describe(content)),
                        hold, frames);
            longest = std::max(longest, hold);
        }
        report.atMost("a hostile message, the longest UI-thread hold", longest, 50, "ms");
    }

    void measureMemory(Report& report) {
        constexpr int kWarmUpRooms = 5;
        std::vector<std::unique_ptr<StagedRoom>> rooms;
        // All 205 rooms are filled before the first reading, so their events weigh on both
        // readings and only opening and leaving sets them apart.
        for (int i = 0; i < kWarmUpRooms + 200; ++i) rooms.push_back(roomWith(100));
        const auto visit = [&](auto&& some) {
            for (const auto& room : some) {
                open(*room);
                leave();
            }
            return residentMegabytes(QCoreApplication::applicationPid());
        };
        // The first five rooms bring in what the application loads once and keeps. The other 200
        // come after this reading, and may add a tenth: from 100 MB to 110.
        const double before = visit(rooms | std::views::take(kWarmUpRooms));
        const double after = visit(rooms | std::views::drop(kWarmUpRooms));
        report.atMostTimes("memory after opening and leaving 200 rooms", after, 1.1, before, "MB");
    }

private:
    struct UpdateCost {
        double ms = 0;
        int rowsTouched = 0;
    };

    QQuickWindow& window() { return _app->window(); }
    // Only to be called while a timeline is open: without one, findChild gives null.
    TimelineList& list() { return *window().findChild<TimelineList*>(); }

    /// Of every twenty events, sixteen are messages of various kinds and four relate to them.
    std::unique_ptr<StagedRoom> roomWith(int events) {
        auto room = std::make_unique<StagedRoom>(_app.client());
        const QString ann = StagedRoom::kAnn, bo = StagedRoom::kBo;
        const QString sentence = "The beans have come up, but the slugs have found them already. ";
        // Starts far enough back for the four-hour steps below to stay in the past: 10,000 events
        // start 100 days ago, and their 500 rounds step over about 83 days.
        room->time = room->time.addDays(-events / 100);
        // Each round makes twenty events, so a number that is no multiple of twenty is rounded up.
        for (int count = 0; count < events; count += 20) {
            room->time = room->time.addSecs(4 * 3600);
            room->setState(bo, "m.room.topic", Json::object({{"topic", count}}));
            const EventId poll = room->startPoll(ann, "When?", {"Saturday", "Sunday", "Never"});
            room->vote(bo, poll, {"Sunday"});
            room->send(
                bo, "m.room.message",
                Json::object({{"msgtype", "m.image"},
                              {"body", "bed.png"},
                              {"url", _picture},
                              {"info", Json::object({{"w", 640}, {"h", 400}, {"mimetype", "image/png"}})}}));
            room->send(ann, "m.room.message",
                       Json::object({{"msgtype", "m.file"}, {"body", "plan.pdf"}, {"url", _picture}}));
            // The length goes round in fives: one sentence at count 0, two at 20, five at 80, and
            // one again at 100.
            const EventId story =
                room->say(room->me, sentence.repeated(1 + count / 20 % 5) + "https://example.org");
            room->react(ann, story, "🐌");
            room->react(bo, story, "👍");
            room->reply(bo, story, "Try coffee grounds");
            room->edit(ann, room->say(ann, "Or beer"), "Or beer traps");
            room->send(bo, "m.room.message",
                       test::textContent("List")
                           .set("format", "org.matrix.custom.html")
                           .set("formatted_body",
                                "<b>To buy</b><ul><li>twine</li><li><code>NPK 7-3-5</code></li></ul>"));
            room->say(room->me, "🎉");
            // Thirteen events are sent above; these seven make up the twenty.
            room->sayMany(7);
            // Hands the events over in batches of at most 2,000 rather than all 100,000 at once;
            // the call after the loop delivers the rest.
            if (count % 2000 == 0) room->deliver();
        }
        room->deliver();
        return room;
    }

    /// Returns when messages have been drawn.
    void open(const StagedRoom& room) {
        _app.go(roomLocation(room.id));
        // At least one frame must pass for the new location to take effect. The list can exist
        // before it has rows, so both are waited for; the room needs events, or no row ever comes.
        do nextFrame();
        while (!window().findChild<TimelineList*>() || list().liveRows().empty());
    }

    // Returns once the list is destroyed, so that the next open cannot take the old one for its
    // own.
    void leave() {
        _app.go(kRoomsLocation);
        while (window().findChild<TimelineList*>()) nextFrame();
    }

    void nextFrame() { _frames->nextFrame(); }
    double workOf(const std::function<void()>& action) const { return _frames->workOf(action); }

    std::map<std::string, UpdateCost> updateCosts(int events) {
        const auto room = roomWith(events);
        open(*room);
        // No event has this ID, so the search loads everything back to the start of the room.
        test::await(list().controller()->chat().loadUntilEvent(EventId("$beyond the start")));

        std::map<std::string, std::vector<double>> samples;
        std::map<std::string, UpdateCost> costs;
        const auto measure = [&](const std::string& what) {
            auto updates = room->store();
            // Kept for comparison: a row that is live after the update but was not before counts
            // as touched.
            const auto before = list().liveRows();
            samples[what].push_back(workOf([&] {
                _app.client().rooms().apply(std::move(updates)).detach();
                nextFrame();
            }));
            const int touched =
                std::ranges::count_if(list().liveRows(), [&](const TimelineList::LiveRow& now) {
                    return std::ranges::find(before, now.row, &TimelineList::LiveRow::row) == before.end();
                });
            // Worked out anew after each sample, so the last round leaves the median of all 60.
            // Rows keep their maximum: 1, 3 and 2 touched give 3.
            costs[what] = {percentile(samples[what], 0.5), std::max(touched, costs[what].rowsTouched)};
        };
        // The edit and the reaction go to the message just sent, so they change a recent row.
        for (int round = 0; round < 60; ++round) {
            const EventId message = room->say(StagedRoom::kAnn, "Something new");
            measure("a new message");
            room->edit(StagedRoom::kAnn, message, "Something else");
            measure("an edit");
            room->react(StagedRoom::kBo, message, "👍");
            measure("a reaction");
        }
        // Closes the timeline while its room still exists; `room` ends with this function.
        leave();
        return costs;
    }

    // Declared first and so destroyed last: the frame meter goes before the window it was given.
    test::SignedInApp _app;
    QString _picture;
    std::optional<FrameMeter> _frames;
};

}  // namespace
}  // namespace ostrel::bench

int main(int argc, char** argv) {
    using namespace ostrel;
    // Must be set before the application and its first window exist, as Qt Quick chooses its
    // render loop then. The basic loop draws on the UI thread, so a frame's drawing happens within
    // the measured thread.
    qputenv("QSG_RENDER_LOOP", "basic");
    const test::TestDisplay display(argc, argv);
    bench::Report report;
    // Each in a fresh application; memory first, before the others have grown the heap.
    for (const auto measure : {&bench::Timelines::measureMemory, &bench::Timelines::measureUpdates,
                               &bench::Timelines::measureOpening, &bench::Timelines::measureScrolling,
                               &bench::Timelines::measureHostileMessages}) {
        // Made and destroyed in each turn of the loop, so no rooms or loaded rows carry over to
        // the next measurement.
        bench::Timelines timelines;
        (timelines.*measure)(report);
    }
    return report.exitCode();
}
