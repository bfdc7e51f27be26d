/*
 * Keeps an account's scheduled messages as one JSON array in the preference store, under a key
 * made of a prefix and the account. The queue holds no list of its own: a change reads the stored
 * list, edits that copy and writes the whole back. Reading and writing both sort by send time, so
 * the order in the store does not matter to callers.
 */
#include "features/chat/scheduling/scheduled_store.h"

#include "platform/preference_store.h"

namespace ostrel {
namespace {

// Valid JSON that is not an array, such as "{}", counts as unreadable too.
std::optional<Json> parseList(const QString& text) {
    auto json = Json::tryParse(text.toUtf8());
    return json && json->view().isArray() ? json : std::nullopt;
}

// Has to run before the key is overwritten or removed. Readers get an empty list for such a text,
// so the next write would otherwise destroy it. Texts are appended, so an earlier one that was set
// aside stays.
void setAsideIfUnreadable(PreferenceStore& preferences, const QString& key) {
    const QString text = preferences.getString(key).value_or(QString());
    if (text.isEmpty() || parseList(text)) return;
    const QString asideKey = key + ".unreadable";
    preferences.setStringList(asideKey, preferences.getStringList(asideKey).value_or(QStringList()) << text);
}

// Stable, so of two messages with the same time the one that was added first stays first.
void sortByTime(QList<ScheduledMessage>& list) {
    std::ranges::stable_sort(list, std::less(), &ScheduledMessage::sendAt);
}

}  // namespace

QString scheduledMessagesKey(const QString& account) {
    return kScheduledKeyPrefix + account;
}

QList<ScheduledMessage> readScheduledMessages(const PreferenceStore& preferences, const QString& account) {
    const auto stored = parseList(preferences.getString(scheduledMessagesKey(account)).value_or(QString()));
    if (!stored) return {};
    QList<ScheduledMessage> list;
    for (const JsonView entry : stored->view().elements()) {
        if (auto message = ScheduledMessage::fromJson(entry)) list.append(std::move(*message));
    }
    sortByTime(list);
    return list;
}

void writeScheduledMessages(PreferenceStore& preferences, const QString& account,
                            QList<ScheduledMessage> list) {
    const QString key = scheduledMessagesKey(account);
    setAsideIfUnreadable(preferences, key);
    // No key stands for no messages, and reads back as an empty list.
    if (list.isEmpty()) return preferences.remove(key);
    sortByTime(list);
    preferences.setString(key, QString::fromUtf8(Json::arrayOf(list).serialize()));
}

bool ScheduledQueue::contains(const QString& id) const {
    return std::ranges::count(messages(), id, &ScheduledMessage::id) > 0;
}

void ScheduledQueue::add(const ScheduledMessage& message) {
    writeScheduledMessages(_preferences, _account, messages() << message);
}

void ScheduledQueue::remove(const QString& id) {
    QList<ScheduledMessage> list = messages();
    if (list.removeIf([&id](const ScheduledMessage& message) { return message.id == id; }) > 0)
        writeScheduledMessages(_preferences, _account, std::move(list));
}

void ScheduledQueue::setFailure(const QString& id, const QString& failure) {
    QList<ScheduledMessage> list = messages();
    const auto message = std::ranges::find(list, id, &ScheduledMessage::id);
    if (message == list.end()) return;
    // This changes the local copy only. The write below makes it last.
    message->failure = failure;
    writeScheduledMessages(_preferences, _account, std::move(list));
}

}  // namespace ostrel
