#pragma once

#include <memory>

#include <QObject>

#include "base/async.h"
#include "base/provider.h"
#include "base/task.h"
#include "matrix/forward.h"

namespace ostrel {

class AccountsController;
class Overlays;

/// Asks for the password when the server of any account wants it for a call that no screen has started, such
/// as storing new encryption keys. Requests wait their turn, so that one dialog is open at a time.
class UiaListener : public QObject {
public:
    UiaListener(AccountsController& accounts, Overlays& overlays);

private:
    Detached answer(matrix::Client& client, std::shared_ptr<matrix::UiaRequest> request);

    Overlays& _overlays;
    AsyncMutex _prompt;
};

}  // namespace ostrel
