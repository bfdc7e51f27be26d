// Keeping many transcripts on the device, and fitting the shared ones into the room's account data.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include "base/worker.h"
#include "features/transcription/transcript_sharing.h"
#include "features/transcription/transcript_store.h"
#include "support/await.h"
#include "support/report.h"

namespace ostrel::bench {
namespace {

constexpr int kTranscripts = 2000;
constexpr int kSharedEntries = 200;
constexpr double kFrameMs = 16;

QString sentence(int i) {
    return u"Voice message %1: please call me tomorrow morning about the train tickets and the dinner on "
           u"friday, "
           u"and bring the list from last year so that we can plan the summer party together."_qs.arg(i);
}

/// One transcript a turn of the event loop, as finished jobs hand them in, while the loop is watched for
/// holds.
void writeManyTranscripts(Report& report) {
    QTemporaryDir folder;
    Worker files(u"transcripts"_qs);
    FileTranscriptStore store(u"ostrel"_qs, folder.path(), files);
    double longestHold = 0;
    const double writing = millisecondsOf([&] {
        QEventLoop loop;
        int next = 0;
        // Each call writes one transcript and queues the next with a zero timer, so the loop turns
        // in between and the meter's timer can fire. A plain loop would be one long hold. The
        // queued copies refer to these locals, which outlive loop.exec().
        std::function<void()> writeNext = [&] {
            if (next == kTranscripts) return loop.quit();
            // Not waited for, so the time below is that of handing the transcripts in, not of the
            // last save.
            store.write(u"$event%1"_qs.arg(next), sentence(next)).detach();
            ++next;
            QTimer::singleShot(0, writeNext);
        };
        const StallMeter stalls;
        QTimer::singleShot(0, writeNext);
        loop.exec();
        // Read here, as the meter ends with this block.
        longestHold = stalls.longestMs();
    });
    // The last save may still run; then the file is read back as the next start would.
    const auto saved = [&] {
        // A new store has nothing in memory, so its count comes from the file.
        return test::await(FileTranscriptStore(u"ostrel"_qs, folder.path(), files).count());
    };
    if (!test::eventually([&] { return saved() == kTranscripts; }))
        throw std::runtime_error("the file lost transcripts");
    // Timed apart from the retries above, once the file is known to be complete.
    const double loading = millisecondsOf([&] { (void)saved(); });
    std::printf("2,000 transcripts written in %.0f ms, read back in %.0f ms\n", writing, loading);
    report.atMost("writing 2,000 transcripts, longest hold of the UI thread", longestHold, kFrameMs, "ms");
}

void trimSharedTranscripts(Report& report) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Json shared = Json::object();
    // Each entry holds over 350 characters of text, so 200 of them pass 70,000 and do not fit the
    // limit. The times rise by a millisecond each, from 1,000 to 801 ms ago, which makes entry 0
    // the oldest and none later than `now`.
    for (int i = 0; i < kSharedEntries; ++i)
        shared.set(u"$event%1"_qs.arg(i), Json::object({{"text", sentence(i) + sentence(i)},
                                                        {"ts", now.toMSecsSinceEpoch() - 1000 + i}}));
    std::vector<double> trims;
    qsizetype kept = 0;
    for (int round = 0; round < 20; ++round) {
        // Only the number of entries left is kept from the result; the full `shared` is handed in
        // again each round.
        trims.push_back(millisecondsOf(
            [&] { kept = withSharedTranscript(shared, "$new", sentence(0), now).view().size(); }));
    }
    std::printf("%lld bytes of %d shared entries trimmed to %lld entries\n",
                static_cast<long long>(shared.serialize().size()), kSharedEntries,
                static_cast<long long>(kept));
    // The median of 20 rounds, so a single slow one does not decide.
    report.atMost("trimming 200 shared transcripts to 49,152 bytes", percentile(trims, 0.5), kFrameMs, "ms");
}

}  // namespace
}  // namespace ostrel::bench

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    ostrel::bench::Report report;
    ostrel::bench::writeManyTranscripts(report);
    ostrel::bench::trimSharedTranscripts(report);
    return report.exitCode();
}
