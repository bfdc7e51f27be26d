// The chat list of a large account in the real window.

#include <cstdio>

#include "core/prefs/chat_prefs.h"
#include "features/rooms/model/chat_filter.h"
#include "features/rooms/model/room_list_model.h"
#include "matrix/sync/sync_loop.h"
#include "support/generated_app.h"
#include "window/test_display.h"

namespace ostrel::bench {
namespace {

constexpr int kManyRooms = 2000;

QQuickItem& listOf(GeneratedApp& subject) {
    return subject.app->waitFor("Chat list");
}

RoomListModel& modelOf(GeneratedApp& subject) {
    return dynamic_cast<RoomListModel&>(*listOf(subject).property("model").value<QObject*>());
}

struct SyncCost {
    double ms = 0;
    int rowsTouched = 0;
};

/// From the server's answer to the frame that shows it. The message goes to a room far down the list.
SyncCost costOfOneMessage(GeneratedApp& subject) {
    const RoomListModel& model = modelOf(subject);
    QObject context;
    QSet<QString> touched;
    const auto note = [&](int first, int last) {
        for (int row = first; row <= last; ++row) touched.insert(model.rows()[row].key());
    };
    const auto noteRows = [&](const QModelIndex&, int first, int last) { note(first, last); };
    QObject::connect(
        &model, &RoomListModel::dataChanged, &context,
        [&](const QModelIndex& first, const QModelIndex& last) { note(first.row(), last.row()); });
    QObject::connect(&model, &RoomListModel::rowsAboutToBeMoved, &context, noteRows);
    QObject::connect(&model, &RoomListModel::rowsAboutToBeRemoved, &context, noteRows);
    QObject::connect(&model, &RoomListModel::rowsInserted, &context, noteRows);

    // Otherwise the many favourites of the large account would keep the moving row out of sight.
    subject.app.get(chatFilterProvider).set(ChatFilter::people);
    subject.frames->nextFrame();

    SyncCost cost;
    std::vector<double> samples;
    for (int round = 0; round < 100; ++round) {
        const int directChat = round * 35 % subject.server.roomCount();
        touched.clear();
        samples.push_back(subject.frames->workOf([&] {
            QEventLoop loop;
            QObject::connect(&subject.app.client().sync(), &matrix::SyncLoop::updated, &loop,
                             &QEventLoop::quit);
            subject.server.sendMessage(directChat, "Something new");
            loop.exec();
            subject.frames->nextFrame();
        }));
        cost.rowsTouched = std::max<int>(cost.rowsTouched, touched.size());
    }
    cost.ms = percentile(samples, 0.5);
    subject.app.get(chatFilterProvider).set(ChatFilter::all);
    return cost;
}

void measureChanges(GeneratedApp& subject, Report& report) {
    auto& filter = subject.app.get(chatFilterProvider);
    auto& prefs = subject.app.get(chatPrefsProvider);
    const std::pair<std::string, std::function<void()>> changes[] = {
        {"the filter Unread", [&] { filter.set(ChatFilter::unread); }},
        {"the filter Rooms", [&] { filter.set(ChatFilter::rooms); }},
        {"the filter All", [&] { filter.set(ChatFilter::all); }},
        {"sorting by name", [&] { prefs.setSortMode(SortMode::alphabetical); }},
        {"sorting unread first", [&] { prefs.setSortMode(SortMode::unreadFirst); }},
        {"sorting by activity", [&] { prefs.setSortMode(SortMode::activity); }},
    };
    std::map<std::string, std::vector<double>> samples;
    for (int round = 0; round < 9; ++round) {
        for (const auto& [what, change] : changes) {
            samples[what].push_back(millisecondsOf([&] {
                change();
                subject.frames->nextFrame();
            }));
        }
    }
    for (const auto& [what, change] : changes)
        report.atMost(what + ", until it is painted", percentile(samples[what], 0.5), 50, "ms");
}

void measureScrolling(GeneratedApp& subject, Report& report) {
    constexpr int kPixelsPerFrame = 120;
    QQuickItem& list = listOf(subject);
    std::vector<double> frameMs;
    while (!list.property("atYEnd").toBool()) {
        frameMs.push_back(subject.frames->workOf([&] {
            list.setProperty("contentY", list.property("contentY").toReal() + kPixelsPerFrame);
            subject.frames->nextFrame();
        }));
    }
    std::printf("scrolled through the list in %zu frames, median %.2f ms\n", frameMs.size(),
                percentile(frameMs, 0.5));
    report.atMost("scrolling, 99th percentile of a frame's UI-thread work", percentile(frameMs, 0.99), 16,
                  "ms");
}

}  // namespace
}  // namespace ostrel::bench

int main(int argc, char** argv) {
    using namespace ostrel::bench;
    qputenv("QSG_RENDER_LOOP", "basic");
    const ostrel::test::TestDisplay display(argc, argv);
    Report report;
    const SyncCost few = [] {
        GeneratedApp small(100);
        return costOfOneMessage(small);
    }();

    GeneratedApp large(kManyRooms);
    const SyncCost many = costOfOneMessage(large);
    report.atMostTimes("a sync with one message, 2,000 rooms against 100", many.ms, 2, few.ms, "ms");
    report.atMost("a sync with one message, rows touched", many.rowsTouched, 1, "rows");
    measureChanges(large, report);
    measureScrolling(large, report);
    return report.exitCode();
}
