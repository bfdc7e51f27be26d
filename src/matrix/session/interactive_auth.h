#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QStringList>

#include "base/json.h"
#include "base/task.h"
#include "matrix/ids.h"

namespace ostrel::matrix {

class MatrixError;

/// The "auth" object of the stage "m.login.password". An empty `session` is left out.
Json passwordAuth(const UserId& user, const QString& password, const QString& session);

/// A request that carries the given "auth" object, or none at the first attempt.
using AuthenticatedCall = std::function<Task<Json>(std::optional<Json> auth)>;

/// A server call that this layer started by itself and that the server wants the user to confirm.
class UiaRequest : public QObject {
    Q_OBJECT

public:
    enum class State { loading, waitingForUser, done, failed };

    State state() const { return _state; }
    const QString& session() const { return _session; }
    /// The stages of which one must be completed next.
    const QStringList& nextStages() const { return _nextStages; }

    /// Repeats the call with `auth`. A wrong answer or a further stage makes the request wait, and be
    /// announced, again. Any other failure ends the request and is thrown here as well.
    Task<> complete(Json auth);
    /// Fails the call with `reason` as its message.
    void cancel(const QString& reason);

signals:
    void waitingForUser();

private:
    friend class InteractiveAuth;

    explicit UiaRequest(AuthenticatedCall call) : _call(std::move(call)) {}

    /// Yields the failure that ends the request, if any.
    Task<std::exception_ptr> attempt(std::optional<Json> auth);
    void challenge(const MatrixError& error);

    AuthenticatedCall _call;
    State _state = State::loading;
    QString _session;
    QStringList _nextStages;
    Completer<Json> _result;
};

/// Interactive authentication for calls that have no screen of their own. A caller that has one passes `auth`
/// itself and reads the flows from the `MatrixError`.
class InteractiveAuth : public QObject {
    Q_OBJECT

public:
    /// Makes the call, announcing it through `requested` for as long as the server wants confirmation. Fails
    /// when nobody listens.
    Task<Json> run(AuthenticatedCall call);

signals:
    /// `request` waits for the user.
    void requested(std::shared_ptr<ostrel::matrix::UiaRequest> request);

private:
    void announce(const std::shared_ptr<UiaRequest>& request);
};

}  // namespace ostrel::matrix
