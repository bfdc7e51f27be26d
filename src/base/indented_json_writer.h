#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QString>

#include "base/json.h"

namespace ostrel {

/// Writes JSON for a person to read as it goes, in the layout of `serializeIndented`, without building a
/// value first: for documents as large as a chat's export.
///
///     IndentedJsonWriter out;
///     out.beginObject();
///     out.member("roomName", name);
///     out.key("messages");
///     out.beginArray();
///     ...
///     out.endArray();
///     out.endObject();
///     const QByteArray text = out.take();
class IndentedJsonWriter {
public:
    IndentedJsonWriter();
    ~IndentedJsonWriter();
    IndentedJsonWriter(const IndentedJsonWriter&) = delete;
    IndentedJsonWriter& operator=(const IndentedJsonWriter&) = delete;

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    /// The name of the next member of the object that is open.
    void key(std::string_view name);

    void value(const QString& text);
    void value(std::string_view text);
    void value(const char* text) { value(std::string_view(text)); }
    void value(std::same_as<bool> auto flag) { scalar(boost::json::value(flag)); }
    template <std::integral Integer>
        requires(!std::same_as<Integer, bool>)
    void value(Integer number) {
        scalar(boost::json::value(static_cast<std::int64_t>(number)));
    }
    /// A whole value, objects and arrays included.
    void value(JsonView json);

    template <typename T>
    void member(std::string_view name, const T& content) {
        key(name);
        value(content);
    }

    /// What was written; the writer starts anew.
    QByteArray take();

private:
    struct Serializer;

    /// Starts an element of the array that is open; a member starts with its key.
    void beforeValue();
    /// A member or element of the object or array that is open.
    void startEntry();
    void scalar(const boost::json::value& value);
    void drain();
    void newLine(qsizetype level);

    QByteArray _text;
    /// For each object or array that is open, whether it has no member or element yet.
    std::vector<bool> _emptyLevels;
    bool _afterKey = false;
    std::unique_ptr<Serializer> _serializer;
};

}  // namespace ostrel
