#pragma once

#include <functional>

#include "base/keyed_list_model.h"
#include "features/rooms/model/room_sections.h"

namespace ostrel {

class RoomIndex;

/// The lines of the chat list. A change of one room touches only its own line, and what a line shows is
/// worked out only when a view asks for it.
class RoomListModel : public KeyedListModel<ListLine> {
public:
    using Presenter = std::function<QVariant(const ListLine&)>;

    RoomListModel(RoomIndex& index, ListRules rules, Presenter present);

    QVariant data(const QModelIndex& index, int role) const override;

    const ListRules& rules() const { return _rules; }
    /// True if that has made it another list, which a view shows from the top.
    bool setRules(ListRules rules);

    /// What lines show has changed, though not their places.
    void presentAgain();
    void presentAgain(const matrix::RoomId& room);

private:
    void rebuild();
    void follow(const RoomFactsPtr& before, const RoomFactsPtr& after);
    /// Where the line stands or would stand.
    int positionOf(const ListLine& line) const;
    int roomCountIn(RoomSection section) const;

    RoomIndex& _index;
    ListRules _rules;
    Presenter _present;
};

}  // namespace ostrel
