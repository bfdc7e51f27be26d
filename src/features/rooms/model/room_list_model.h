#pragma once

#include "core/view/presented_list_model.h"
#include "features/rooms/model/room_sections.h"

namespace ostrel {

class RoomIndex;

/// The lines of the chat list. A change of one room touches only its own line.
class RoomListModel : public PresentedListModel<ListLine> {
public:
    RoomListModel(RoomIndex& index, ListRules rules, Presenter present);

    const ListRules& rules() const { return _rules; }
    /// True if that has made it another list, which a view shows from the top.
    bool setRules(ListRules rules);

private:
    void rebuild();
    void follow(const RoomFactsPtr& before, const RoomFactsPtr& after);
    /// Where the line stands or would stand.
    int positionOf(const ListLine& line) const;
    int roomCountIn(RoomSection section) const;

    RoomIndex& _index;
    ListRules _rules;
};

}  // namespace ostrel
