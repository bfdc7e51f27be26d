#include "features/rooms/model/room_list_model.h"

#include <QTimer>

#include "base/clock.h"
#include "features/rooms/model/room_index.h"

namespace ostrel {
namespace {

/// A view makes the delegates of the lines that it shows in the frame after they come. A list that grows by
/// many lines at once, as with the first sync, comes a few lines a frame until its first page is there, and
/// then the rest at once below it: nothing that is shown moves.
constexpr std::size_t kLinesPerFrame = 4;
constexpr std::size_t kFirstPage = 12;
/// Real time, not the `Clock`'s, since it is the window's frames that must come in between.
constexpr Duration kFrame = 16ms;

}  // namespace

RoomListModel::RoomListModel(RoomIndex& index, ListRules rules, Presenter present)
    : PresentedListModel(std::move(present)), _index(index), _rules(std::move(rules)) {
    connect(&index, &RoomIndex::roomChanged, this, &RoomListModel::follow);
    connect(&index, &RoomIndex::rebuilt, this, [this] { rebuild(Fill::fromTheTop); });
    rebuild();
}

bool RoomListModel::setRules(ListRules rules) {
    if (rules == _rules) return false;
    const auto order = [](const ListRules& of) {
        return std::tie(of.filter, of.query, of.sortMode, of.groupIntoSections);
    };
    const bool isAnotherList = order(rules) != order(_rules);
    _rules = std::move(rules);
    // A view takes far longer over thousands of moves than over one removal and one insertion.
    if (isAnotherList) setRows({});
    rebuild();
    return isAnotherList;
}

void RoomListModel::rebuild(Fill fill) {
    std::vector<ListLine> lines = buildRoomSections(_index.rooms(), _rules);
    const bool grows = lines.size() > static_cast<std::size_t>(rowCount()) + kFirstPage;
    if (fill != Fill::fromTheTop || !(grows || !_coming.empty())) {
        _coming.clear();
        return setRows(std::move(lines));
    }
    const bool isFilling = !_coming.empty();
    // What has been handed on stays in place when the list changes again meanwhile.
    const auto shown = static_cast<std::size_t>(rowCount());
    if (shown > 0) {
        const auto later = lines.begin() + static_cast<std::ptrdiff_t>(std::min(shown, lines.size()));
        _coming.assign(std::make_move_iterator(later), std::make_move_iterator(lines.end()));
        lines.erase(later, lines.end());
        replaceRange(0, rowCount(), std::move(lines));
    } else {
        _coming = std::move(lines);
    }
    if (!isFilling) fillMore();
}

void RoomListModel::fillMore() {
    if (_coming.empty()) return;
    const auto shown = static_cast<std::size_t>(rowCount());
    const std::size_t count =
        shown + kLinesPerFrame >= kFirstPage ? _coming.size() : std::min(kLinesPerFrame, _coming.size());
    std::vector<ListLine> next(std::make_move_iterator(_coming.begin()),
                               std::make_move_iterator(_coming.begin() + static_cast<std::ptrdiff_t>(count)));
    _coming.erase(_coming.begin(), _coming.begin() + static_cast<std::ptrdiff_t>(count));
    replaceRange(rowCount(), 0, std::move(next));
    if (!_coming.empty()) QTimer::singleShot(kFrame, this, &RoomListModel::fillMore);
}

void RoomListModel::follow(const RoomFactsPtr& before, const RoomFactsPtr& after) {
    // The lines are not all there yet, so a line cannot be found in its place.
    if (!_coming.empty()) return rebuild(Fill::fromTheTop);
    const auto oldLine = lineFor(before, _rules);
    const auto newLine = lineFor(after, _rules);
    if (!oldLine && !newLine) return;

    // Headers come and go with the first and the last room of a section.
    const bool staysInSection = oldLine && newLine && oldLine->section == newLine->section;
    if (!staysInSection &&
        ((oldLine && roomCountIn(oldLine->section) == 1) || (newLine && roomCountIn(newLine->section) == 0)))
        return rebuild();

    if (!oldLine) return replaceRange(positionOf(*newLine), 0, {*newLine});
    const int from = positionOf(*oldLine);
    if (!newLine) return replaceRange(from, 1, {});
    const int slot = positionOf(*newLine);
    const int to = slot > from ? slot - 1 : slot;
    moveRowTo(from, to);
    setRow(to, *newLine);
}

int RoomListModel::positionOf(const ListLine& line) const {
    const auto before = [this](const ListLine& a, const ListLine& b) { return comesBefore(a, b, _rules); };
    return static_cast<int>(std::ranges::lower_bound(rows(), line, before) - rows().begin());
}

int RoomListModel::roomCountIn(RoomSection section) const {
    const auto lines = std::ranges::equal_range(rows(), section, {}, &ListLine::section);
    return static_cast<int>(lines.size()) - (!lines.empty() && !lines.front().room ? 1 : 0);
}

}  // namespace ostrel
