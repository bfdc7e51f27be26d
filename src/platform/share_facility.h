#pragma once

#include <QObject>
#include <QStringList>

#include "base/provider.h"
#include "base/task.h"

namespace ostrel {

struct ShareRequest {
    QStringList paths;
    QString text;
    QString title;
};

/// The system's way to pass files to another program. Neither desktop has one that takes files, so both
/// refuse.
class ShareFacility : public QObject {
public:
    /// Whether the user went through with it. Fails if the request is refused.
    virtual Task<bool> share(ShareRequest request) = 0;
};

extern const Provider<ShareFacility> shareFacilityProvider;

}  // namespace ostrel
