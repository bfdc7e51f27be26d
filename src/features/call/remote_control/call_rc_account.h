#pragma once

#include "features/call/remote_control/olm_rc_account.h"

namespace ostrel {
class AccountsController;
}

namespace ostrel::call {

class CallController;

/// The encryption of whichever account holds the running call: remote control speaks for the device that is
/// in the call, and a grant that reaches another account is not taken.
class CallRcAccount final : public OlmRcAccount {
    Q_OBJECT

public:
    CallRcAccount(AccountsController& accounts, CallController& calls);

private:
    void follow();

    AccountsController& _accounts;
    CallController& _calls;
};

}  // namespace ostrel::call
