/*
 * Runs long work as coroutines, each tied to a job that carries its progress and stop token. Work
 * that finishes or throws, an account that logs out and a slot that is forgotten all lead to the
 * same teardown, which takes the job off the shared list first.
 */
#include "core/jobs/jobs.h"

#include "core/matrix/accounts.h"
#include "core/overlays/overlays.h"
#include "matrix/client.h"

namespace ostrel {

const Provider<Jobs> jobsProvider([](ProviderScope& scope) {
    return std::make_unique<Jobs>(scope.get(accountsProvider), scope.get(overlaysProvider));
});

void Job::setProgress(double fraction, QString text) {
    // Clamped before the comparison, so 1.2 after 1.0 with the same text emits nothing.
    fraction = std::clamp(fraction, 0.0, 1.0);
    if (fraction == _fraction && text == _progressText) return;
    _fraction = fraction;
    _progressText = std::move(text);
    emit progressChanged();
}

void Job::stop() {
    // True only for the first request, so repeated stops emit once.
    if (_stop.request_stop()) emit progressChanged();
}

Jobs::Jobs(AccountsController& accounts, Overlays& overlays) : _overlays(overlays) {
    connect(&accounts, &AccountsController::slotForgotten, this, [this](const QString& name) {
        // Loops over a copy, since end() removes from _jobs.
        for (Job* job : QList(_jobs)) {
            if (job->account().name() == name) end(job);
        }
    });
}

Job* Jobs::start(matrix::Client& account, Work work) {
    auto* job = new Job(account);
    job->setParent(this);
    _jobs.append(job);
    connect(&account, &matrix::Client::loginStateChanged, job, [this, &account](matrix::LoginState state) {
        if (state == matrix::LoginState::loggedOut) endJobsOf(account);
    });
    run(*job, std::move(work));
    return job;
}

QList<Job*> Jobs::running(const matrix::Client& account) const {
    QList<Job*> jobs;
    for (Job* job : _jobs) {
        if (&job->account() == &account) jobs.append(job);
    }
    return jobs;
}

// Taking the work by value keeps its captures in this coroutine's frame while it is suspended.
Detached Jobs::run(Job& job, Work work) {
    try {
        const QString done = co_await work(job);
        if (!job.isStopRequested() && !done.isEmpty()) _overlays.showInfoSnack(done);
    } catch (const Cancelled&) {
    } catch (const std::exception&) {
        if (!job.isStopRequested()) _overlays.showErrorSnack(std::current_exception());
    }
    end(&job);
}

void Jobs::end(Job* job) {
    // Makes a second call harmless, even one made from a slot of the signals below.
    if (!_jobs.removeOne(job)) return;
    job->stop();
    emit ended(job);
    delete job;  // now, so that work stopped with its account never resumes
}

void Jobs::endJobsOf(const matrix::Client& account) {
    for (Job* job : running(account)) end(job);
}

}  // namespace ostrel
