#pragma once

#include <vector>

#include <QTimer>

#include "core/view/presented_list_model.h"
#include "features/rooms/model/room_sections.h"

namespace ostrel {

class RoomIndex;

/// The lines of the chat list. A change of one room touches only its own line.
///
/// While many rooms come in at once, as with the first sync, the lines of a list that does not fill its first
/// page yet are handed on a few a frame, so that a view makes only a few delegates in each; the rest wait in
/// order below them. The first sync brings its rooms in the list's usual order, so that what is shown is
/// already its top and only grows downwards; a list in another order waits until all are in.
class RoomListModel : public PresentedListModel<ListLine> {
public:
    RoomListModel(RoomIndex& index, ListRules rules, Presenter present);

    const ListRules& rules() const { return _rules; }
    /// True if that has made it another list, which a view shows from the top.
    bool setRules(ListRules rules);
    /// Lines that belong below the rows but have not been handed on yet.
    std::size_t comingCount() const { return _coming.size(); }

private:
    void rebuild();
    void follow(const RoomFactsPtr& before, const RoomFactsPtr& after);
    /// Where the line stands or would stand in the whole list: the rows, and then the lines to come.
    int positionOf(const ListLine& line) const;
    int roomCountIn(RoomSection section) const;
    void insertLine(int position, ListLine line);
    void removeLine(int position);
    /// New lines at the end wait to be handed on.
    bool holdsBack() const;
    /// The order in which a first sync brings its rooms.
    bool isInTheSyncsOrder() const;
    void fillMore();

    RoomIndex& _index;
    ListRules _rules;
    std::vector<ListLine> _coming;
    QTimer _fill;
};

}  // namespace ostrel
