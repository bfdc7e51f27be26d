/*
 * Defines the logging category, which drops debug messages unless logging rules enable them.
 */
#include "matrix/log.h"

namespace ostrel::matrix {

Q_LOGGING_CATEGORY(matrixLog, "ostrel.matrix", QtInfoMsg)

}  // namespace ostrel::matrix
