#pragma once

namespace ostrel {

class AccountsController;
class Overlays;

/// Tells the user of accounts that go missing out of sight: one that could not be opened at the start, and
/// one in the background whose session the server ends.
void announceLostAccounts(AccountsController& accounts, Overlays& overlays);

/// Tells the user when an account's syncs cannot be stored, as on a full disk: once, until one has been
/// again.
void announceStoreFailures(AccountsController& accounts, Overlays& overlays);

}  // namespace ostrel
