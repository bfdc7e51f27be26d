/*
 * Repeats a server call with the user's confirmation until it succeeds or fails for good. `run`
 * starts a first attempt without "auth" and waits for the request's result; a challenge from the
 * server is announced to listeners, who answer with `complete` or `cancel`. Each answer leads to
 * another attempt or settles the result, which resumes `run`.
 */
#include "matrix/session/interactive_auth.h"

#include <QMetaMethod>

#include "matrix/errors.h"
#include "matrix/session/auth.h"

namespace ostrel::matrix {

Json passwordAuth(const UserId& user, const QString& password, const QString& session) {
    Json auth = Json::object({{"type", QString(login_type::kPassword)},
                              {"identifier", Json::object({{"type", "m.id.user"}, {"user", user}})},
                              {"password", password}});
    if (!session.isEmpty()) auth.set("session", session);
    return auth;
}

Task<> UiaRequest::complete(Json auth) {
    // A second call while an answer is under way finds the state `loading` and does nothing, so
    // one stage is not sent twice.
    if (_state != State::waitingForUser) co_return;
    if (const std::exception_ptr failure = co_await attempt(std::move(auth))) std::rethrow_exception(failure);
}

void UiaRequest::cancel(const QString& reason) {
    if (_result.isCompleted()) return;
    _state = State::failed;
    _result.fail(Error(reason));
}

// Returns the failure instead of throwing it, because `run` detaches the first attempt and hears
// of failures through `_result`.
Task<std::exception_ptr> UiaRequest::attempt(std::optional<Json> auth) {
    _state = State::loading;
    std::exception_ptr failure;
    try {
        _result.complete(co_await _call(std::move(auth)));
        _state = State::done;
        co_return nullptr;
    } catch (const MatrixError& error) {
        // After a `cancel` during the call, a further challenge ends as a failure, as nobody waits
        // for the result any more.
        if (!error.flows().isEmpty() && !_result.isCompleted()) {
            challenge(error);
            co_return nullptr;
        }
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    _state = State::failed;
    _result.fail(failure);
    co_return failure;
}

void UiaRequest::challenge(const MatrixError& error) {
    const QStringList completed = error.body()["completed"].toStringList();
    _nextStages.clear();
    for (const QStringList& flow : error.flows()) {
        // With "a" completed, the flow "a", "b" yields "b"; the flow "a" has nothing left, and the
        // flow "c" does not begin with what was done.
        if (flow.size() > completed.size() && flow.first(completed.size()) == completed) {
            _nextStages.append(flow[completed.size()]);
        }
    }
    _nextStages.removeDuplicates();
    if (!error.session().isEmpty()) _session = error.session();
    _state = State::waitingForUser;
    emit waitingForUser();
}

Task<Json> InteractiveAuth::run(AuthenticatedCall call) {
    const std::shared_ptr<UiaRequest> request(new UiaRequest(std::move(call)));
    // Queued, so that a listener hears of a wrong answer only after its `complete` has returned.
    connect(
        request.get(), &UiaRequest::waitingForUser, this,
        [this, weak = std::weak_ptr(request)] {
            // The connection lives as long as the request, so capturing a strong pointer would
            // keep the request alive for good.
            if (const auto waiting = weak.lock()) announce(waiting);
        },
        Qt::QueuedConnection);
    auto result = request->_result.task();
    request->attempt(std::nullopt).detach();
    co_return co_await std::move(result);
}

void InteractiveAuth::announce(const std::shared_ptr<UiaRequest>& request) {
    // Without a listener nobody could answer, and `run` would wait forever.
    if (isSignalConnected(QMetaMethod::fromSignal(&InteractiveAuth::requested))) {
        emit requested(request);
    } else {
        request->cancel(QStringLiteral("The homeserver asks for a confirmation that cannot be given here."));
    }
}

}  // namespace ostrel::matrix
