#pragma once

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace ostrel {

/// Below this size a text is parsed whole, on one thread: starting others would cost more than they save.
inline constexpr qsizetype kLeastBytesInBatches = 512 * 1024;
/// About as much text as a batch holds, so that what the batches in flight take stays a few megabytes.
inline constexpr qsizetype kBytesOfABatch = 1024 * 1024;

/// A large JSON text, most of which lies in the members of one object, such as the rooms of a sync: the rest
/// is parsed at once, and those members a batch at a time, in their order, on a few other threads a few
/// batches ahead of the caller. So the members are parsed while the caller works through the ones before,
/// and no more of them are held at once than the caller keeps.
class JsonBatches {
public:
    struct Member {
        std::string key;
        /// None when the value does not parse on its own; then neither does the whole text.
        std::optional<Json> value;
        /// The value as written, which lies in the text that `open` got.
        QByteArrayView text;
    };
    using Batch = std::vector<Member>;

    /// Null when the text is small, when the object at `path` is not plainly found (a key on the way is
    /// written with escapes, or twice), when a key of its members is written twice or does not parse, or
    /// when the rest of the text does not parse: the caller then parses the text whole. `finish` gets each
    /// parsed value, the rest and the members', on the thread that parsed it. `utf8` must outlive the object.
    static std::unique_ptr<JsonBatches> open(QByteArrayView utf8, std::span<const std::string_view> path,
                                             std::function<void(Json&)> finish = {},
                                             qsizetype leastBytes = kLeastBytesInBatches,
                                             qsizetype bytesOfABatch = kBytesOfABatch);
    ~JsonBatches();

    JsonBatches(const JsonBatches&) = delete;
    JsonBatches& operator=(const JsonBatches&) = delete;

    /// What the text parses to with the object at the path emptied.
    Json& rest() { return _rest; }
    /// The keys of all members, in their order.
    const std::vector<std::string>& keys() const { return _keys; }
    /// How deep the members' values lie in the text: the containers around each.
    int depth() const { return _depth; }
    /// The next batch, which waits for its threads if need be; empty once all have been taken.
    Batch next();
    /// Hands `release` the stretch of the text that the batch taken before lies in, each time the caller
    /// comes for the next: nothing reads it again, so its memory may go while the text is still held.
    void releaseTextWith(std::function<void(QByteArrayView)> release) { _release = std::move(release); }

private:
    JsonBatches(std::function<void(Json&)> finish, int depth);
    void launch();

    std::function<void(Json&)> _finish;
    std::function<void(QByteArrayView)> _release;
    int _depth;
    Json _rest;
    std::vector<std::string> _keys;
    std::vector<std::vector<std::pair<QByteArrayView, QByteArrayView>>> _runs;
    std::size_t _launched = 0;
    std::size_t _taken = 0;
    std::size_t _released = 0;
    std::size_t _membersLaunched = 0;
    std::size_t _mostAhead = 1;
    /// Last, so that its threads end before the rest that they read goes.
    std::deque<std::future<Batch>> _ahead;
};

}  // namespace ostrel
