#include "base/json_in_parts.h"

#include <boost/json/object.hpp>

#include <algorithm>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

namespace ostrel {
namespace {

constexpr qsizetype kMostThreads = 4;

/// One member of the object that is parsed in parts, as written: its key with the quotes, and its value.
struct MemberText {
    QByteArrayView key;
    QByteArrayView value;
};

/// Finds the object at a path in JSON text, and its members, by the text's brackets and quotes alone.
/// Whether the text between them is valid is for the parser to say.
class Outline {
public:
    explicit Outline(QByteArrayView text) : _text(text) {}

    /// False when the object is not plainly there.
    bool find(std::span<const std::string_view> path) {
        skipSpace();
        return findIn(path);
    }

    /// From the object's `{` to just past its `}`.
    qsizetype objectStart = 0;
    qsizetype objectEnd = 0;
    std::vector<MemberText> members;

private:
    bool atEnd() const { return _at >= _text.size(); }

    void skipSpace() {
        while (!atEnd() &&
               (_text[_at] == ' ' || _text[_at] == '\n' || _text[_at] == '\r' || _text[_at] == '\t'))
            ++_at;
    }

    bool expect(char c) {
        if (atEnd() || _text[_at] != c) return false;
        ++_at;
        return true;
    }

    /// From the opening quote to just past the closing one.
    bool skipString() {
        ++_at;
        while (true) {
            const auto* quote = static_cast<const char*>(
                std::memchr(_text.data() + _at, '"', std::size_t(_text.size() - _at)));
            if (!quote) return false;
            qsizetype escapes = 0;
            while (quote - escapes - 1 >= _text.data() + _at && quote[-escapes - 1] == '\\') ++escapes;
            _at = quote - _text.data() + 1;
            if (escapes % 2 == 0) return true;
        }
    }

    bool skipValue() {
        if (atEnd()) return false;
        if (_text[_at] == '"') return skipString();
        if (_text[_at] != '{' && _text[_at] != '[') {
            const qsizetype start = _at;
            while (!atEnd() && !QByteArrayView(",]} \n\r\t").contains(_text[_at])) ++_at;
            return _at > start;
        }
        qsizetype depth = 0;
        while (!atEnd()) {
            const char c = _text[_at];
            if (c == '"') {
                if (!skipString()) return false;
                continue;
            }
            ++_at;
            if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return true;
            }
        }
        return false;
    }

    /// Calls `onMember(key)` for each member, at its value, which it must move past.
    template <typename OnMember>
    bool readObject(OnMember onMember) {
        if (!expect('{')) return false;
        skipSpace();
        if (expect('}')) return true;
        while (true) {
            skipSpace();
            const qsizetype keyStart = _at;
            if (atEnd() || _text[_at] != '"' || !skipString()) return false;
            const QByteArrayView key = _text.sliced(keyStart, _at - keyStart);
            skipSpace();
            if (!expect(':')) return false;
            skipSpace();
            if (!onMember(key)) return false;
            skipSpace();
            if (expect('}')) return true;
            if (!expect(',')) return false;
        }
    }

    bool findIn(std::span<const std::string_view> path) {
        bool found = false;
        const bool isRead = readObject([&](QByteArrayView key) {
            // Another spelling of the same key, or the key again, would make the parser take another value.
            if (key.contains('\\')) return false;
            if (key.sliced(1, key.size() - 2) != QByteArrayView(path.front())) return skipValue();
            if (std::exchange(found, true)) return false;
            if (path.size() > 1) return findIn(path.subspan(1));
            objectStart = _at;
            const bool isWhole = readObject([this](QByteArrayView key) {
                const qsizetype start = _at;
                if (!skipValue()) return false;
                members.push_back({key, _text.sliced(start, _at - start)});
                return true;
            });
            objectEnd = _at;
            return isWhole;
        });
        return isRead && found;
    }

