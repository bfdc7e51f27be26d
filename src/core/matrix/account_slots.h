#pragma once

#include <QDateTime>
#include <QStringList>

// Each account lives in a slot. The slot's name, not the user id, keys its files and preferences, because a
// slot exists before anybody has signed in to it and is reused after a sign-out.

namespace ostrel {

class PreferenceStore;

inline constexpr QLatin1StringView kFirstAccountName{"ostrel"};

/// Whether `name` is "ostrel" or "ostrel_" and digits, and so is safe in a file name.
bool isAccountName(const QString& name);

/// The name of a slot created at `now`, different from all of `taken`.
QString newAccountName(const QDateTime& now, const QStringList& taken);

/// The valid names of all slots, each once, in the order of their creation.
QStringList storedAccountNames(const PreferenceStore& preferences);
void storeAccountName(PreferenceStore& preferences, const QString& name);

/// Holds the user id whose data the slot's preferences are.
QString accountOwnerKey(const QString& name);

/// The keys in which the slot's name follows "." or "@" as a whole segment, apart from its owner key. A key
/// that also holds a Matrix id must name the slot first: what stands inside the id does not count.
QStringList accountScopedKeys(const PreferenceStore& preferences, const QString& name);

}  // namespace ostrel
