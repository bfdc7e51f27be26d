// The global search over 2,000 rooms and 66,000 events, in the real window.

#include <cstdio>

#include "core/router/locations.h"
#include "core/router/router.h"
#include "features/search/search_screen_controller.h"
#include "support/generated_app.h"
#include "window/test_display.h"

namespace ostrel::bench {
namespace {

// Subtracted from every time, so it has to equal the delay that the search screen really waits.
constexpr double kDebounceMs = 150;

/// The times count from the end of the debounce.
struct Run {
    // A negative start value marks a moment not seen yet; the handlers in runSearch fill it once
    // and leave it alone afterwards.
    double rankedMs = -1;
    double firstMessageMs = -1;
    double longestTurnMs = 0;
    double totalMs = 0;
};

Run runSearch(GeneratedApp& subject, SearchScreenController& screen, const QString& text) {
    // A reference, so the handlers and the loop below see the state as it changes.
    const GlobalSearchState& state = screen.search().state();
    // Emptied first, so that entering the same text again in the next run is a change and starts a
    // new search.
    screen.setText({});
    subject.frames->nextFrame();

    Run run;
    QObject context;
    QElapsedTimer timer;
    // With a debounce of 150 ms, something seen 180 ms after the text was set counts as 30 ms.
    const auto sinceDebounce = [&] { return timer.nsecsElapsed() / 1e6 - kDebounceMs; };
    QObject::connect(&screen, &SearchScreenController::changed, &context, [&] {
        if (run.rankedMs < 0 && state.query.raw == text) run.rankedMs = sinceDebounce();
    });
    // Checked when a frame has been swapped and not when the hits arrive, so that painting them is
    // included.
    QObject::connect(&subject.app->window(), &QQuickWindow::frameSwapped, &context, [&] {
        if (run.firstMessageMs < 0 && !state.hitsOf(SearchSection::messages).isEmpty())
            run.firstMessageMs = sinceDebounce();
    });

    timer.start();
    screen.setText(text);
    // Relies on setText having marked the sections as loading before it returns; otherwise the
    // loop would end at once.
    while (!state.loading.isEmpty()) {
        const double turnMs =
            subject.frames->workOf([] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); });
        // Turns that end within the debounce belong to the typing and are left out.
        if (sinceDebounce() >= 0) run.longestTurnMs = std::max(run.longestTurnMs, turnMs);
    }
    run.totalMs = sinceDebounce();
    return run;
}

void measure(GeneratedApp& subject, SearchScreenController& screen, Report& report, const std::string& what,
             const QString& text) {
    std::vector<Run> runs;
    while (runs.size() < 5) runs.push_back(runSearch(subject, screen, text));
    // Takes the figure as a pointer to member, so one helper serves all columns of the runs; a
    // fraction of 1 gives the longest.
    const auto percentileOf = [&](double Run::* figure, double fraction) {
        std::vector<double> samples;
        for (const Run& run : runs) samples.push_back(run.*figure);
        return percentile(samples, fraction);
    };
    std::printf("%s: %lld hits in %.0f ms\n", what.c_str(), screen.search().state().total(),
                percentileOf(&Run::totalMs, 0.5));
    report.atMost(what + ", rooms, people and settings ranked", percentileOf(&Run::rankedMs, 0.5), 30, "ms");
    report.atMost(what + ", first message shown", percentileOf(&Run::firstMessageMs, 0.5), 200, "ms");
    report.atMost(what + ", longest hold of the UI thread", percentileOf(&Run::longestTurnMs, 1), 16, "ms");
}

}  // namespace
}  // namespace ostrel::bench

int main(int argc, char** argv) {
    using namespace ostrel;
    qputenv("QSG_RENDER_LOOP", "basic");
    const test::TestDisplay display(argc, argv);
    bench::GeneratedApp subject(2000);
    subject.app.go(kSearchLocation);
    subject.app->centreOf("Recently active");
    // The search page is the last one because of the navigation above. The reference is used to
    // the end, so nothing may navigate away in between.
    auto& screen = dynamic_cast<SearchScreenController&>(
        *subject.app.get(routerProvider).pages().back().view.controller());

    bench::Report report;
    bench::measure(subject, screen, report, "a common word", "garden");
    bench::measure(subject, screen, report, "two misspelt words", "tomorow munchen");
    // The scope stays set, so the searches over all sections have to come before.
    screen.setScope(SearchSection::messages);
    bench::measure(subject, screen, report, "one letter, among messages", "e");
    return report.exitCode();
}
