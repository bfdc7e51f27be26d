#pragma once

#include <QObject>

#include "base/provider.h"
#include "base/task.h"
#include "matrix/forward.h"

namespace ostrel {

class ActiveClient;
class Overlays;

/// Opens the verification sheet for a request to the active account, wherever the user is. A request that
/// comes while such a sheet is open is left unanswered.
class VerificationListener : public QObject {
public:
    VerificationListener(ActiveClient& active, Overlays& overlays);

private:
    Detached show(std::shared_ptr<matrix::Verification> verification);

    Overlays& _overlays;
    bool _isShowing = false;
};

}  // namespace ostrel
