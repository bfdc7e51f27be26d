#include "platform/system_name.h"

namespace ostrel {

QString systemName() {
    return QStringLiteral("windows");
}

}  // namespace ostrel
