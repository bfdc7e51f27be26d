#pragma once

#include <initializer_list>
#include <string_view>

#include <QString>

#include "matrix/ids.h"

namespace ostrel::matrix {

/// The path of an endpoint. Its pattern is a literal and every "{}" in it takes one value as one
/// percent-encoded segment, so no id can change which endpoint is called. A pattern that does not start with
/// "/" lies under
/// "/_matrix/client/".
///
///     Path("v3/rooms/{}/state/{}/{}", roomId, type, stateKey)
class Path {
public:
    struct Pattern {
        consteval Pattern(const char* text) : text(text) {}
        std::string_view text;
    };

    template <typename... Values>
    explicit Path(Pattern pattern, const Values&... values)
        : _encoded(expand(pattern.text, {textOf(values)...})) {}

    const QString& encoded() const { return _encoded; }

private:
    static QString textOf(const QString& text) { return text; }
    template <char Sigil>
    static QString textOf(const Id<Sigil>& id) {
        return id.toString();
    }

    static QString expand(std::string_view pattern, std::initializer_list<QString> values);

    QString _encoded;
};

}  // namespace ostrel::matrix
