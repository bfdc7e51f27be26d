#pragma once

#include <boost/json/value.hpp>

#include <concepts>
#include <initializer_list>
#include <optional>
#include <ranges>
#include <string_view>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "base/error.h"

namespace ostrel {

class Json;

class JsonError : public Error {
public:
    using Error::Error;
};

/// The name of an object's member, from a literal (without copying it) or from a `QString`.
class JsonKey {
public:
    JsonKey(const char* name) : _view(name) {}
    JsonKey(std::string_view name) : _view(name) {}
    JsonKey(const QString& name) : _owned(name.toUtf8()), _view(_owned.constData(), _owned.size()) {}

    std::string_view utf8() const { return _view; }

private:
    QByteArray _owned;
    std::string_view _view;
};

/// Reads JSON that came from anybody. Nothing here throws: what is missing or of another type reads as empty,
/// so `event["content"]["body"].toString()` is always safe. Like `string_view`, it must not outlive its
/// `Json`.
class JsonView {
public:
    JsonView() = default;
    JsonView(const boost::json::value& value) : _value(&value) {}

    bool exists() const { return _value != nullptr; }
    bool isNull() const { return !_value || _value->is_null(); }
    bool isString() const { return _value && _value->is_string(); }
    bool isObject() const { return _value && _value->is_object(); }
    bool isArray() const { return _value && _value->is_array(); }

    JsonView operator[](const JsonKey& key) const;
    JsonView at(qsizetype index) const;

    /// The number of an object's members or an array's elements.
    qsizetype size() const;

    std::optional<QString> asString() const;
    std::optional<bool> asBool() const;
    /// Only for a number written as an integer that fits: not for `1.0`.
    std::optional<qint64> asInt() const;
    /// For any number.
    std::optional<double> asDouble() const;

    QString toString(const QString& fallback = {}) const { return asString().value_or(fallback); }
    bool toBool(bool fallback = false) const { return asBool().value_or(fallback); }
    qint64 toInt(qint64 fallback = 0) const { return asInt().value_or(fallback); }
    double toDouble(double fallback = 0) const { return asDouble().value_or(fallback); }
    /// The strings among an array's elements.
    QStringList toStringList() const;
    /// A string's bytes without conversion, for comparing: `type.utf8() == "m.room.message"`.
    std::string_view utf8() const;

    /// An array's elements, as a range of `JsonView`.
    auto elements() const {
        return std::views::transform(rawElements(), [](const boost::json::value& v) { return JsonView(v); });
    }

    /// An object's members in their order: `for (const auto& [key, value] : view.members())`.
    auto members() const {
        return std::views::transform(rawMembers(), [](const boost::json::key_value_pair& member) {
            return std::pair(QString::fromUtf8(member.key().data(), member.key().size()),
                             JsonView(member.value()));
        });
    }

    /// Compact UTF-8, members in their order.
    QByteArray serialize() const;
    /// UTF-8 for a person to read: members in their order, one member or element a line, two blanks of
    /// indent a level, a blank after each colon, empty objects and arrays as `{}` and `[]`, no final line
    /// feed.
    QByteArray serializeIndented() const;

    /// Null when the value does not exist.
    const boost::json::value* raw() const { return _value; }

    friend bool operator==(JsonView left, JsonView right);

private:
    std::ranges::subrange<const boost::json::value*> rawElements() const;
    std::ranges::subrange<const boost::json::key_value_pair*> rawMembers() const;

    const boost::json::value* _value = nullptr;
};

/// Owns a JSON value. Member order and the difference between integers and doubles are kept.
///
///     auto content = Json::object({{"msgtype", "m.text"}, {"body", text}});
///     content.set("m.mentions", Json::object({{"user_ids", Json::arrayOf(users)}}));
class Json {
public:
    /// Deeper nesting is a parse error. It bounds the recursion of everything that walks a value.
    static constexpr int kDefaultMaxDepth = 128;

    Json() = default;
    Json(std::nullptr_t) {}
    Json(std::same_as<bool> auto value) : _value(value) {}
    template <std::integral Integer>
        requires(!std::same_as<Integer, bool>)
    Json(Integer value) : _value(static_cast<std::int64_t>(value)) {}
    Json(std::floating_point auto value) : _value(static_cast<double>(value)) {}
    Json(const char* text) : _value(text) {}
    Json(std::string_view text) : _value(boost::json::string_view(text)) {}
    Json(const QString& text);
    Json(const QStringList& texts) : Json(arrayOf(texts)) {}
    /// A deep copy that shares no memory with its source.
    Json(JsonView view);
    /// Any type of ours that has a `toJson()`.
    template <typename T>
        requires requires(const T& value) { value.toJson(); }
    Json(const T& value) : Json(value.toJson()) {}
    template <std::same_as<boost::json::value> Raw>
    explicit Json(Raw value) : _value(std::move(value)) {}

    static Json object(std::initializer_list<std::pair<JsonKey, Json>> members = {});
    static Json array(std::initializer_list<Json> elements = {});
    static Json arrayOf(const std::ranges::range auto& elements) {
        Json result = array();
        for (const auto& element : elements) result.append(element);
        return result;
    }

    /// Throws `JsonError`.
    static Json parse(QByteArrayView utf8, int maxDepth = kDefaultMaxDepth);
    static std::optional<Json> tryParse(QByteArrayView utf8, int maxDepth = kDefaultMaxDepth);

    JsonView view() const { return _value; }
    operator JsonView() const { return _value; }
    JsonView operator[](const JsonKey& key) const { return view()[key]; }
    QByteArray serialize() const { return view().serialize(); }
    QByteArray serializeIndented() const { return view().serializeIndented(); }

    /// Adds or replaces a member; whatever was no object becomes one.
    Json& set(const JsonKey& key, Json value);
    /// The same along a path of nested objects.
    Json& setAt(std::initializer_list<JsonKey> path, Json value);
    /// Keeps the order of the other members.
    Json& remove(const JsonKey& key);
    /// Whatever was no array becomes one.
    Json& append(Json element);

    boost::json::value& raw() { return _value; }

    bool operator==(const Json&) const = default;

private:
    boost::json::value _value;
};

}  // namespace ostrel
