#include "base/json_in_parts.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>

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

/// The members of the object in runs of about `bytes` of text each, in their order; the first is a quarter
/// of that, so that the caller waits less for it.
std::vector<std::vector<std::pair<QByteArrayView, QByteArrayView>>> runsOf(
    const std::vector<MemberText>& members, qsizetype bytes) {
    std::vector<std::vector<std::pair<QByteArrayView, QByteArrayView>>> runs(1);
    qsizetype taken = 0;
    for (const MemberText& member : members) {
        if (!runs.back().empty() && taken >= (runs.size() == 1 ? bytes / 4 : bytes)) {
            runs.emplace_back();
            taken = 0;
        }
        runs.back().emplace_back(member.key, member.value);
        taken += member.value.size();
    }
    return runs;
}

}  // namespace

std::unique_ptr<JsonBatches> JsonBatches::open(QByteArrayView utf8, std::span<const std::string_view> path,
                                               std::function<void(Json&)> finish, qsizetype leastBytes,
                                               qsizetype bytesOfABatch) {
    Outline outline(utf8);
    if (utf8.size() < leastBytes || path.empty() || !outline.find(path)) return nullptr;

    std::unique_ptr<JsonBatches> batches(new JsonBatches(std::move(finish), int(path.size()) + 1));
    std::set<std::string_view> seen;
    batches->_keys.reserve(outline.members.size());
    for (const MemberText& member : outline.members) {
        std::optional<Json> key = Json::tryParse(member.key);
        if (!key || !key->view().isString()) return nullptr;
        const std::string_view text = batches->_keys.emplace_back(key->view().utf8());
        if (!seen.insert(text).second) return nullptr;
    }
    batches->_runs = runsOf(outline.members, bytesOfABatch);
    // One core stays for the window, and one for the caller.
    batches->_mostAhead = std::size_t(
        std::clamp(qsizetype(std::thread::hardware_concurrency()) - 2, qsizetype(1), kMostThreads));
    while (batches->_ahead.size() < batches->_mostAhead && batches->_launched < batches->_runs.size())
        batches->launch();

    QByteArray rest;
    rest.reserve(utf8.size() - (outline.objectEnd - outline.objectStart) + 2);
    rest.append(utf8.first(outline.objectStart)).append("{}").append(utf8.sliced(outline.objectEnd));
    std::optional<Json> json = Json::tryParse(rest);
    if (!json) return nullptr;
    if (batches->_finish) batches->_finish(*json);
    batches->_rest = std::move(*json);
    return batches;
}

JsonBatches::JsonBatches(std::function<void(Json&)> finish, int depth)
    : _finish(std::move(finish)), _depth(depth) {}

JsonBatches::~JsonBatches() {
    for (std::future<Batch>& batch : _ahead) batch.wait();
}

JsonBatches::Batch JsonBatches::next() {
    // The caller is done with the batches that it took before.
    for (; _released < _taken; ++_released) {
        const std::vector<std::pair<QByteArrayView, QByteArrayView>>& run = _runs[_released];
        if (!_release || run.empty()) continue;
        const char* start = run.front().second.data();
        const QByteArrayView last = run.back().second;
        _release(QByteArrayView(start, last.data() + last.size() - start));
    }
    if (_ahead.empty()) return {};
    ++_taken;
    Batch batch = _ahead.front().get();
    _ahead.pop_front();
    if (_launched < _runs.size()) launch();
    return batch;
}

void JsonBatches::launch() {
    const std::vector<std::pair<QByteArrayView, QByteArrayView>>& run = _runs[_launched++];
    const std::size_t first = std::exchange(_membersLaunched, _membersLaunched + run.size());
    _ahead.push_back(std::async(std::launch::async, [this, &run, first] {
        Batch batch;
        batch.reserve(run.size());
        for (std::size_t i = 0; i < run.size(); ++i) {
            std::optional<Json> value = Json::tryParse(run[i].second, Json::kDefaultMaxDepth - _depth);
            if (value && _finish) _finish(*value);
            batch.push_back({_keys[first + i], std::move(value), run[i].second});
        }
        return batch;
    }));
}

}  // namespace ostrel
