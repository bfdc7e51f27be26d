#pragma once

#include <stop_token>

#include <QQmlEngine>

#include "base/provider.h"
#include "base/task.h"
#include "matrix/forward.h"

namespace ostrel {

class AccountsController;
class Overlays;

/// Long work of one account that outlives the screen that started it: an export, a report's upload, the
/// rebuild of the writing style.
///
/// The work is a coroutine that takes its `Job` by reference, so that it dies with the job, and yields the
/// line that tells the user it is done:
///
///     Task<QString> exportChat(Job& job, ExportPlan plan) {
///         for (...) {
///             job.setProgress(double(done) / total, strings.exportedOf(done, total));
///             co_await writeNext(job.stopToken());
///         }
///         co_return strings.chatExported();
///     }
///
///     _jobs.start(client, [plan](Job& job) { return exportChat(job, plan); });
///
/// A screen shows a job's progress as long as it likes, and may go at any time. When the work ends, its line,
/// or its failure, reaches the user as a snack through `Overlays`. A job that was stopped ends quietly.
class Job : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    /// From 0 to 1.
    Q_PROPERTY(double fraction READ fraction NOTIFY progressChanged)
    /// What the work is doing now, such as "12 of 40 files".
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    Q_PROPERTY(bool stopRequested READ isStopRequested NOTIFY progressChanged)

public:
    explicit Job(matrix::Client& account) : _account(account) {}

    matrix::Client& account() const { return _account; }
    double fraction() const { return _fraction; }
    const QString& progressText() const { return _progressText; }

    /// For the requests of the work, which a stop aborts.
    std::stop_token stopToken() const { return _stop.get_token(); }
    bool isStopRequested() const { return _stop.stop_requested(); }
    void setProgress(double fraction, QString text);

    /// Asks the work to stop; the job ends when the work does, and says nothing.
    Q_INVOKABLE void stop();

signals:
    void progressChanged();

private:
    matrix::Client& _account;
    std::stop_source _stop;
    double _fraction = 0;
    QString _progressText;
};

/// The jobs that are running. An account's jobs end with it: when it is signed out or its slot is forgotten,
/// they are stopped and destroyed, and their work never resumes.
class Jobs : public QObject {
    Q_OBJECT

public:
    using Work = std::function<Task<QString>(Job&)>;

    Jobs(AccountsController& accounts, Overlays& overlays);

    /// The job lives until its work ends or its account does; hold it in a `QPointer`.
    Job* start(matrix::Client& account, Work work);
    /// Those of `account` that have not ended, oldest first.
    QList<Job*> running(const matrix::Client& account) const;

signals:
    /// Just before the job is destroyed.
    void ended(ostrel::Job* job);

private:
    Detached run(Job& job, Work work);
    void end(Job* job);
    void endJobsOf(const matrix::Client& account);

    Overlays& _overlays;
    QList<Job*> _jobs;
};

extern const Provider<Jobs> jobsProvider;

}  // namespace ostrel
