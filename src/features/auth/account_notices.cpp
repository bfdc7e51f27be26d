#include "features/auth/account_notices.h"

#include "core/matrix/accounts.h"
#include "core/overlays/overlays.h"
#include "features/auth/auth_strings.h"

namespace ostrel {
namespace {

constexpr Duration kNoticeTime = 30s;

void announce(Overlays& overlays, const QString& text) {
    overlays.showSnack({.text = text, .isError = true, .duration = kNoticeTime}).detach();
}

}  // namespace

void announceLostAccounts(AccountsController& accounts, Overlays& overlays) {
    QStringList unreadable;
    for (const QString& name : accounts.state().unreadableNames)
        unreadable.append(accounts.ownerOf(name).isEmpty() ? name : accounts.ownerOf(name));
    if (!unreadable.isEmpty()) announce(overlays, AuthStrings().accountsUnreadable(unreadable.join(", ")));

    QObject::connect(&accounts, &AccountsController::sessionRevoked, &overlays, [&](const QString& name) {
        if (name != accounts.state().activeName)
            announce(overlays, AuthStrings().sessionRevoked(accounts.ownerOf(name)));
    });
}

}  // namespace ostrel
