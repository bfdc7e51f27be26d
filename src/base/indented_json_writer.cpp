/*
 * Appends indented JSON to one byte buffer as the calls arrive and remembers only a flag per open
 * container. Array elements get their comma and line from `beforeValue`, object members from
 * `key`, after which the value stays on the key's line. Strings and scalars go through one reused
 * Boost serializer. Calls must nest: a key needs an open object, and an end call its begin.
 */
#include "base/indented_json_writer.h"

#include <boost/json/serializer.hpp>

#include <array>

namespace ostrel {

namespace json = boost::json;

struct IndentedJsonWriter::Serializer {
    json::serializer serializer;
    std::array<char, 4096> buffer;
};

IndentedJsonWriter::IndentedJsonWriter() : _serializer(std::make_unique<Serializer>()) {}

// Defined here because the `unique_ptr` can delete `Serializer` only where that type is complete.
IndentedJsonWriter::~IndentedJsonWriter() = default;

void IndentedJsonWriter::beginObject() {
    beforeValue();
    _text.append('{');
    _emptyLevels.push_back(true);
}

void IndentedJsonWriter::endObject() {
    const bool empty = _emptyLevels.back();
    _emptyLevels.pop_back();
    // The level is already popped, so the bracket lines up with the line that opened it; an empty
    // container stays `{}`.
    if (!empty) newLine(std::ssize(_emptyLevels));
    _text.append('}');
}

void IndentedJsonWriter::beginArray() {
    beforeValue();
    _text.append('[');
    _emptyLevels.push_back(true);
}

void IndentedJsonWriter::endArray() {
    const bool empty = _emptyLevels.back();
    _emptyLevels.pop_back();
    if (!empty) newLine(std::ssize(_emptyLevels));
    _text.append(']');
}

void IndentedJsonWriter::key(std::string_view name) {
    startEntry();
    _serializer->serializer.reset(json::string_view(name.data(), name.size()));
    drain();
    _text.append(": ");
    _afterKey = true;
}

void IndentedJsonWriter::value(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    value(std::string_view(utf8.constData(), utf8.size()));
}

void IndentedJsonWriter::value(std::string_view text) {
    beforeValue();
    _serializer->serializer.reset(json::string_view(text.data(), text.size()));
    drain();
}

// Recursion is bounded by the depth limit that parsing and building share.
void IndentedJsonWriter::value(JsonView json) {
    const json::value* raw = json.raw();
    // A missing value is written as `null`, so a key before it still gets its value.
    if (!raw) return scalar(json::value());
    if (raw->is_object()) {
        beginObject();
        for (const json::key_value_pair& member : raw->get_object()) {
            key(member.key());
            value(JsonView(member.value()));
        }
        return endObject();
    }
    if (raw->is_array()) {
        beginArray();
        for (const json::value& element : raw->get_array()) value(JsonView(element));
        return endArray();
    }
    scalar(*raw);
}

QByteArray IndentedJsonWriter::take() {
    _emptyLevels.clear();
    _afterKey = false;
    return std::exchange(_text, {});
}

void IndentedJsonWriter::beforeValue() {
    // The exchange uses up the key's flag, so the next value starts an entry again. A top-level
    // value gets neither comma nor line.
    if (std::exchange(_afterKey, false) || _emptyLevels.empty()) return;
    startEntry();
}

void IndentedJsonWriter::startEntry() {
    // The second member at depth one gets `,`, a line feed and two blanks; the first gets no
    // comma.
    if (!_emptyLevels.back()) _text.append(',');
    _emptyLevels.back() = false;
    newLine(std::ssize(_emptyLevels));
}

void IndentedJsonWriter::scalar(const json::value& value) {
    beforeValue();
    _serializer->serializer.reset(&value);
    drain();
}

void IndentedJsonWriter::drain() {
    json::serializer& serializer = _serializer->serializer;
    // The serializer only refers to its input, which must therefore live until this loop ends.
    // Output beyond 4096 bytes takes several rounds.
    while (!serializer.done()) {
        const json::string_view piece =
            serializer.read(_serializer->buffer.data(), _serializer->buffer.size());
        _text.append(piece.data(), std::ssize(piece));
    }
}

void IndentedJsonWriter::newLine(qsizetype level) {
    _text.append('\n');
    _text.append(2 * level, ' ');
}

}  // namespace ostrel
