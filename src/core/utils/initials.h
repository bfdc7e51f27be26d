#pragma once

#include <QString>

namespace ostrel {

/// One or two capitals that stand for a name or a Matrix id: "AB" for "Anna Berg", "KI" for "@kim:server".
QString initialsFor(const QString& name);

}  // namespace ostrel
