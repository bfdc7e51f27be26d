/*
 * Breaks the visible children into lines that fit the current width, and reports the height they
 * take as the implicit height. Changes to a child, to the alignment or to the set of children ask
 * for a polish, which runs arrange() before the next frame.
 */
#include "features/chat/bubbles/pill_flow.h"

namespace ostrel {
namespace {

constexpr qreal kGapPx = 4;

}  // namespace

PillFlow::PillFlow(QQuickItem* parent) : QQuickItem(parent) {
    connect(this, &PillFlow::alignEndChanged, this, &QQuickItem::polish);
    // Unlike the other triggers this does not wait for a polish, so the implicit height already
    // fits the new width when the signal has been handled.
    connect(this, &QQuickItem::widthChanged, this, &PillFlow::arrange);
}

void PillFlow::componentComplete() {
    QQuickItem::componentComplete();
    polish();
}

void PillFlow::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemChildAddedChange) {
        // Only sizes are watched, so the positions that arrange() sets do not start another round.
        connect(data.item, &QQuickItem::widthChanged, this, &QQuickItem::polish);
        connect(data.item, &QQuickItem::heightChanged, this, &QQuickItem::polish);
    }
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange) polish();
    QQuickItem::itemChange(change, data);
}

void PillFlow::arrange() {
    QList<QQuickItem*> pills = childItems();
    // A child without width would otherwise still cost a gap in its line.
    pills.removeIf([](const QQuickItem* item) { return item->width() <= 0; });
    qreal bottom = 0;
    for (auto first = pills.cbegin(); first != pills.cend();) {
        auto end = std::next(first);
        // The first pill is taken without a check, so one wider than the whole flow gets a line of
        // its own and the loop still moves on.
        qreal lineWidth = (*first)->width();
        while (end != pills.cend() && lineWidth + kGapPx + (*end)->width() <= width())
            lineWidth += kGapPx + (*end++)->width();

        // With pills of 50, 60 and 40 in a width of 120, the first line is 50 + 4 + 60 = 114 wide
        // and starts at x = 6 when aligned to the end; the third pill would make it 158, so it
        // wraps.
        QPointF position(_alignsEnd ? width() - lineWidth : 0, bottom + kGapPx);
        for (; first != end; ++first) {
            (*first)->setPosition(position.toPoint());
            // The sum stays unrounded, as only the position handed to each pill is rounded;
            // rounding errors do not add up along the line.
            position.rx() += (*first)->width() + kGapPx;
            bottom = std::max(bottom, position.y() + (*first)->height());
        }
    }
    setImplicitHeight(bottom);
}

}  // namespace ostrel
