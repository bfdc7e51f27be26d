/*
 * Turns a homeserver's answer into JSON that can be written out again, and takes such JSON apart
 * by moving instead of copying. Text goes to the strict parser first; only when that refuses does
 * `Repair` rewrite it for a second attempt. Whatever was parsed then passes through `finish`.
 * Values from batches take the same steps, with the depth they had in the whole text.
 */
#include "matrix/api/response.h"

#include <cmath>

#include "matrix/errors.h"

namespace ostrel::matrix {

namespace {

/// Rewrites JSON text so that a parser with a bounded depth accepts every value of it. The structure is not
/// checked: text that was malformed stays malformed.
class Repair {
public:
    /// `depth`: the containers that the text lies in, for a value cut out of a larger text.
    explicit Repair(QByteArrayView text, qsizetype depth = 0)
        : _text(QString::fromUtf8(text).toUtf8()), _depth(depth) {
        _out.reserve(_text.size());
    }

    QByteArray run() && {
        while (_at < _text.size()) {
            const char next = _text[_at];
            // Strings are consumed whole, so brackets and digits inside them neither change the
            // depth nor count as numbers. Letters, as in true, pass through one at a time.
            if (next == '"') {
                copyString();
            } else if (next == '-' || isDigit(next)) {
                copyNumber();
            } else {
                copyPunctuation(next);
            }
        }
        return std::move(_out);
    }

private:
    static constexpr qsizetype kEscapeLength = 6;  // \uXXXX

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void write(QByteArrayView piece) {
        // Below the limit nothing is written, but the callers still advance `_at` and keep
        // counting brackets.
        if (_depth <= Json::kDefaultMaxDepth) _out.append(piece);
    }

    void copy(qsizetype length) {
        length = std::min(length, _text.size() - _at);
        write(QByteArrayView(_text).sliced(_at, length));
        _at += length;
    }

    void copyPunctuation(char next) {
        if (next == '{' || next == '[') {
            // The null is written before the depth rises and hides the container. With a limit of
            // 2, "[[[1]]]" becomes "[[null]]". The closing bracket is copied before the depth
            // falls again, so it is hidden too.
            if (_depth == Json::kDefaultMaxDepth) write("null");
            ++_depth;
        }
        copy(1);
        if (next == '}' || next == ']') --_depth;
    }

    void copyNumber() {
        const qsizetype start = _at;
        while (_at < _text.size() && (isDigit(_text[_at]) || QByteArrayView("+-.eE").contains(_text[_at])))
            ++_at;
        const QByteArrayView number = QByteArrayView(_text).sliced(start, _at - start);
        // 1e999 passes here, since the parser accepts it as infinity; `dropInfinities` removes it
        // later.
        write(Json::tryParse(number) ? number : QByteArrayView("null"));
    }

    void copyString() {
        copy(1);
        while (_at < _text.size() && _text[_at] != '"') {
            const QChar unit = escapedUnitAt(_at);
            if (unit.isHighSurrogate() && escapedUnitAt(_at + kEscapeLength).isLowSurrogate()) {
                copy(2 * kEscapeLength);
            } else if (unit.isSurrogate()) {
                write("\\ufffd");
                _at += kEscapeLength;
            } else {
                copy(_text[_at] == '\\' ? 2 : 1);
            }
        }
        copy(1);
    }

    QChar escapedUnitAt(qsizetype at) const {
        // The null character returned here is no surrogate, so callers treat the place as ordinary
        // text.
        if (at + kEscapeLength > _text.size() || _text[at] != '\\' || _text[at + 1] != 'u') return {};
        return QChar(_text.sliced(at + 2, kEscapeLength - 2).toUShort(nullptr, 16));
    }

    const QByteArray _text;
    QByteArray _out;
    qsizetype _at = 0;
    qsizetype _depth;
};

/// The parser reads 1e999 as infinity, which could not be written as JSON again.
void dropInfinities(boost::json::value& value) {
    if (auto* object = value.if_object()) {
        for (auto& member : *object) dropInfinities(member.value());
    } else if (auto* array = value.if_array()) {
        for (auto& element : *array) dropInfinities(element);
    } else if (value.is_double() && !std::isfinite(value.get_double())) {
        value = nullptr;
    }
}

void finish(Json& json) {
    dropInfinities(json.raw());
}

}  // namespace

Json parseResponse(const QByteArray& text) {
    std::optional<Json> json = Json::tryParse(text);
    // Rewriting needs further copies of the text, so only answers that were refused pay for it.
    if (!json) json = Json::tryParse(Repair(text).run());
    if (json) finish(*json);
    if (!json || !json->view().isObject()) {
        throw BadResponseError(QStringLiteral("The homeserver's answer could not be read."));
    }
    return std::move(*json);
}

std::unique_ptr<JsonBatches> parseResponseInBatches(const QByteArray& text,
                                                    std::span<const std::string_view> path) {
    std::unique_ptr<JsonBatches> batches = JsonBatches::open(text, path, finish);
    return batches && batches->rest().view().isObject() ? std::move(batches) : nullptr;
}

// Moves out a value that is already parsed, so call it once per member. Otherwise `depth` goes to
// both the repair and the parser: with a limit of 10 and a depth of 3, each allows 7 more levels.
Json takeValue(JsonBatches::Member& member, int depth) {
    if (member.value) return std::move(*member.value);
    // As the member's part of the repaired whole text.
    std::optional<Json> json =
        Json::tryParse(Repair(member.text, depth).run(), Json::kDefaultMaxDepth - depth);
    if (!json) throw BadResponseError(QStringLiteral("The homeserver's answer could not be read."));
    finish(*json);
    return std::move(*json);
}

// The key stays in `object`; only its value is moved from.
Json take(Json& object, const JsonKey& key) {
    auto* members = object.raw().if_object();
    auto* member = members ? members->if_contains(key.utf8()) : nullptr;
    return member ? Json(std::move(*member)) : Json();
}

// Pass the array with std::move, or the parameter is itself a deep copy.
std::vector<Json> takeElements(Json array) {
    std::vector<Json> elements;
    if (auto* raw = array.raw().if_array()) {
        elements.reserve(raw->size());
        for (auto& element : *raw) elements.emplace_back(std::move(element));
    }
    return elements;
}

void forEachElement(Json& array, const std::function<void(Json&)>& visit) {
    boost::json::array* elements = array.raw().if_array();
    if (!elements) return;
    for (boost::json::value& element : *elements) {
        // `visit` needs a `Json`, so the element is moved into one and back afterwards. It must
        // not add or remove elements of `array`, which would invalidate this loop.
        Json json(std::move(element));
        visit(json);
        element = std::move(json.raw());
    }
}

std::vector<std::pair<QString, Json>> takeMembers(Json object) {
    std::vector<std::pair<QString, Json>> members;
    if (auto* raw = object.raw().if_object()) {
        for (auto& member : *raw) {
            members.emplace_back(QString::fromUtf8(member.key().data(), std::ssize(member.key())),
                                 Json(std::move(member.value())));
        }
    }
    return members;
}

}  // namespace ostrel::matrix
