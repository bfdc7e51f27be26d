#pragma once

#include <compare>
#include <utility>

#include <QHashFunctions>
#include <QString>

namespace ostrel::matrix {

/// A Matrix identifier. `Sigil` makes the kinds distinct types, so one cannot be passed for another.
/// Any text can be held, since ids come from servers and people; `isValid` tells a well-formed one.
template <char Sigil>
class Id {
public:
    Id() = default;
    explicit Id(QString text) : _text(std::move(text)) {}

    const QString& toString() const { return _text; }
    const QString& toJson() const { return _text; }
    bool isEmpty() const { return _text.isEmpty(); }

    bool isValid() const {
        constexpr qsizetype kMaxLength = 255;
        if (_text.size() < 2 || _text.size() > kMaxLength || _text.front() != QLatin1Char(Sigil))
            return false;
        // Event ids, and room ids since room version 12, are hashes without a server name.
        return Sigil != '@' || (!localpart().isEmpty() && !serverName().isEmpty());
    }

    /// "kim" of "@kim:example.org".
    QString localpart() const {
        return _text.section(u':', 0, 0).mid(_text.startsWith(QLatin1Char(Sigil)) ? 1 : 0);
    }
    /// "example.org" of "@kim:example.org"; empty when the id names no server.
    QString serverName() const { return _text.section(u':', 1); }

    friend bool operator==(const Id&, const Id&) = default;
    friend std::strong_ordering operator<=>(const Id& a, const Id& b) {
        return a._text.compare(b._text) <=> 0;
    }
    friend size_t qHash(const Id& id, size_t seed = 0) { return qHash(id._text, seed); }

private:
    QString _text;
};

using RoomId = Id<'!'>;
using UserId = Id<'@'>;
using EventId = Id<'$'>;

}  // namespace ostrel::matrix

template <char Sigil>
struct std::hash<ostrel::matrix::Id<Sigil>> {
    size_t operator()(const ostrel::matrix::Id<Sigil>& id) const { return qHash(id); }
};
