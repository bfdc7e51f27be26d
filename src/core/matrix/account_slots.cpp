/*
 * Names the account slots, lists them in the preferences and finds the preferences that belong to
 * each. Names are filtered whenever they are read, and storing one writes the filtered list back.
 */
#include "core/matrix/account_slots.h"

#include <QRegularExpression>

#include "platform/preference_store.h"

namespace ostrel {
namespace {

constexpr QLatin1StringView kNamesKey{"ostrel.accounts.names"};

}  // namespace

bool isAccountName(const QString& name) {
    // `\z` and not `$`, which would also accept a line break at the end.
    static const QRegularExpression pattern(R"(\Aostrel(?:_[0-9]+)?\z)");
    return pattern.match(name).hasMatch();
}

QString newAccountName(const QDateTime& now, const QStringList& taken) {
    // A clash adds one: if `ostrel_5000` is taken, `ostrel_5001` is tried next.
    for (qint64 microseconds = now.toMSecsSinceEpoch() * 1000;; ++microseconds) {
        const QString name = QString("ostrel_%1").arg(microseconds);
        if (!taken.contains(name)) return name;
    }
}

QStringList storedAccountNames(const PreferenceStore& preferences) {
    QStringList names = preferences.getStringList(kNamesKey).value_or(QStringList());
    names.removeDuplicates();
    names.removeIf([](const QString& name) { return !isAccountName(name); });
    return names.isEmpty() ? QStringList{kFirstAccountName} : names;
}

void storeAccountName(PreferenceStore& preferences, const QString& name) {
    QStringList names = storedAccountNames(preferences);
    if (!names.contains(name)) names.append(name);
    preferences.setStringList(kNamesKey, names);
}

QString accountOwnerKey(const QString& name) {
    return "ostrel.accounts.owner." + name;
}

QStringList accountScopedKeys(const PreferenceStore& preferences, const QString& name) {
    static const QRegularExpression matrixId(R"(\.[!@#$]|:)");
    const QRegularExpression segment("[.@]" + QRegularExpression::escape(name) + R"((?:\z|\.))");
    QStringList keys = preferences.keys();
    keys.removeIf([&](const QString& key) {
        // Without a Matrix id the index is -1, for which `left` gives the whole key. For
        // `ostrel_1`, "a.ostrel_1.b" matches and "a.ostrel_12" does not.
        return key == accountOwnerKey(name) || !key.left(key.indexOf(matrixId)).contains(segment);
    });
    return keys;
}

}  // namespace ostrel
