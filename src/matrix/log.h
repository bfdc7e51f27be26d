#pragma once

#include <QLoggingCategory>

namespace ostrel::matrix {

/// The category "ostrel.matrix". Nothing written to it may hold a token, a key or the text of a message.
Q_DECLARE_LOGGING_CATEGORY(matrixLog)

}  // namespace ostrel::matrix
