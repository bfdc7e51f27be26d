/*
 * Derives notification ids from text, so that the same text gives the same id in every run. Other
 * notices use the plain hash of scope and key, while rooms go through a map stored as JSON in the
 * preferences, which resolves collisions among them.
 */
#include "core/notifications/notification_ids.h"

#include "base/json.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

constexpr QLatin1StringView kChatIdsKey{"ostrel.notifications.chatIds"};
constexpr quint32 kIdMask = 0x7FFF'FFFF;
constexpr int kReservedId = 4711;

QString scoped(const QString& scope, const QString& key) {
    // The null character keeps the parts distinct: without it "a" + "bc" and "ab" + "c" would be
    // one key.
    return scope + QChar(QChar::Null) + key;
}

}  // namespace

int stableHash31(const QString& text) {
    constexpr quint32 kOffsetBasis = 0x811C'9DC5;
    constexpr quint32 kPrime = 16'777'619;
    quint32 hash = kOffsetBasis;
    // Where char is signed, a byte such as 0xC3 would without the cast widen to 0xFFFFFFC3 and
    // alter the upper bits too.
    for (const char byte : text.toUtf8()) hash = (hash ^ static_cast<quint8>(byte)) * kPrime;
    return static_cast<int>(hash & kIdMask);
}

int notificationId(const QString& scope, const QString& key) {
    return stableHash31(scoped(scope, key));
}

int assignNotificationId(const QString& key, QMap<QString, int>& ids) {
    if (ids.contains(key)) return ids.value(key);
    // Zero and the reserved id count as taken. The search goes up by one and wraps: after
    // 0x7FFFFFFF comes 0, which is taken, then 1.
    const QList<int> used = ids.values() + QList{0, kReservedId};
    int candidate = stableHash31(key);
    while (used.contains(candidate)) candidate = static_cast<int>((candidate + 1U) & kIdMask);
    ids.insert(key, candidate);
    return candidate;
}

int chatNotificationId(PreferenceStore& preferences, const QString& account, const matrix::RoomId& room) {
    const QByteArray text = preferences.getString(kChatIdsKey).value_or(QString()).toUtf8();
    Json stored = Json::tryParse(text).value_or(Json());
    QMap<QString, int> ids;
    for (const auto& [key, value] : stored.view().members()) {
        // Members that are not integers are skipped here but stay in the stored object.
        if (const auto id = value.asInt()) ids.insert(key, static_cast<int>(*id));
    }

    const QString key = scoped(account, room.toString());
    const int id = assignNotificationId(key, ids);
    preferences.setString(kChatIdsKey, QString::fromUtf8(stored.set(key, id).serialize()));
    return id;
}

}  // namespace ostrel
