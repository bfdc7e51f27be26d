// Learning the writing style from a large store, and searching the reply corpus.

#include <cstdio>

#include "core/ai/style_learning.h"
#include "matrix/client.h"
#include "matrix/timeline/history.h"
#include "support/report.h"
#include "window/signed_in_app.h"
#include "window/staged_room.h"
#include "window/test_display.h"

namespace ostrel::bench {
namespace {

using test::StagedRoom;

// Staging gives 20 × 1,000 = 20,000 events, half of them the user's own. kProfileRooms and
// kCorpusDepth only shape the reading in readingFloorMs, so they have to match what the rebuild
// reads, or the comparison in main loses its meaning.
constexpr int kRooms = 20;
constexpr int kEventsPerRoom = 1000;
constexpr int kProfileRooms = 12;
constexpr int kCorpusDepth = 160;
constexpr int kPairs = 400;

/// 20 rooms of 1,000 stored events, a question and an answer by turns.
std::vector<matrix::RoomId> stageRooms(matrix::Client& client) {
    std::vector<matrix::RoomId> rooms;
    for (int room = 0; room < kRooms; ++room) {
        StagedRoom staged(client, u"Room %1"_qs.arg(room));
        staged.time = QDateTime::currentDateTime().addDays(-3);
        // Each pass says two messages, so 500 passes fill a room. The hour runs from 0 to 23 and
        // starts again.
        for (int i = 0; i < kEventsPerRoom / 2; ++i) {
            staged.say(StagedRoom::kAnn, u"Shall we meet at %1 near the old mill, or later?"_qs.arg(i % 24));
            staged.say(staged.me, u"sounds good, see you at %1 lol"_qs.arg(i % 24));
        }
        staged.deliver();
        rooms.push_back(staged.id);
    }
    return rooms;
}

/// What the rebuild reads: 200 own messages in each of 12 rooms, and 160 events of each of the 20 for the
/// corpus.
double readingFloorMs(matrix::Client& client, const std::vector<matrix::RoomId>& rooms) {
    return millisecondsOf([&] {
        for (int room = 0; room < kRooms; ++room) {
            // Half of each room's events are the user's, so 200 of them take two pages of 250.
            if (room < kProfileRooms) {
                // One page of 250 holds about 125 own messages, too few for 200; the second brings
                // the total to 250. These pages also cover the 160 events that the corpus needs,
                // so rooms 0 to 11 need no third read.
                test::await(client.history().storedEvents(rooms[room], 0, 250));
                test::await(client.history().storedEvents(rooms[room], 250, 250));
            } else {
                test::await(client.history().storedEvents(rooms[room], 0, kCorpusDepth));
            }
        }
    });
}

ReplyCorpus largeCorpus() {
    const QStringList words{"dinner",  "tomorrow", "train",    "meeting", "birthday", "cake",
                            "weather", "rain",     "concert",  "tickets", "holiday",  "beach",
                            "office",  "report",   "deadline", "coffee"};
    std::vector<ReplyPair> pairs;
    for (int i = 0; i < kPairs; ++i) {
        // The steps 1, 7 and 3 through the 16 words vary the combinations: i = 5 gives words 5, 3
        // and 15, "cake", "meeting" and "coffee". The pattern repeats after 16 pairs, so each
        // prompt occurs 25 times among the 400, each pair dated about a second before the previous
        // one.
        const QString prompt = u"Are we still on for %1 and %2 on %3?"_qs.arg(
            words[i % words.size()], words[(i * 7) % words.size()], words[(i * 3) % words.size()]);
        pairs.push_back(
            {prompt, u"yes, see you there"_qs, QDateTime::currentDateTime().addSecs(-i), u"!r:x"_qs});
    }
    return {std::move(pairs), QDateTime::currentDateTime()};
}

}  // namespace
}  // namespace ostrel::bench

int main(int argc, char** argv) {
    using namespace ostrel;
    using namespace ostrel::bench;
    const test::TestDisplay display(argc, argv);
    Report report;
    test::SignedInApp app;
    app.start();
    const auto rooms = stageRooms(app.client());
    StyleLearning& style = app.get(styleLearningProvider);

    std::vector<double> floors;
    std::vector<double> rebuilds;
    double longestHold = 0;
    // Floor and rebuild alternate, so a slow spell of the machine touches both medians. The stall
    // meter starts after the floor reading, which therefore cannot count as a hold; the longest
    // hold is the worst of all five rounds, not a median.
    for (int round = 0; round < 5; ++round) {
        floors.push_back(readingFloorMs(app.client(), rooms));
        const StallMeter stalls;
        rebuilds.push_back(millisecondsOf([&] { test::await(style.refresh()); }));
        longestHold = std::max(longestHold, stalls.longestMs());
    }
    std::printf("profile of %lld samples, corpus of %zu pairs\n",
                static_cast<long long>(style.profile().sampleCount), style.corpus().pairs().size());
    report.atMost("style rebuild, longest hold of the UI thread", longestHold, 50, "ms");
    // The limit is relative: with a median floor of 40 ms, the median rebuild may take 80 ms.
    report.atMostTimes("style rebuild against reading its events from the store", percentile(rebuilds, 0.5),
                       2, percentile(floors, 0.5), "ms");

    const ReplyCorpus corpus = largeCorpus();
    std::vector<double> searches;
    // The search runs on the made-up corpus, so its size does not depend on what the rebuild
    // learned. The result is dropped, as only the time matters.
    for (int round = 0; round < 50; ++round)
        searches.push_back(
            millisecondsOf([&] { (void)corpus.similarTo("dinner tomorrow with cake?", "!r:x"); }));
    report.atMost("similar exchanges among 400 pairs", percentile(searches, 0.5), 5, "ms");
    return report.exitCode();
}
