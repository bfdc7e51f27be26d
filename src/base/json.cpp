/*
 * Reads JSON through borrowed views and builds it in owned values. A view points into a Boost
 * value, and a lookup that finds nothing gives an empty view, on which further lookups stay empty.
 * `Json` changes its value in place and turns the target into an object or array where it must.
 * Such a change can move or destroy elements, so views taken into the value before it may dangle.
 */
#include "base/json.h"

#include <boost/json/parse.hpp>
#include <boost/json/serializer.hpp>

#include <array>

#include "base/indented_json_writer.h"

namespace ostrel {
namespace {

namespace json = boost::json;

// Reports failure through `error` alone: the value returned then is a plain null, which valid text
// can give too, so callers must check `error`. Text after the first complete value is also an
// error.
json::value parseRaw(QByteArrayView utf8, int maxDepth, json::error_code& error) {
    json::parse_options options;
    options.max_depth = maxDepth;
    return json::parse(json::string_view(utf8.data(), utf8.size()), error, {}, options);
}

// Whatever else the value held is destroyed: `5` becomes `{}`.
json::object& ensureObject(json::value& value) {
    return value.is_object() ? value.get_object() : value.emplace_object();
}

}  // namespace

JsonView JsonView::operator[](const JsonKey& key) const {
    const json::value* member = isObject() ? _value->get_object().if_contains(key.utf8()) : nullptr;
    return member ? JsonView(*member) : JsonView();
}

JsonView JsonView::at(qsizetype index) const {
    // The type is tested first because `size` counts an object's members too, and those have no
    // index here.
    return isArray() && index >= 0 && index < size() ? JsonView(_value->get_array()[index]) : JsonView();
}

qsizetype JsonView::size() const {
    // A scalar or a missing value counts as 0, since `rawElements` is empty for both.
    return isObject() ? std::ssize(rawMembers()) : std::ssize(rawElements());
}

std::optional<QString> JsonView::asString() const {
    if (!isString()) return std::nullopt;
    const std::string_view text = utf8();
    return QString::fromUtf8(text.data(), std::ssize(text));
}

std::optional<bool> JsonView::asBool() const {
    return _value && _value->is_bool() ? std::optional(_value->get_bool()) : std::nullopt;
}

std::optional<qint64> JsonView::asInt() const {
    // Boost keeps an integer above the signed range as unsigned, so 9223372036854775808 gives none
    // here but still reads through `asDouble`.
    return _value && _value->is_int64() ? std::optional<qint64>(_value->get_int64()) : std::nullopt;
}

std::optional<double> JsonView::asDouble() const {
    return _value && _value->is_number() ? std::optional(_value->to_number<double>()) : std::nullopt;
}

QStringList JsonView::toStringList() const {
    QStringList texts;
    // Other elements are skipped, so positions can shift: `["a", 1, "b"]` gives two strings. What
    // is no array gives an empty list.
    for (const JsonView element : elements()) {
        if (element.isString()) texts.append(element.toString());
    }
    return texts;
}

std::string_view JsonView::utf8() const {
    return isString() ? std::string_view(_value->get_string()) : std::string_view();
}

QByteArray JsonView::serialize() const {
    if (!_value) return "null";
    json::serializer serializer;
    serializer.reset(_value);
    QByteArray text;
    std::array<char, 4096> buffer;
    while (!serializer.done()) {
        const json::string_view piece = serializer.read(buffer.data(), buffer.size());
        text.append(piece.data(), std::ssize(piece));
    }
    return text;
}

QByteArray JsonView::serializeIndented() const {
    IndentedJsonWriter writer;
    writer.value(*this);
    return writer.take();
}

bool operator==(JsonView left, JsonView right) {
    // Two existing values are compared by content. Otherwise the pointers decide: two missing
    // values are equal, but a missing one differs from a JSON `null`.
    return left._value && right._value ? *left._value == *right._value : left._value == right._value;
}

std::ranges::subrange<const json::value*> JsonView::rawElements() const {
    if (!isArray()) return {};
    return {_value->get_array().begin(), _value->get_array().end()};
}

std::ranges::subrange<const json::key_value_pair*> JsonView::rawMembers() const {
    if (!isObject()) return {};
    return {_value->get_object().begin(), _value->get_object().end()};
}

Json::Json(const QString& text) : Json(JsonKey(text).utf8()) {}

// Naming the default storage keeps the copy off whatever memory resource the source uses. A
// missing value becomes null.
Json::Json(JsonView view)
    : _value(view.exists() ? json::value(*view.raw(), json::storage_ptr()) : json::value()) {}

Json Json::object(std::initializer_list<std::pair<JsonKey, Json>> members) {
    // Starting from an object makes an empty list give `{}` and not `null`. When a key comes
    // twice, the later value wins in the earlier one's place.
    Json result{json::value(json::object_kind)};
    for (const auto& [key, value] : members) result.set(key, value);
    return result;
}

Json Json::array(std::initializer_list<Json> elements) {
    Json result{json::value(json::array_kind)};
    for (const Json& element : elements) result.append(element);
    return result;
}

Json Json::parse(QByteArrayView utf8, int maxDepth) {
    json::error_code error;
    Json result(parseRaw(utf8, maxDepth, error));
    if (error) throw JsonError(QStringLiteral("Invalid JSON: ") + QString::fromStdString(error.message()));
    return result;
}

std::optional<Json> Json::tryParse(QByteArrayView utf8, int maxDepth) {
    json::error_code error;
    Json result(parseRaw(utf8, maxDepth, error));
    if (error) return std::nullopt;
    return result;
}

Json& Json::set(const JsonKey& key, Json value) {
    return setAt({key}, std::move(value));
}

Json& Json::setAt(std::initializer_list<JsonKey> path, Json value) {
    json::value* target = &_value;
    // Each step adds a missing member as null, which the next step turns into an object: `{"a",
    // "b"}` with 1 makes `{"a":{"b":1}}` out of null. A scalar or array on the way is lost. An
    // empty path replaces the whole value.
    for (const JsonKey& key : path) target = &ensureObject(*target)[key.utf8()];
    *target = std::move(value._value);
    return *this;
}

Json& Json::remove(const JsonKey& key) {
    // A plain `erase` would move the last member into the gap. An absent key changes nothing.
    if (_value.is_object()) _value.get_object().stable_erase(key.utf8());
    return *this;
}

Json& Json::append(Json element) {
    (_value.is_array() ? _value.get_array() : _value.emplace_array()).push_back(std::move(element._value));
    return *this;
}

}  // namespace ostrel
