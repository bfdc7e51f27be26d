/*
 * Checks coroutine tasks and the tools built on them, above all that a coroutine never continues
 * once the object it belongs to is gone. Its owners are the objects it takes by reference,
 * including `this`. Coroutines log their progress in a trace while a completer, a fake clock or a
 * background job decides how each wait ends. `await` turns the event loop until a task is done, so
 * until then a test can arrange what happens first.
 */
#include "base/task.h"

#include <gmock/gmock.h>

#include <QTimer>

#include "base/async.h"
#include "base/worker.h"
#include "support/await.h"
#include "support/fake_clock.h"

namespace ostrel::test {
namespace {

using testing::ElementsAre;
using Trace = std::vector<std::string>;

class Screen : public QObject {
public:
    explicit Screen(Trace& trace) : _trace(trace) {}

    Task<int> load(Task<int> source) {
        // A shared pointer runs its deleter even when it holds null, so this logs the moment the
        // coroutine's locals are destroyed. It captures the trace itself and not `this`, as the
        // screen may be gone by then.
        const std::shared_ptr<void> local(nullptr, [&trace = _trace](void*) { trace.push_back("unwound"); });
        // Declared after `local`, so it runs before it. It uses a member of the screen and is
        // therefore tied to it: with the screen gone, only "unwound" is logged.
        const Finally done(this, [this] { _trace.push_back("finally"); });
        try {
            _value = co_await source;
        } catch (...) {
            // Would also log a cancellation thrown into the coroutine, so a trace without "caught"
            // shows that the body was not entered again.
            _trace.push_back("caught");
        }
        _trace.push_back("resumed");
        co_return _value;
    }

    Detached act(Task<int> source) { _value = co_await source; }

