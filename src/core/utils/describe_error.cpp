#include "core/utils/describe_error.h"

#include "base/error.h"
#include "core/utils/format.h"
#include "core/utils/format_strings.h"
#include "matrix/errors.h"

namespace ostrel {

QString describeError(const std::exception& error, Strings strings) {
    if (const auto* tooBig = dynamic_cast<const matrix::FileTooBigError*>(&error))
        return FormatStrings(strings).fileTooBig(formatFileSize(tooBig->limit()));
    if (const auto* refusal = dynamic_cast<const matrix::MatrixError*>(&error)) {
        const QString message = refusal->serverMessage();
        return message.isEmpty() ? refusal->code() : message;
    }
    static const QString kPrefix = "Exception: ";
    const QString text = QString::fromUtf8(error.what());
    return text.startsWith(kPrefix) ? text.mid(kPrefix.size()) : text;
}

QString describeError(const std::exception_ptr& error, Strings strings) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return describeError(failure, strings);
    } catch (...) {
        return errorMessage(error);
    }
}

}  // namespace ostrel
