#pragma once

#include "base/json.h"
#include "platform/preference_store.h"

namespace ostrel {

/// One synchronised value with the time of its last change.
struct SettingStamp {
    /// Absent when the key was removed.
    std::optional<PreferenceValue> v;
    /// Milliseconds since the epoch; 0 for what a device held before it first synchronised.
    qint64 t = 0;

    Json toJson() const;
    /// Nothing if the time is missing or negative, or the value does not fit its kind.
    static std::optional<SettingStamp> fromJson(JsonView json);

    bool operator==(const SettingStamp&) const = default;
};

using SettingStamps = QMap<QString, SettingStamp>;

Json encodeStamps(const SettingStamps& stamps);
/// Drops invalid stamps one by one.
SettingStamps decodeStamps(JsonView json);

}  // namespace ostrel
