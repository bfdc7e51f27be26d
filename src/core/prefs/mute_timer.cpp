/*
 * Stores the timed mutes of an account as one JSON text, with an entry per room giving the end
 * time and the level to return to. A change to one room reads the whole map, edits it and writes
 * it back.
 */
#include "core/prefs/mute_timer.h"

#include "base/json.h"
#include "core/prefs/level_markers.h"
#include "platform/preference_store.h"

namespace ostrel {
namespace {

/// The limit of the dates that every device can represent.
constexpr qint64 kMaxEpochMs = 8'640'000'000'000'000;

QString timersKey(const QString& account) {
    return levelPrefKey(account, "ostrel.rooms.mutedUntil");
}

}  // namespace

// `muted` and `ghost` become `all`, since returning to either would not bring the room back;
// `mentions`, for example, stays `mentions`.
RoomNotifyLevel levelAfterMute(RoomNotifyLevel level) {
    return level == RoomNotifyLevel::muted || level == RoomNotifyLevel::ghost ? RoomNotifyLevel::all : level;
}

QString encodeMuteTimers(const MuteTimers& timers) {
    Json json = Json::object();
    for (const auto& [room, timer] : timers.asKeyValueRange()) {
        // The end is stored as milliseconds since the epoch, independent of time zone, and the
        // level as its text from `idOf`, not as a number.
        json.set(room.toString(), Json::object({{"until", timer.until.toMSecsSinceEpoch()},
                                                {"restore", idOf(timer.restore)}}));
    }
    return QString::fromUtf8(json.serialize());
}

MuteTimers decodeMuteTimers(const QString& text) {
    const Json json = Json::tryParse(text.toUtf8()).value_or(Json());
    MuteTimers timers;
    for (const auto& [room, entry] : json.view().members()) {
        const auto until = entry["until"].asInt();
        const auto restore = entry["restore"].asString();
        // Drops just this entry and keeps the others. An unknown level text does not drop it:
        // `fromId` substitutes the fallback level.
        if (!until || !restore || *until < -kMaxEpochMs || *until > kMaxEpochMs) continue;
        timers.insert(matrix::RoomId(room),
                      {QDateTime::fromMSecsSinceEpoch(*until), fromId<RoomNotifyLevel>(*restore)});
    }
    return timers;
}

MuteTimers readMuteTimers(const PreferenceStore& store, const QString& account) {
    const auto text = store.getString(timersKey(account));
    return text ? decodeMuteTimers(*text) : MuteTimers();
}

void writeMuteTimers(PreferenceStore& store, const QString& account, const MuteTimers& timers) {
    // No timers means no key, which `readMuteTimers` reads as an empty map.
    if (timers.isEmpty()) return store.remove(timersKey(account));
    store.setString(timersKey(account), encodeMuteTimers(timers));
}

void setMuteTimer(PreferenceStore& store, const QString& account, const matrix::RoomId& room,
                  const std::optional<MuteTimer>& timer) {
    MuteTimers timers = readMuteTimers(store, account);
    if (timer) {
        timers.insert(room, *timer);
    } else if (timers.remove(room) == 0) {
        return;
    }
    writeMuteTimers(store, account, timers);
}

}  // namespace ostrel
