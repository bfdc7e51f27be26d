/*
 * Turns an exception into text for the user by trying the more telling sources first: the error's
 * own translation, the size limit, the server's message or code, and last the plain what() text.
 */
#include "core/utils/describe_error.h"

#include "base/error.h"
#include "core/utils/format.h"
#include "core/utils/format_strings.h"
#include "matrix/errors.h"

namespace ostrel {

QString describeError(const std::exception& error, Strings strings) {
    // LocalisedError does not derive from std::exception, so this cast goes sideways and finds it
    // only in errors that inherit from both.
    if (const auto* localised = dynamic_cast<const LocalisedError*>(&error))
        return localised->describeIn(strings);
    if (const auto* tooBig = dynamic_cast<const matrix::FileTooBigError*>(&error))
        return FormatStrings(strings).fileTooBig(formatFileSize(tooBig->limit()));
    if (const auto* refusal = dynamic_cast<const matrix::MatrixError*>(&error)) {
        const QString message = refusal->serverMessage();
        return message.isEmpty() ? refusal->code() : message;
    }
    // A type name loses its "Exception: " wherever it stands: "SocketException: gone" reads "Socketgone".
    static const QString kTypeSuffix = "Exception: ";
    QString text = QString::fromUtf8(error.what());
    if (const qsizetype at = text.indexOf(kTypeSuffix); at >= 0) text.remove(at, kTypeSuffix.size());
    return text;
}

QString describeError(const std::exception_ptr& error, Strings strings) {
    try {
        // Rethrowing is how the type behind the pointer becomes known. The pointer must not be
        // null.
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return describeError(failure, strings);
    } catch (...) {
        return errorMessage(error);
    }
}

}  // namespace ostrel
