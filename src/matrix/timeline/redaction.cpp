/*
 * Cuts an event down to the content its room still needs, and rebuilds its unsigned data around
 * the redaction.
 */
#include "matrix/timeline/redaction.h"

namespace ostrel::matrix {

namespace {

/// The content that rooms need in order to keep working.
QStringList protectedKeys(const QString& type) {
    if (type == event_type::kMember) return {"membership", "join_authorised_via_users_server"};
    if (type == event_type::kJoinRules) return {"join_rule", "allow"};
    if (type == event_type::kHistoryVisibility) return {"history_visibility"};
    if (type == event_type::kRedaction) return {"redacts"};
    if (type == event_type::kPowerLevels) {
        return {"ban",    "events",        "events_default", "invite",       "kick",
                "redact", "state_default", "users",          "users_default"};
    }
    // Nothing is protected in other types, so a message ends up with an empty object as its
    // content.
    return {};
}

Json remainingContent(const Event& event) {
    if (event.type == event_type::kCreate) return event.content;
    Json remaining = Json::object();
    for (const QString& key : protectedKeys(event.type)) {
        // A key that the event lacked stays absent.
        if (event.content[key].exists()) remaining.set(key, event.content[key]);
    }
    return remaining;
}

}  // namespace

Event redacted(Event event, const Event& redaction) {
    event.content = remainingContent(event);
    // Emptied but still set, so the event keeps the sign that it had encrypted content.
    if (event.encryptedContent) event.encryptedContent = Json::object();

    Json unsignedData = Json::object({{"redacted_because", redaction}});
    // The transaction id has to outlive the old unsigned data, since Timeline matches an event
    // with its local echo by it.
    if (const QString id = event.transactionId(); !id.isEmpty()) unsignedData.set("transaction_id", id);
    event.unsignedData = std::move(unsignedData);
    return event;
}

}  // namespace ostrel::matrix