    Task<> closeItself() {
        // The task awaited next has nothing to wait for, yet the await must still notice the dead
        // owner, or the assignment after it would write to freed memory.
        delete this;
        co_await []() -> Task<> { co_return; }();
        _value = 1;
    }

private:
    Trace& _trace;
    int _value = 0;
};

Task<> useLater(QObject& object, Task<> moment) {
    co_await moment;
    object.setObjectName("used");
}

/// Collects what reaches the top-level guard, in place of failing the test.
struct UncaughtErrors {
    ~UncaughtErrors() { setUncaughtHandler(previous); }
    QStringList messages;
    // Declared after `messages`, so the list exists before the handler that fills it is installed.
    UncaughtHandler previous =
        setUncaughtHandler([this](const auto& error) { messages.append(errorMessage(error)); });
};

TEST(Task, ResumesInALaterTurnWhileItsOwnerLives) {
    Trace trace;
    Screen screen(trace);
    const Completer<int> answer;
    auto task = screen.load(answer.task());
    answer.complete(42);
    // A second completion is ignored, and neither call resumes the coroutine on the spot: the
    // trace stays empty until the loop turns.
    answer.complete(7);
    EXPECT_THAT(trace, testing::IsEmpty());
    EXPECT_EQ(await(std::move(task)), 42);
    EXPECT_THAT(trace, ElementsAre("resumed", "finally", "unwound"));
}

TEST(Task, NeverResumesAfterItsOwnerDiesHoweverTheWaitEnds) {
    // The wait ends with a value, with a failure or, in the last case, with the completer being
    // dropped without an answer.
    const std::vector<std::function<void(Completer<int>)>> endings = {
        [](auto answer) { answer.complete(1); }, [](auto answer) { answer.fail(Error("late")); },
        [](auto) {}};
    for (const auto& end : endings) {
        const UncaughtErrors lateFailures;
        Trace trace;
        auto screen = std::make_unique<Screen>(trace);
        Completer<int> answer;
        auto task = screen->load(answer.task());
        screen.reset();
        end(std::move(answer));
        EXPECT_THROW(await(std::move(task)), Cancelled);
        EXPECT_THAT(trace, ElementsAre("unwound"));
        // Gives the failure "late" time to reach the top-level handler, which must not happen.
        settle();
        EXPECT_THAT(lateFailures.messages, testing::IsEmpty());
    }
}

TEST(Task, StopsAtAFinishedTaskOnceItsOwnerIsGone) {
    Trace trace;
    EXPECT_THROW(await((new Screen(trace))->closeItself()), Cancelled);
}

TEST(Task, IsOwnedByTheObjectsThatItTakesByReference) {
    auto object = std::make_unique<QObject>();
    auto task = useLater(*object, nextTurn());
    object.reset();
    EXPECT_THROW(await(std::move(task)), Cancelled);
}

TEST(Task, ReportsOnlyFailuresThatNobodyAwaits) {
    const UncaughtErrors uncaught;
    Trace trace;
    Screen screen(trace);
    screen.act(runInBackground([]() -> int { throw Error("unheard"); }));
    // The temporary completer dies at once, so this task is cancelled, and a cancellation is not
    // reported.
    screen.act(Completer<int>().task());
    EXPECT_THROW(await(runInBackground([] { throw Error("heard"); })), Error);
    // The job has to finish first, since only then can settling deliver its error to this thread.
    QThreadPool::globalInstance()->waitForDone();
    settle();
    EXPECT_THAT(uncaught.messages, ElementsAre(u"unheard"));
}

TEST(Task, GivesEveryCopyTheWholeValue) {
    const auto task = runInBackground([] { return std::vector{1, 2}; });
    EXPECT_THAT(await(task), ElementsAre(1, 2));
    // The second await would find an empty vector if the first had moved the value out.
    EXPECT_THAT(await(task), ElementsAre(1, 2));
}

TEST(Async, TimesOutOnlyWhatIsLate) {
    FakeClock clock;
    auto quick = withTimeout(clock, 5s, clock.sleep(4s));
    auto slow = withTimeout(clock, 5s, clock.sleep(6s));
    // One step decides both: the 4 s sleep is over before the 5 s limit, the 6 s sleep is not.
    clock.advance(5s);
    EXPECT_NO_THROW(await(std::move(quick)));
    EXPECT_THROW(await(std::move(slow)), TimeoutError);
}

TEST(Async, AwaitsASignalOrItsSendersEnd) {
    auto sender = std::make_unique<QTimer>();
    auto gone = nextSignal(*sender, &QObject::destroyed);
    // Taken while the timer lives and afterwards only compared, never followed.
    QObject* const address = sender.get();
    auto never = nextSignal(*sender, &QObject::objectNameChanged);
    sender.reset();
    EXPECT_EQ(await(std::move(gone)), address);
    EXPECT_THROW(await(std::move(never)), Cancelled);
}

// The unnamed object serves only as owner. The name is taken by value because the coroutine
// outlives the call.
Task<> takeTurn(QObject&, AsyncMutex& mutex, Trace& trace, std::string name) {
    const auto turn = co_await mutex.lock();
    trace.push_back(name + " in");
    co_await nextTurn();
    trace.push_back(name + " out");
}

TEST(Async, MutexKeepsOrderAndSkipsTheDead) {
    AsyncMutex mutex;
    Trace trace;
    QObject living;
    auto dying = std::make_unique<QObject>();
    takeTurn(living, mutex, trace, "a").detach();
    takeTurn(*dying, mutex, trace, "b").detach();
    auto last = takeTurn(living, mutex, trace, "c");
    // "b" is still queued for the lock that "a" holds, so its turn has to pass on to "c".
    dying.reset();
    await(std::move(last));
    EXPECT_THAT(trace, ElementsAre("a in", "a out", "c in", "c out"));
    EXPECT_FALSE(mutex.isLocked());
}

TEST(Worker, RunsJobsInOrderOffTheMainThreadAndFinishesThemBeforeItGoes) {
    std::vector<int> done;
    {
        Worker worker("test");
        EXPECT_NE(await(worker.run([] { return QThread::currentThread(); })), QThread::currentThread());
        // Nobody waits for these jobs, so the list is complete below only if the worker's
        // destructor finishes them.
        for (int job = 0; job < 3; ++job) worker.run([&done, job] { done.push_back(job); }).detach();
    }
    EXPECT_THAT(done, ElementsAre(0, 1, 2));
}

TEST(Timer, MayBeRestartedAndDestroyedFromItsOwnCall) {
    SystemClock clock;
    auto timer = std::make_unique<Timer>(clock);
    int calls = 0;
    timer->startRepeating(1ms, [&] {
        // Destroys the timer while its own callback is running. The wait of 5 ms afterwards leaves
        // room for several more calls, which would raise the count above 3.
        if (++calls == 3) timer.reset();
    });
    ASSERT_TRUE(eventually([&] { return !timer; }));
    await(clock.sleep(5ms));
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace ostrel::test
