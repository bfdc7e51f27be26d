// The chat list of a large account in the real window.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include <QElapsedTimer>
#include <QTest>

#include "core/prefs/chat_prefs.h"
#include "core/router/locations.h"
#include "features/rooms/model/chat_filter.h"
#include "features/rooms/model/room_list_model.h"
#include "matrix/sync/sync_loop.h"
#include "support/await.h"
#include "support/generated_app.h"
#include "window/test_display.h"

namespace ostrel::bench {
namespace {

constexpr int kManyRooms = 2000;

QQuickItem& listOf(GeneratedApp& subject) {
    return subject.app->waitFor("Chat list");
}

// The cast to a reference throws std::bad_cast if the list is ever given a model of another type,
// such as a proxy.
RoomListModel& modelOf(GeneratedApp& subject) {
    return dynamic_cast<RoomListModel&>(*listOf(subject).property("model").value<QObject*>());
}

// The time is the median of all rounds, the rows the most that any one round touched.
struct SyncCost {
    double ms = 0;
    int rowsTouched = 0;
};

/// From the server's answer to the frame that shows it. The message goes to a room far down the list.
SyncCost costOfOneMessage(GeneratedApp& subject) {
    const RoomListModel& model = modelOf(subject);
    // The connections below capture locals by reference; they end with this object, while the
    // model lives on.
    QObject context;
    // Keys and not row numbers: a row that is both moved and changed counts once, though its
    // number differs before and after the move.
    QSet<QString> touched;
    const auto note = [&](int first, int last) {
        for (int row = first; row <= last; ++row) touched.insert(model.rows()[row].key());
    };
    const auto noteRows = [&](const QModelIndex&, int first, int last) { note(first, last); };
    QObject::connect(
        &model, &RoomListModel::dataChanged, &context,
        [&](const QModelIndex& first, const QModelIndex& last) { note(first.row(), last.row()); });
    // Moves and removals are noted before they happen, while the numbers still point at the rows
    // concerned; insertions afterwards, once the new rows exist.
    QObject::connect(&model, &RoomListModel::rowsAboutToBeMoved, &context, noteRows);
    QObject::connect(&model, &RoomListModel::rowsAboutToBeRemoved, &context, noteRows);
    QObject::connect(&model, &RoomListModel::rowsInserted, &context, noteRows);

    // Otherwise the many favourites of the large account would keep the moving row out of sight.
    subject.app.get(chatFilterProvider).set(ChatFilter::people);
    // Takes the frame of the filter change out of the way, so that it does not fall into the first
    // sample.
    subject.frames->nextFrame();

    SyncCost cost;
    std::vector<double> samples;
    for (int round = 0; round < 100; ++round) {
        // Strides of 35 spread the messages over the list: with 2,000 rooms round 57 writes to
        // 1995 and round 58 wraps to 30, and no room comes twice. With 100 rooms the same 20 rooms
        // come round five times.
        const int directChat = round * 35 % subject.server.roomCount();
        touched.clear();
        samples.push_back(subject.frames->workOf([&] {
            QEventLoop loop;
            // Connected before the message goes out, so that the update cannot be missed; the
            // loop, and the connection with it, lasts one round.
            QObject::connect(&subject.app.client().sync(), &matrix::SyncLoop::updated, &loop,
                             &QEventLoop::quit);
            subject.server.sendMessage(directChat, "Something new");
            loop.exec();
            subject.frames->nextFrame();
        }));
        cost.rowsTouched = std::max<int>(cost.rowsTouched, touched.size());
    }
    cost.ms = percentile(samples, 0.5);
    // The large account is measured further after this, and measureChanges expects to start from
    // the full list.
    subject.app.get(chatFilterProvider).set(ChatFilter::all);
    return cost;
}

void measureChanges(GeneratedApp& subject, Report& report) {
    auto& filter = subject.app.get(chatFilterProvider);
    auto& prefs = subject.app.get(chatPrefsProvider);
    // The order matters: each step sets another value than the last one of its kind, so that the
    // list has something to change. A round ends with All and sorting by activity, which is also
    // what the scrolling then finds.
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
    // Leaves the list at its end, so measureHover and measureIdleRoom work with the tiles on
    // screen there.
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

/// The tiles of the list that are on screen, from the top.
std::vector<QQuickItem*> tilesOnScreen(GeneratedApp& subject) {
    std::vector<QQuickItem*> tiles;
    const QRectF screen({0, 0}, subject.app->window().size());
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        // The engine names a QML type after its component with a generated suffix, so only the
        // beginning of the name can be compared. Nothing below a tile is visited.
        if (QByteArrayView(item->metaObject()->className()).startsWith("RoomTile_")) {
            // The centre decides: a tile cut by the window's edge counts while its middle is
            // inside, where the pointer can reach it.
            if (screen.contains(item->mapToScene(item->boundingRect().center()))) tiles.push_back(item);
            return;
        }
        for (QQuickItem* child : item->childItems()) visit(child);
    };
    visit(subject.app->window().contentItem());
    // The order of child items says nothing about their place on screen, so the tiles are sorted
    // by their top edge.
    std::ranges::sort(tiles, {}, [](QQuickItem* tile) { return tile->mapToScene({0, 0}).y(); });
    return tiles;
}

/// The share of a core that the whole process takes while `step` runs again and again until `time` has
/// passed.
double loadWhile(Duration time, const std::function<void()>& step) {
    QElapsedTimer passed;
    passed.start();
    // Processor time of all threads together, so the result can pass 100 %. One second of it
    // within ten seconds gives 10 %.
    const std::clock_t before = std::clock();
    while (passed.elapsed() < time.count()) step();
    // Divides by the time that really passed, since the last step may run beyond `time`.
    return 100.0 * double(std::clock() - before) / CLOCKS_PER_SEC / (double(passed.elapsed()) / 1000);
}

/// A hand that moves the pointer up and down the list, as one looks for a chat.
void measureHover(GeneratedApp& subject, Report& report) {
    constexpr Duration kMoving = 10s;
    constexpr int kPixelsPerMove = 6;
    constexpr int kMoveEveryMs = 16;
    const std::vector<QQuickItem*> tiles = tilesOnScreen(subject);
    const QPointF top = tiles.front()->mapToScene(tiles.front()->boundingRect().center());
    const qreal bottom = tiles.back()->mapToScene(tiles.back()->boundingRect().center()).y();
    QQuickWindow& window = subject.app->window();
    int frames = 0;
    QObject context;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &context, [&] { ++frames; });
    int step = 0;
    const double load = loadWhile(kMoving, [&] {
        const int span = static_cast<int>(bottom - top.y());
        // Goes down and up again without a jump: with a span of 600, step 100 is at the bottom,
        // and step 150 gives 900, which is 1200 - 900 = 300 below the top. It needs two tiles at
        // different heights, as the span must not be zero.
        const int travelled = step++ * kPixelsPerMove % (2 * span);
        const qreal y = top.y() + (travelled < span ? travelled : 2 * span - travelled);
        QTest::mouseMove(&window, QPointF(top.x(), y).toPoint());
        QTest::qWait(kMoveEveryMs);
    });
    std::printf("the pointer moved over %zu tiles for 10 s: %d frames\n", tiles.size(), frames);
    report.atMost("moving the pointer over the list, load on one core", load, 10, "%");
}

/// An open room, with the cursor in its composer, once its blinking has ended.
void measureIdleRoom(GeneratedApp& subject, Report& report) {
    constexpr Duration kSettling = 8s;
    constexpr Duration kIdle = 20s;
    // Read before the navigation, while the tile is sure to be on screen.
    const QString room = tilesOnScreen(subject).front()->property("roomId").toString();
    subject.app.go(roomLocation(matrix::RoomId(room)));
    QQuickWindow& window = subject.app->window();
    QQuickItem* field = nullptr;
    if (!test::eventually(
            [&] { return (field = window.findChild<QQuickItem*>("composer-field")) != nullptr; }))
        throw std::runtime_error("The room did not open");
    // Where the window is shorter than the layout, the field may lie below its edge, out of reach of a click.
    field->forceActiveFocus(Qt::MouseFocusReason);
    QTest::qWait(static_cast<int>(kSettling.count()));
    int frames = 0;
    QObject context;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &context, [&] { ++frames; });
    // The step only runs the event loop, so what is measured is the work the program finds for
    // itself.
    const double load = loadWhile(kIdle, [] { QTest::qWait(100); });
    report.atMost("an open room at rest, frames in 20 s", frames, 0, "frames");
    report.atMost("an open room at rest, load on one core", load, 1, "%");
}

}  // namespace
}  // namespace ostrel::bench

int main(int argc, char** argv) {
    using namespace ostrel::bench;
    // Has to be set before the first window exists. The basic loop draws on the UI thread, so
    // drawing is part of the work measured there.
    qputenv("QSG_RENDER_LOOP", "basic");
    const ostrel::test::TestDisplay display(argc, argv);
    Report report;
    // The small application is gone before the large one is built, so neither disturbs the other's
    // figures.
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
    measureHover(large, report);
    // Comes last, since it leaves the chat list for a room.
    measureIdleRoom(large, report);
    return report.exitCode();
}
