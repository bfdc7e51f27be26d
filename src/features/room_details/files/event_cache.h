#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "matrix/event.h"

namespace ostrel {

/// What was found out about event objects, each found again by the object's identity and forgotten once the
/// object is gone. Events are immutable, so what one object gives stays true for as long as it lives.
///
/// The entries lie in the order in which they were first put, and a lookup tries the entry after the last
/// one found before it asks the index. A room's history that is looked up again after every page of it, in
/// the same order, is thus read from one end to the other, as fast as memory streams, however long it is.
template <typename Value>
class EventCache {
public:
    const Value* find(const matrix::EventPtr& event) {
        if (_expected < _entries.size() && _entries[_expected].key == event.get())
            return found(_expected, event);
        if (_index.empty()) return nullptr;
        for (std::size_t at = homeOf(event.get());; at = next(at)) {
            if (!_index[at].key) return nullptr;
            if (_index[at].key == event.get()) return found(_index[at].entry, event);
        }
    }

    /// Remembers `value` for `event`, in place of what was remembered for it.
    Value& put(const matrix::EventPtr& event, Value value) {
        sweep();
        if (const std::size_t at = slotOf(event.get()); at != kNone) {
            Entry& entry = _entries[_index[at].entry];
            entry = Entry{event.get(), event, std::move(value)};
            _expected = _index[at].entry + 1;
            return entry.value;
        }
        if ((_entries.size() + 1) * kMaxLoadDivisor > _index.size()) rebuild();
        const auto added = static_cast<std::uint32_t>(_entries.size());
        _entries.push_back(Entry{event.get(), event, std::move(value)});
        insert(event.get(), added);
        _expected = _entries.size();
        return _entries.back().value;
    }

    /// The events remembered, some of them gone but not yet forgotten.
    std::size_t size() const { return _count; }

    /// Forgets at once all events that are gone, and gives back the memory that they took: the control
    /// blocks that the entries kept, and the room of the entries themselves.
    void forgetGone() {
        rebuild();
        _entries.shrink_to_fit();
    }

private:
    struct Entry {
        /// Null once forgotten.
        const matrix::Event* key = nullptr;
        /// Keeps the event's control block, so that the key is not taken by another event while the entry
        /// is held, and tells when the event is gone.
        std::weak_ptr<const matrix::Event> owner;
        Value value{};
    };

    /// Where an entry lies, by its key.
    struct Slot {
        /// Null for a free slot.
        const matrix::Event* key = nullptr;
        std::uint32_t entry = 0;
    };

    static constexpr std::size_t kNone = SIZE_MAX;
    static constexpr std::size_t kFirstSlots = 1024;
    /// At most one slot of the index in this many is used, and the entries, forgotten ones included, are no
    /// more than that.
    static constexpr std::size_t kMaxLoadDivisor = 2;
    /// How many entries each new one looks at for events that are gone: the cache is swept faster than it
    /// fills, and no entry pays for all the events of a room that was closed.
    static constexpr int kSweptPerPut = 4;

    const Value* found(std::size_t at, const matrix::EventPtr& event) {
        _expected = at + 1;
        const Entry& entry = _entries[at];
        // The same control block: the same object, and alive, since `event` holds it.
        const bool isSame = !entry.owner.owner_before(event) && !event.owner_before(entry.owner);
        return isSame ? &entry.value : nullptr;
    }

    std::size_t homeOf(const matrix::Event* event) const {
        // Fibonacci hashing: the high bits of the product mix all bits of the address.
        constexpr std::uint64_t kGoldenRatio = 0x9e3779b97f4a7c15;
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(event) * kGoldenRatio) >> _shift);
    }

    std::size_t next(std::size_t at) const { return (at + 1) & (_index.size() - 1); }

    std::size_t slotOf(const matrix::Event* key) const {
        if (_index.empty()) return kNone;
        for (std::size_t at = homeOf(key);; at = next(at)) {
            if (!_index[at].key) return kNone;
            if (_index[at].key == key) return at;
        }
    }

    void insert(const matrix::Event* key, std::uint32_t entry) {
        std::size_t at = homeOf(key);
        while (_index[at].key) at = next(at);
        _index[at] = Slot{key, entry};
        ++_count;
    }

    void sweep() {
        for (int looked = 0; looked < kSweptPerPut && !_entries.empty(); ++looked) {
            _cursor = _cursor < _entries.size() ? _cursor : 0;
            Entry& entry = _entries[_cursor++];
            if (!entry.key || !entry.owner.expired()) continue;
            if (const std::size_t at = slotOf(entry.key); at != kNone) erase(at);
            entry = Entry{};  // frees the control block and the value now; the place is reused on a rebuild
        }
    }

    /// Frees a slot of the index, and moves back the slots after it that it separated from their home.
    void erase(std::size_t hole) {
        const std::size_t mask = _index.size() - 1;
        for (std::size_t at = next(hole); _index[at].key; at = next(at)) {
            const std::size_t home = homeOf(_index[at].key);
            if (((at - home) & mask) >= ((at - hole) & mask)) {
                _index[hole] = _index[at];
                hole = at;
            }
        }
        _index[hole] = Slot{};
        --_count;
    }

    /// Leaves out the entries that are gone, keeping the order of the others, with room for half as many
    /// again as are left: a rebuild costs no more than the entries that come before the next.
    void rebuild() {
        std::erase_if(_entries, [](const Entry& entry) { return !entry.key || entry.owner.expired(); });
        const std::size_t room = (_entries.size() + _entries.size() / 2 + 1) * kMaxLoadDivisor;
        _index.assign(std::max(kFirstSlots, std::bit_ceil(room)), Slot{});
        _shift = 64 - std::countr_zero(_index.size());
        _count = 0;
        for (std::size_t at = 0; at < _entries.size(); ++at)
            insert(_entries[at].key, static_cast<std::uint32_t>(at));
        _expected = _entries.size();
        _cursor = 0;
    }

    std::vector<Entry> _entries;
    std::vector<Slot> _index;
    int _shift = 64;
    std::size_t _count = 0;
    std::size_t _expected = 0;
    std::size_t _cursor = 0;
};

}  // namespace ostrel
