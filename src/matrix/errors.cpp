/*
 * Gives a failed homeserver request its readable form and decides whether trying again makes
 * sense. The error code and message are worked out by the same helpers for the exception's text
 * and for the accessors, so both agree even when the body lacks the fields. The functions at the
 * end take a stored exception, rethrow it to learn its type, and answer for callers that decide on
 * a retry.
 */
#include "matrix/errors.h"

#include <algorithm>

#include "base/http.h"

namespace ostrel::matrix {

namespace {

constexpr int kUnauthorized = 401;
constexpr int kTooManyRequests = 429;
constexpr int kFirstServerError = 500;
constexpr Duration kDefaultPause = 2s;
constexpr Duration kLongestPause = 1h;

// The list of flows counts under any status, so a 403 that carries one still leads to
// authentication.
bool asksForAuthentication(int status, JsonView body) {
    return status == kUnauthorized || body["flows"].isArray();
}

QString codeOf(int status, JsonView body) {
    return body["errcode"].toString(asksForAuthentication(status, body) ? "M_FORBIDDEN"
                                                                        : QString("M_UNKNOWN"));
}

QString messageOf(int status, JsonView body) {
    return body["error"].toString(asksForAuthentication(status, body) ? "Require additional authentication"
                                                                      : QString("Unknown error"));
}

}  // namespace

// The base class is built before the members, so both helpers read `body` before it is moved into
// `_body`.
MatrixError::MatrixError(int status, Json body)
    : Error(codeOf(status, body) + ": " + messageOf(status, body)), _status(status), _body(std::move(body)) {}

QString MatrixError::code() const {
    return codeOf(_status, _body);
}

QString MatrixError::serverMessage() const {
    return messageOf(_status, _body);
}

bool MatrixError::needsAuthentication() const {
    return asksForAuthentication(_status, _body);
}

QList<QStringList> MatrixError::flows() const {
    QList<QStringList> flows;
    for (const JsonView flow : _body["flows"].elements()) {
        if (flow["stages"].isArray()) flows.append(flow["stages"].toStringList());
    }
    return flows;
}

QString MatrixError::session() const {
    return _body["session"].toString();
}

std::optional<Duration> MatrixError::retryAfter() const {
    if (_status != kTooManyRequests) return std::nullopt;
    // Bounds what the server asks for: -5 becomes 0 ms, 7,200,000 becomes one hour, and a 429
    // without the field gives 2,000 ms.
    return std::clamp(Duration(_body["retry_after_ms"].toInt(kDefaultPause.count())), 0ms, kLongestPause);
}

FileTooBigError::FileTooBigError(qint64 size, qint64 limit)
    : Error(QStringLiteral("The file has %1 bytes, and the homeserver accepts %2.").arg(size).arg(limit)),
      _size(size),
      _limit(limit) {}

bool isOutage(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const MatrixError& refusal) {
        // A 503 is an outage; a 429 is not, and reaches `isTransient` through `requestedPause`.
        return refusal.status() >= kFirstServerError;
    } catch (const HttpError& failure) {
        using enum HttpError::Kind;
        return failure.kind() != aborted && failure.kind() != invalidUrl && failure.kind() != tooLarge;
    } catch (const TimeoutError&) {
        return true;
    } catch (const BadResponseError&) {
        return true;
    } catch (...) {
        return false;
    }
}

bool isTransient(const std::exception_ptr& error) {
    // Tests whether a pause is present, not its length: a 429 asking for 0 ms is still transient.
    return isOutage(error) || requestedPause(error);
}

std::optional<Duration> requestedPause(const std::exception_ptr& error) {
    if (!error) return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const MatrixError& refusal) {
        return refusal.retryAfter();
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace ostrel::matrix
