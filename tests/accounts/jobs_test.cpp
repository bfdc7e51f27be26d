/*
 * Runs jobs whose work is a coroutine waiting on a Script, so the test decides when and how it
 * ends, then checks that the job is gone and what the user is told. The screen that starts a job
 * is destroyed at once, so nothing here can lean on it.
 */
#include "core/jobs/jobs.h"

#include <gtest/gtest.h>

#include "core/matrix/accounts.h"
#include "core/overlays/overlays.h"
#include "support/await.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

/// Work that has done a quarter, and ends when the test says how. A stop fails it, as it aborts a request.
struct Script {
    Completer<QString> outcome;
    // Set on both ways out of the wait, so false means that the coroutine never ran on.
    bool resumed = false;
};

Task<QString> scripted(Job& job, std::shared_ptr<Script> script) {
    job.setProgress(0.25, "1 of 4");
    // Registered before the wait and alive until the coroutine ends, so a stop in between fails
    // the outcome and wakes the work with an exception.
    const std::stop_callback aborts(job.stopToken(), [script] { script->outcome.fail(Error("Aborted")); });
    QString done;
    try {
        done = co_await script->outcome.task();
    } catch (...) {
        script->resumed = true;
        throw;
    }
    script->resumed = true;
    co_return done;
}

class JobsTest : public testing::Test {
protected:
    /// Started by a screen that shows its progress, and is gone at once.
    QPointer<Job> startFromScreen() {
        auto screen = std::make_unique<QObject>();
        QPointer<Job> job =
            jobs.start(app.client(), [script = script](Job& job) { return scripted(job, script); });
        QObject::connect(job, &Job::progressChanged, screen.get(), [] {});
        return job;
    }

    // The pointer turns null when the job object is destroyed; the list of running jobs must be
    // empty by then too.
    bool hasEnded(const QPointer<Job>& job) {
        return eventually([&] { return !job; }) && jobs.running(app.client()).isEmpty();
    }

    SignedInApp app;
    std::shared_ptr<Script> script = std::make_shared<Script>();
    // Members are initialised in the order of their declaration, and the comma starts the app
    // before the provider is read. This member must therefore stay below app.
    Jobs& jobs = (app.start(), app.get(jobsProvider));
    Overlays& overlays = app.get(overlaysProvider);
};

TEST_F(JobsTest, ShowsProgressAndTellsTheOutcomeAfterItsScreenHasGone) {
    const QPointer<Job> job = startFromScreen();
    ASSERT_TRUE(job);
    EXPECT_EQ(job->fraction(), 0.25);
    EXPECT_EQ(job->progressText(), "1 of 4");
    EXPECT_EQ(jobs.running(app.client()), QList<Job*>{job});

    script->outcome.complete("Chat exported");
    EXPECT_TRUE(hasEnded(job));
    EXPECT_TRUE(overlays.isSnackShown());
    EXPECT_EQ(overlays.snack().text, "Chat exported");
    EXPECT_FALSE(overlays.snack().isError);
}

TEST_F(JobsTest, AFailureReachesTheUserAsAnError) {
    const QPointer<Job> job = startFromScreen();
    script->outcome.fail(Error("The disk is full"));
    EXPECT_TRUE(hasEnded(job));
    EXPECT_TRUE(overlays.isSnackShown());
    EXPECT_TRUE(overlays.snack().isError);
    EXPECT_EQ(overlays.snack().text, "The disk is full");
}

TEST_F(JobsTest, AStoppedJobAbortsItsWorkAndEndsQuietly) {
    const QPointer<Job> job = startFromScreen();
    job->stop();
    EXPECT_TRUE(job->isStopRequested());
    EXPECT_TRUE(hasEnded(job));
    EXPECT_TRUE(script->resumed);
    EXPECT_FALSE(overlays.isSnackShown());
}

TEST_F(JobsTest, EndWithTheirAccountAndNeverResume) {
    const QPointer<Job> job = startFromScreen();
    // Copied out beforehand, because the job is destroyed by the sign-out and the token is then
    // the only way to see that a stop was requested.
    const std::stop_token stop = job->stopToken();
    await(app.get(logoutProvider)());
    EXPECT_FALSE(job);
    EXPECT_TRUE(stop.stop_requested());

    // The fixture still owns the script, so its outcome can be completed after the job has gone,
    // and resumed shows whether anything woke up.
    script->outcome.complete("Too late");
    settle();
    EXPECT_FALSE(script->resumed);
    EXPECT_NE(overlays.snack().text, "Too late");
}

}  // namespace
}  // namespace ostrel::test
