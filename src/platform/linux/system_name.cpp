/*
 * Names the platform by a fixed string, without asking the system.
 */
#include "platform/system_name.h"

namespace ostrel {

QString systemName() {
    return QStringLiteral("linux");
}

}  // namespace ostrel
