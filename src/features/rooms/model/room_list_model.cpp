#include "features/rooms/model/room_list_model.h"

#include "features/rooms/model/room_index.h"

namespace ostrel {

RoomListModel::RoomListModel(RoomIndex& index, ListRules rules, Presenter present)
    : PresentedListModel(std::move(present)), _index(index), _rules(std::move(rules)) {
    connect(&index, &RoomIndex::roomChanged, this, &RoomListModel::follow);
    connect(&index, &RoomIndex::rebuilt, this, &RoomListModel::rebuild);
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

void RoomListModel::rebuild() {
    setRows(buildRoomSections(_index.rooms(), _rules));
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
