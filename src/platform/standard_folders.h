#pragma once

#include <QString>

#include "base/provider.h"

namespace ostrel {

/// Where Ostrel keeps things. A folder need not exist yet: whoever writes calls `ensureFolder`.
struct StandardFolders {
    QString applicationSupport;  ///< Ours alone: preferences, databases, keys.
    QString cache;               ///< Ours alone, and safe to delete.
    QString temporary;           ///< Closed to the machine's other users.
    QString documents;
    QString downloads;
};

extern const Provider<StandardFolders> standardFoldersProvider;

}  // namespace ostrel
