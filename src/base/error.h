#pragma once

#include <exception>
#include <functional>

#include <QByteArray>
#include <QString>

namespace ostrel {

/// The base of our own failures. Its message may be logged, so it never holds a secret.
class Error : public std::exception {
public:
    explicit Error(const QString& message) : _utf8(message.toUtf8()) {}

    const char* what() const noexcept override { return _utf8.constData(); }
    QString message() const { return QString::fromUtf8(_utf8); }

private:
    QByteArray _utf8;
};

/// An operation did not end within its time.
class TimeoutError : public Error {
public:
    explicit TimeoutError(const QString& message = QStringLiteral("Timed out")) : Error(message) {}
};

/// What awaiting a task throws when that task will never finish, because its owner is gone.
/// It is no `std::exception`, so that it passes every handler of failures and ends silently.
struct Cancelled {};

QString errorMessage(const std::exception_ptr& error);

using UncaughtHandler = std::function<void(const std::exception_ptr&)>;

/// Installs the top-level guard and returns the previous one. Without a guard, failures are printed.
UncaughtHandler setUncaughtHandler(UncaughtHandler handler);

/// Hands a failure that nobody can handle to the top-level guard. Main thread only.
void reportUncaught(const std::exception_ptr& error) noexcept;

/// Runs code that is called from an event loop, which no exception may cross.
template <typename Function>
void runGuarded(Function&& function) noexcept {
    try {
        std::forward<Function>(function)();
    } catch (...) {
        reportUncaught(std::current_exception());
    }
}

}  // namespace ostrel