    QByteArrayView _text;
    qsizetype _at = 0;
};

/// The members of a run of `MemberText`, parsed.
class Part {
public:
    Part(std::span<const MemberText> members, int maxDepth, const std::function<void(Json&)>& finish)
        : _members(members), _maxDepth(maxDepth), _finish(finish) {}

    bool parse() {
        _parsed.reserve(_members.size());
        for (const MemberText& member : _members) {
            std::optional<Json> key = Json::tryParse(member.key);
            std::optional<Json> value = Json::tryParse(member.value, _maxDepth);
            if (!key || !value) return false;
            if (_finish) _finish(*value);
            _parsed.emplace_back(std::move(key->raw().get_string()), std::move(*value));
        }
        return true;
    }

    void moveInto(boost::json::object& object) {
        for (auto& [key, value] : _parsed) object.insert_or_assign(key, std::move(value.raw()));
        _parsed.clear();
    }

private:
    std::span<const MemberText> _members;
    int _maxDepth;
    const std::function<void(Json&)>& _finish;
    std::vector<std::pair<boost::json::string, Json>> _parsed;
};

/// Runs of members of about the same size, one for each thread.
std::vector<std::span<const MemberText>> runsOf(const std::vector<MemberText>& members, qsizetype bytes,
                                                qsizetype count) {
    std::vector<std::span<const MemberText>> runs;
    std::size_t start = 0;
    qsizetype taken = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        taken += members[i].value.size();
        if (taken * count >= bytes * qsizetype(runs.size() + 1) || i + 1 == members.size()) {
            runs.emplace_back(members.data() + start, i + 1 - start);
            start = i + 1;
        }
    }
    return runs;
}

std::optional<Json> tryParseWhole(QByteArrayView utf8, const std::function<void(Json&)>& finish) {
    std::optional<Json> json = Json::tryParse(utf8);
    if (json && finish) finish(*json);
    return json;
}

}  // namespace

std::optional<Json> tryParseInParts(QByteArrayView utf8, std::span<const std::string_view> path,
                                    const std::function<void(Json&)>& finish, qsizetype leastBytesOfAPart) {
    // One core stays for the window.
    const qsizetype threads = std::min(
        {kMostThreads, qsizetype(std::thread::hardware_concurrency()) - 1, utf8.size() / leastBytesOfAPart});
    Outline outline(utf8);
    if (threads < 2 || path.empty() || !outline.find(path) || outline.members.size() < 2)
        return tryParseWhole(utf8, finish);

    const qsizetype partBytes = outline.objectEnd - outline.objectStart;
    std::vector<Part> parts;
    for (std::span<const MemberText> run : runsOf(outline.members, partBytes, threads))
        parts.emplace_back(run, Json::kDefaultMaxDepth - int(path.size()) - 1, finish);

    std::vector<std::future<bool>> helpers;
    for (std::size_t i = 1; i < parts.size(); ++i)
        helpers.push_back(std::async(std::launch::async, [&part = parts[i]] { return part.parse(); }));
    // The rest of the text, with the object emptied.
    QByteArray rest;
    rest.reserve(utf8.size() - partBytes + 2);
    rest.append(utf8.first(outline.objectStart)).append("{}").append(utf8.sliced(outline.objectEnd));
    std::optional<Json> json = tryParseWhole(rest, finish);
    bool isParsed = json && parts.front().parse();
    for (std::future<bool>& helper : helpers) isParsed = helper.get() && isParsed;
    boost::json::value* object = isParsed ? &json->raw() : nullptr;
    for (std::string_view key : path) {
        boost::json::object* parent = object ? object->if_object() : nullptr;
        object = parent ? parent->if_contains(key) : nullptr;
    }
    boost::json::object* members = object ? object->if_object() : nullptr;
    if (!members) return tryParseWhole(utf8, finish);

    members->reserve(outline.members.size());
    for (Part& part : parts) part.moveInto(*members);
    return json;
}

}  // namespace ostrel
