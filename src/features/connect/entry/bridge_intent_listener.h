#pragma once

#include "base/clock.h"
#include "base/provider.h"
#include "core/bridges/bridge_status.h"

namespace ostrel {

class BridgeIntentController;
class Router;

/// Opens the connect screen of the network that the user chose before signing up, once its bridge has been
/// asked. A bridge that cannot be asked is asked again after 2, 5 and 10 seconds, and then the screen opens
/// anyway, to say what is wrong.
class BridgeIntentListener : public QObject {
public:
    BridgeIntentListener(BridgeIntentController& intent, BridgeStatuses& statuses, Router& router,
                         Clock& clock);

private:
    void consider();
    void open(BridgeNetwork network);

    BridgeIntentController& _intent;
    BridgeStatuses& _statuses;
    Router& _router;
    Timer _retry;
    int _attempts = 0;
    bool _opened = false;
};

/// Lives for the whole run, so that a wish is met wherever the user is.
extern const Provider<BridgeIntentListener> bridgeIntentListenerProvider;

}  // namespace ostrel
