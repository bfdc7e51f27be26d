#pragma once

#include <chrono>
#include <exception>
#include <optional>

#include <QList>
#include <QStringList>

#include "base/error.h"
#include "base/json.h"

// Besides these, a request fails with an `HttpError` (no connection) or a `TimeoutError`.
namespace ostrel::matrix {

/// The homeserver answered with an error status. A body that is not JSON counts as an empty one.
class MatrixError : public Error {
public:
    MatrixError(int status, Json body);

    int status() const { return _status; }
    JsonView body() const { return _body; }
    /// "errcode"; without one "M_FORBIDDEN" when `needsAuthentication`, else "M_UNKNOWN".
    QString code() const;
    /// "error"; without one "Require additional authentication" or "Unknown error".
    QString serverMessage() const;

    /// The server answered 401 or listed authentication flows.
    bool needsAuthentication() const;
    /// The ways through interactive authentication, each an ordered list of stages.
    QList<QStringList> flows() const;
    /// The interactive-authentication session; empty when there is none.
    QString session() const;
    /// How long a rate-limiting server wants to be left alone.
    std::optional<std::chrono::milliseconds> retryAfter() const;

private:
    int _status;
    Json _body;
};

/// An upload exceeds the homeserver's limit.
class FileTooBigError : public Error {
public:
    FileTooBigError(qint64 size, qint64 limit);

    qint64 size() const { return _size; }
    qint64 limit() const { return _limit; }

private:
    qint64 _size;
    qint64 _limit;
};

/// The server reported success, but its answer is not what the protocol promises (a captive portal, a cut
/// body).
class BadResponseError : public Error {
public:
    using Error::Error;
};

/// The server carried out a request, but the session that made it has ended since, so the answer is withheld.
class SessionEndedError : public Error {
public:
    SessionEndedError() : Error(QStringLiteral("The session has ended.")) {}
};

/// The account's database failed, for example because the disk is full.
class StoreError : public Error {
public:
    using Error::Error;
};

/// Whether the homeserver could not be reached or did not work: a connection failure, a time-out, an
/// unreadable answer, or a status of 500 and above.
bool isOutage(const std::exception_ptr& error);

/// Whether the same request may succeed later: an outage, or rate limiting.
bool isTransient(const std::exception_ptr& error);

/// The pause that `error` asks for before the next attempt, if it is rate limiting.
std::optional<std::chrono::milliseconds> requestedPause(const std::exception_ptr& error);

}  // namespace ostrel::matrix
