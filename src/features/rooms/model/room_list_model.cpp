#include "features/rooms/model/room_list_model.h"

#include "base/clock.h"
#include "features/rooms/model/room_index.h"

namespace ostrel {
namespace {

/// A view makes the delegates of the lines that it shows in the frame after they come, and the first of a
/// kind cost far more than the rest. A list comes a few lines a frame until its first page is there, and then
/// the rest at once below it.
constexpr std::size_t kLinesPerFrame = 4;
constexpr std::size_t kFirstPage = 12;
/// Real time, not the `Clock`'s, since it is the window's frames that must come in between.
constexpr Duration kFrame = 16ms;

}  // namespace

RoomListModel::RoomListModel(RoomIndex& index, ListRules rules, Presenter present)
    : PresentedListModel(std::move(present)), _index(index), _rules(std::move(rules)) {
    _fill.setSingleShot(true);
    connect(&_fill, &QTimer::timeout, this, &RoomListModel::fillMore);
    connect(&index, &RoomIndex::roomChanged, this, &RoomListModel::follow);
    connect(&index, &RoomIndex::rebuilt, this, &RoomListModel::rebuild);
    connect(&index, &RoomIndex::tookMany, this, [this] {
        if (!_coming.empty() && !_fill.isActive()) _fill.start(0ms);
    });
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
    if (isAnotherList) {
        _coming.clear();
        setRows({});
    }
    rebuild();
    return isAnotherList;
}

void RoomListModel::rebuild() {
    std::vector<ListLine> lines = buildRoomSections(_index.rooms(), _rules);
    // What has been handed on stays handed on; the lines below it keep waiting.
    const auto shown = static_cast<std::size_t>(rowCount());
    const bool waits = holdsBack() && lines.size() > shown;
    _coming.clear();
    if (waits) {
        const auto later = lines.begin() + static_cast<std::ptrdiff_t>(shown);
        _coming.assign(std::make_move_iterator(later), std::make_move_iterator(lines.end()));
        lines.erase(later, lines.end());
        if (!_fill.isActive()) _fill.start(0ms);
    }
    setRows(std::move(lines));
}

void RoomListModel::follow(const RoomFactsPtr& before, const RoomFactsPtr& after) {
    const auto oldLine = lineFor(before, _rules);
    const auto newLine = lineFor(after, _rules);
    if (!oldLine && !newLine) return;

    // Headers come and go with the first and the last room of a section.
    const bool staysInSection = oldLine && newLine && oldLine->section == newLine->section;
    if (!staysInSection &&
        ((oldLine && roomCountIn(oldLine->section) == 1) || (newLine && roomCountIn(newLine->section) == 0)))
        return rebuild();

    if (!oldLine) return insertLine(positionOf(*newLine), *newLine);
    const int from = positionOf(*oldLine);
    if (!newLine) return removeLine(from);
    const int slot = positionOf(*newLine);
    const int to = slot > from ? slot - 1 : slot;
    const int shown = rowCount();
    if (from < shown && to < shown) {
        // The row keeps its delegate.
        moveRowTo(from, to);
        return setRow(to, *newLine);
    }
    removeLine(from);
    insertLine(to, *newLine);
}

int RoomListModel::positionOf(const ListLine& line) const {
    const auto before = [this](const ListLine& a, const ListLine& b) { return comesBefore(a, b, _rules); };
    const auto inRows = std::ranges::lower_bound(rows(), line, before) - rows().begin();
    if (inRows < rowCount() || _coming.empty()) return static_cast<int>(inRows);
    return rowCount() + static_cast<int>(std::ranges::lower_bound(_coming, line, before) - _coming.begin());
}

int RoomListModel::roomCountIn(RoomSection section) const {
    const auto count = [section](const auto& lines) {
        const auto inSection = std::ranges::equal_range(lines, section, {}, &ListLine::section);
        return static_cast<int>(inSection.size()) - (!inSection.empty() && !inSection.front().room ? 1 : 0);
    };
    // A section that begins among the lines to come has its header there.
    return count(rows()) + count(_coming);
}

void RoomListModel::insertLine(int position, ListLine line) {
    const int shown = rowCount();
    if (position < shown || (position == shown && _coming.empty() && !holdsBack()))
        return replaceRange(position, 0, {std::move(line)});
    _coming.insert(_coming.begin() + (position - shown), std::move(line));
    if (!_fill.isActive()) _fill.start(0ms);
}

void RoomListModel::removeLine(int position) {
    const int shown = rowCount();
    if (position < shown) return replaceRange(position, 1, {});
    _coming.erase(_coming.begin() + (position - shown));
}

bool RoomListModel::holdsBack() const {
    return !_coming.empty() || (_index.isTakingMany() && static_cast<std::size_t>(rowCount()) < kFirstPage);
}

bool RoomListModel::isInTheSyncsOrder() const {
    return _rules.sortMode == SortMode::activity && !_rules.groupIntoSections &&
           QStringView(_rules.query.raw).trimmed().isEmpty();
}

void RoomListModel::fillMore() {
    // In another order, what the list showed would move while rooms still come: it waits for all of them.
    if (_coming.empty() || (_index.isTakingMany() && !isInTheSyncsOrder())) return;
    const auto shown = static_cast<std::size_t>(rowCount());
    const std::size_t count =
        shown + kLinesPerFrame >= kFirstPage ? _coming.size() : std::min(kLinesPerFrame, _coming.size());
    std::vector<ListLine> next(std::make_move_iterator(_coming.begin()),
                               std::make_move_iterator(_coming.begin() + static_cast<std::ptrdiff_t>(count)));
    _coming.erase(_coming.begin(), _coming.begin() + static_cast<std::ptrdiff_t>(count));
    replaceRange(rowCount(), 0, std::move(next));
    if (!_coming.empty()) _fill.start(kFrame);
}

}  // namespace ostrel
