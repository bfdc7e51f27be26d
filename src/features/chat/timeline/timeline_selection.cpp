/*
 * Keeps a text selection alive while the rows that show it scroll away and have their items
 * reused. A point becomes a caret, which is a run's id plus an offset in its text, and the
 * selection spans the anchor caret and the focus caret. Dragging and each new layout of the list
 * both lead to the same update, which marks the runs now on screen and stores their selected text
 * by id. Copying therefore reads the stored texts and not the items.
 */
#include "features/chat/timeline/timeline_selection.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ostrel {
namespace {

/// Per step, the list moves by this share of how far the pointer is beyond its edge.
constexpr qreal kEdgeScrollRate = 0.25;

// Walks the item tree depth first, so a run's place in the list follows the order of child items.
// Hidden children are skipped with all they contain.
void collectRuns(const QQuickItem& item, QList<QQuickItem*>& runs) {
    for (QQuickItem* child : item.childItems()) {
        if (!child->isVisible()) continue;
        if (child->objectName() == u"selectableText") runs.append(child);
        collectRuns(*child, runs);
    }
}

int lengthOf(const QQuickItem& run) {
    return run.property("length").toInt();
}

void selectIn(QQuickItem& run, int from, int to) {
    QMetaObject::invokeMethod(&run, "select", Q_ARG(int, from), Q_ARG(int, to));
}

}  // namespace

// Layouts matter because they move the rows and give items to other messages, so the marks have to
// be applied again.
void TimelineSelection::setList(TimelineList* list) {
    _list = list;
    if (list) connect(list, &TimelineList::laidOut, this, &TimelineSelection::update);
}

// The map is sorted by run id, so the lines come out in message order whichever way the drag went.
QString TimelineSelection::text() const {
    QStringList lines;
    for (const auto& [run, text] : _texts) {
        if (!text.isEmpty()) lines.append(text);
    }
    return lines.join(u'\n');
}

// Anchor and focus start equal, so nothing is selected until the pointer moves. With no run on
// screen there is no anchor, and the other methods then do nothing.
void TimelineSelection::begin(QPointF point) {
    clear();
    _pointer = point;
    _anchor = caretAt(point);
    if (!_anchor) return;
    _focus = *_anchor;
    _list->forceActiveFocus(Qt::MouseFocusReason);
}

void TimelineSelection::extendTo(QPointF point) {
    _pointer = point;
    update();
}

// With the pointer 40 pixels below the list, `beyond` is -40 and the list scrolls by -10, towards
// newer rows; above the list the sign is reversed.
void TimelineSelection::scrollTowardsPointer() {
    const qreal beyond = std::clamp(_pointer.y(), 0.0, _list->height()) - _pointer.y();
    if (_anchor && beyond != 0) _list->scrollBy(beyond * kEdgeScrollRate);
}

void TimelineSelection::clear() {
    _anchor.reset();
    _texts.clear();
    // The pointers are guarded, since an item may have been destroyed after it was marked.
    for (const auto& run : std::exchange(_marked, {})) {
        if (run) selectIn(*run, 0, 0);
    }
}

void TimelineSelection::copy() const {
    if (const QString selected = text(); !selected.isEmpty()) QGuiApplication::clipboard()->setText(selected);
}

/// From the top down.
std::vector<TimelineSelection::Run> TimelineSelection::liveRuns() const {
    std::vector<Run> runs;
    for (const TimelineList::LiveRow& row : _list->liveRows() | std::views::reverse) {
        QList<QQuickItem*> items;
        collectRuns(*row.item, items);
        for (int i = 0; i < items.size(); ++i) runs.push_back({{row.order, i}, items[i]});
    }
    return runs;
}

std::optional<TimelineSelection::Caret> TimelineSelection::caretAt(QPointF point) const {
    const std::vector<Run> runs = liveRuns();
    for (const Run& run : runs) {
        const QPointF local = run.item->mapFromItem(_list, point);
        // Runs come from the top down, so the first one that ends below the point is the one hit
        // or the next after a gap. In a gap the offset stays 0, the start of that run.
        if (local.y() >= run.item->height()) continue;
        int offset = 0;
        if (local.y() >= 0) {
            QMetaObject::invokeMethod(run.item, "positionAt", Q_RETURN_ARG(int, offset),
                                      Q_ARG(qreal, local.x()), Q_ARG(qreal, local.y()));
        }
        return Caret(run.id, offset);
    }
    if (runs.empty()) return std::nullopt;
    // Below the last run the caret goes to the end of its text.
    return Caret(runs.back().id, lengthOf(*runs.back().item));
}

void TimelineSelection::update() {
    if (!_anchor) return;
    if (_dragging) {
        // The point is held within the list's height, so a pointer beyond the edge selects up to
        // the edge and takes in more as rows scroll past.
        const qreal inside = std::clamp(_pointer.y(), 0.0, _list->height());
        _focus = caretAt({_pointer.x(), inside}).value_or(_focus);
    }

    const auto [first, last] = std::minmax(*_anchor, _focus);
    // Only runs outside the range are dropped. Those inside it that have scrolled away keep the
    // text they had.
    std::erase_if(_texts,
                  [&](const auto& entry) { return entry.first < first.first || entry.first > last.first; });
    for (const Run& run : liveRuns()) {
        if (run.id < first.first || run.id > last.first) {
            // This item may have shown a selected run before, so its old mark has to go.
            selectIn(*run.item, 0, 0);
            continue;
        }
        // From offset 5 in one run to offset 3 two runs further on, the first is marked from 5 to
        // its end, the middle one whole, and the last from 0 to 3.
        selectIn(*run.item, run.id == first.first ? first.second : 0,
                 run.id == last.first ? last.second : lengthOf(*run.item));
        _texts[run.id] = run.item->property("selectedText").toString();
        if (!_marked.contains(run.item)) _marked.append(run.item);
    }
}

}  // namespace ostrel
