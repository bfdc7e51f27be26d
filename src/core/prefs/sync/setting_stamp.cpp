/*
 * Converts setting stamps to JSON and back. A kind letter travels with each value because JSON
 * alone does not keep an integer and a double such as 1.0 apart. Decoding checks the value against
 * that letter, and a stamp that fails is left out without affecting its neighbours.
 */
#include "core/prefs/sync/setting_stamp.h"

#include <cmath>

namespace ostrel {
namespace {

/// In the order of `PreferenceValue`'s alternatives.
constexpr std::string_view kKinds[] = {"b", "i", "d", "s", "l"};
// This checks the count, not the order: a new alternative needs its letter at the same index and a
// branch in `valueOfKind`.
static_assert(std::size(kKinds) == std::variant_size_v<PreferenceValue>);

constexpr std::string_view kDeletionKind = "x";

std::optional<qint64> truncatedInteger(JsonView json) {
    constexpr double kIntegerLimit = 0x1p63;
    if (const auto integer = json.asInt()) return integer;
    const auto number = json.asDouble();
    // Casting a double outside the range of `qint64` is undefined, so 2^63 and beyond is refused.
    // Within it, 3.7 becomes 3 and -3.7 becomes -3.
    if (!number || std::abs(*number) >= kIntegerLimit) return std::nullopt;
    return static_cast<qint64>(*number);
}

std::optional<PreferenceValue> valueOfKind(std::string_view kind, JsonView json) {
    if (kind == "b") return json.asBool();
    if (kind == "i") return truncatedInteger(json);
    if (kind == "d" && std::isfinite(json.toDouble())) return json.asDouble();
    if (kind == "s") return json.asString();
    // One element that is not a string rejects the whole list; an empty list passes.
    if (kind == "l" && json.isArray() && std::ranges::all_of(json.elements(), &JsonView::isString)) {
        return json.toStringList();
    }
    return std::nullopt;
}

}  // namespace

Json SettingStamp::toJson() const {
    const Json value = v ? std::visit([](const auto& typed) { return Json(typed); }, *v) : Json();
    return Json::object({{"v", value}, {"k", v ? kKinds[v->index()] : kDeletionKind}, {"t", t}});
}

std::optional<SettingStamp> SettingStamp::fromJson(JsonView json) {
    const qint64 time = json["t"].toInt(-1);
    const std::string_view kind = json["k"].utf8();
    auto value = valueOfKind(kind, json["v"]);
    // A deletion has no value by design, so its own kind tells it from a value that could not be
    // read.
    if (time < 0 || (!value && kind != kDeletionKind)) return std::nullopt;
    return SettingStamp{std::move(value), time};
}

Json encodeStamps(const SettingStamps& stamps) {
    Json json = Json::object();
    for (const auto& [key, stamp] : stamps.asKeyValueRange()) json.set(key, stamp);
    return json;
}

SettingStamps decodeStamps(JsonView json) {
    SettingStamps stamps;
    for (const auto& [key, entry] : json.members()) {
        if (const auto stamp = SettingStamp::fromJson(entry)) stamps.insert(key, *stamp);
    }
    return stamps;
}

}  // namespace ostrel
