/*
 * Stacks the rows of a timeline upwards from the newest, with items only for those in or near
 * view. Positions are in pixels from the list's bottom edge, negative upwards, and a positive
 * scroll distance leads to older rows. Input, glides and changed rows only record what is wanted
 * and ask for a polish. updatePolish() then places one row, stacks the others on it, closes gaps
 * at both ends, returns unused items to the pool and reports the range in view. `_live` runs from
 * newest to oldest.
 */
#include "features/chat/timeline/timeline_list.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace ostrel {
namespace {

constexpr int kOverscanPx = 160;
constexpr int kWheelLinePx = 33;
constexpr int kTypicalRowPx = 64;
constexpr auto kJumpDuration = 200ms;
constexpr auto kWheelDuration = 120ms;
constexpr auto kFlingDuration = 900ms;
/// An ease-out cubic curve starts at three times its mean speed.
constexpr qreal kGlideStartSpeed = 3;

}  // namespace

TimelineList::TimelineList(QQuickItem* parent) : QQuickItem(parent) {
    setClip(true);
    _glide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& remaining) {
        // Setting the start and end of a stopped glide may change its value too, and must not move
        // the list.
        if (_glide.state() == QAbstractAnimation::Running) advanceGlide(remaining.toReal());
    });
}

TimelineList::~TimelineList() {
    // The rows outlive our members, and may still change their heights.
    for (const QQuickItem* row : childItems()) row->disconnect(this);
}

void TimelineList::setController(TimelineController* controller) {
    Q_ASSERT(!_controller || !controller);
    _controller = controller;
    if (controller) followModel();
}

void TimelineList::setBottomPadding(int padding) {
    if (assign(_bottomPadding, padding)) polish();
}

void TimelineList::componentComplete() {
    QQuickItem::componentComplete();
    _pool.setDelegate(TimelineRow::Kind::message, _message);
    _pool.setDelegate(TimelineRow::Kind::stateChip, _stateChip);
    _pool.setDelegate(TimelineRow::Kind::dateSeparator, _dateSeparator);
    _pool.setDelegate(TimelineRow::Kind::unreadMarker, _unreadMarker);
    _pool.setDelegate(TimelineRow::Kind::historyHeader, _historyHeader);
    polish();
}

void TimelineList::followModel() {
    const QAbstractItemModel* items = &_controller->items();
    connect(items, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { shiftIndexes(first, last - first + 1); });
    connect(items, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { shiftIndexes(first, first - last - 1); });
    connect(items, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int from, int, const QModelIndex&, int before) {
                // A move is treated as a removal and an insertion of one row. Qt counts the
                // destination before the removal: row 2 moved before row 5 ends up at 4. The moved
                // row itself is marked as gone, and its item is found again by key.
                shiftIndexes(from, -1);
                shiftIndexes(before > from ? before - 1 : before, 1);
            });
    connect(_controller, &TimelineController::rowsChanged, this, [this] {
        _rowsAreStale = true;
        polish();
    });
    connect(_controller, &TimelineController::scrollRequested, this, &TimelineList::scrollTo);
}

/// A spare row, or one that is being placed, may change as it likes.
void TimelineList::followHeightOf(const QQuickItem& item) {
    if (std::ranges::find(_live, &item, &LiveRow::item) != _live.end()) polish();
}

/// `count` rows were inserted at `first`, or removed from there if it is negative.
void TimelineList::shiftIndexes(int first, int count) {
    // With rows 3 to 5 removed, index 7 becomes 4, and index 4 becomes 3, where the next remaining
    // row now is.
    const auto shifted = [&](int index) { return index < first ? index : std::max(first, index + count); };
    for (LiveRow& row : _live) {
        const bool isRemoved = row.index >= first && row.index < first - count;
        row.index = isRemoved ? kGone : shifted(row.index);
    }
    _fallbackIndex = shifted(_fallbackIndex);
    // A jump to the newest message keeps aiming at index 0 even if another arrives meanwhile;
    // other jumps follow their row.
    const bool jumpsToNewest = _jump && _jump->placement.index == 0 && _jump->placement.alignment == 0;
    if (_jump && !jumpsToNewest) _jump->placement.index = shifted(_jump->placement.index);
}

void TimelineList::scrollBy(qreal distance) {
    stopMoving();
    _pendingScroll += distance;
    polish();
    emit scrolled();
}

void TimelineList::glideBy(qreal distance) {
    // Steps in the same direction add up: with 40 px left, another 99 make a glide of 139. A
    // change of direction drops the rest, and so does a jump, whose rest is the way to its target.
    const bool continues = !_jump && _glideRemaining * distance > 0;
    const qreal total = continues ? _glideRemaining + distance : distance;
    stopMoving();
    glide(total, kWheelDuration);
}

void TimelineList::fling(qreal velocity) {
    stopMoving();
    // At 1000 px per second this glides 1000 * 0.9 / 3 = 300 px, the distance over which the curve
    // starts at just that speed.
    if (_animated)
        glide(velocity * std::chrono::duration<qreal>(kFlingDuration).count() / kGlideStartSpeed,
              kFlingDuration);
}

void TimelineList::dragThumbTo(qreal position) {
    if (!_controller || thumbSize() >= 1) return;
    // The point that far up the history stands that far up the list, which is exact at both ends.
    const qreal up = 1 - std::clamp(position / (1 - thumbSize()), 0.0, 1.0);
    // Halfway up 101 rows this is 50.5, so the middle of row 50 is held halfway up the list. At
    // the very top the index is capped and the fraction becomes 1.
    const qreal row = up * rowCount();
    const int index = std::min(static_cast<int>(row), rowCount() - 1);
    stopMoving();
    _jump = Jump{.placement = {index, up}, .rowFraction = row - index};
    polish();
    emit scrolled();
}

void TimelineList::scrollTo(RowPlacement placement) {
    stopMoving();
    _jump = Jump{placement};
    if (_live.empty()) return polish();

    // A row that is far away glides in over the last stretch only.
    const auto live = std::ranges::find(_live, placement.index, &LiveRow::index);
    // Older targets come in from above, newer ones from below.
    const qreal farAway = placement.index < _fallbackIndex ? height() / 2 : -height() / 2;
    // Where the row's bottom is to end up. In a list of 600 without padding, an alignment of 0.35
    // gives -210, and a live row whose bottom is at -100 starts with an offset of 110.
    const qreal place = -placement.alignment * height() - _bottomPadding;
    _jump->offset = live == _live.end() ? farAway : live->bottom() - place;
    glide(-_jump->offset, kJumpDuration);
}

void TimelineList::glide(qreal distance, Duration duration) {
    _glideRemaining = distance;
    if (!_animated || distance == 0) return advanceGlide(0);
    _glide.setStartValue(distance);
    _glide.setEndValue(0.0);
    _glide.setDuration(static_cast<int>(duration.count()));
    _glide.start();
}

void TimelineList::advanceGlide(qreal remaining) {
    const qreal step = std::exchange(_glideRemaining, remaining) - remaining;
    if (_jump) {
        // The offset is set, not added to, so rows that change height on the way cannot make the
        // jump miss.
        _jump->offset = -remaining;
    } else {
        _pendingScroll += step;
    }
    polish();
    if (step != 0) emit scrolled();
}

void TimelineList::stopMoving() {
    _glide.stop();
    _glideRemaining = 0;
    _jump.reset();
}

void TimelineList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up: return glideBy(kTypicalRowPx);
        case Qt::Key_Down: return glideBy(-kTypicalRowPx);
        // A page leaves about one row of the previous one in view: it moves 536 px in a list of
        // 600.
        case Qt::Key_PageUp: return glideBy(height() - kTypicalRowPx);
        case Qt::Key_PageDown: return glideBy(kTypicalRowPx - height());
        case Qt::Key_End: return scrollTo({});
        default: return event->ignore();
    }
}

void TimelineList::wheelEvent(QWheelEvent* event) {
    const int angle = event->angleDelta().y();
    event->setAccepted(angle != 0);
    if (angle == 0) return;
    const qreal notches = angle / qreal{QWheelEvent::DefaultDeltasPerStep};
    const qreal distance = notches * QGuiApplication::styleHints()->wheelScrollLines() * kWheelLinePx;
    // A touchpad sends small steps, and has its own inertia.
    if (angle % QWheelEvent::DefaultDeltasPerStep != 0) return scrollBy(distance);
    glideBy(distance);
}

void TimelineList::geometryChange(const QRectF& geometry, const QRectF& previous) {
    QQuickItem::geometryChange(geometry, previous);
    if (geometry.size() != previous.size()) polish();
}

void TimelineList::updatePolish() {
    if (!_controller || width() <= 0 || height() <= 0) return;
    // The stack is rebuilt each time: takeRow() moves the rows still needed out of `_previous`,
    // and what is left there goes back to the pool.
    _previous = std::exchange(_live, {});
    if (_controller->hasRows()) {
        // Asked for only when there are rows, since the controller gives it out once.
        if (const auto placement = _controller->takeInitialPlacement()) _jump = Jump{*placement};
        _live.push_back(placeFirstRow());
        closeGapBelow();
        closeGapAbove();
    }
    _isAtRest = _live.empty() || (_live.front().index == 0 && _live.front().bottom() <= -_bottomPadding);
    // Cleared before report(), so that a rowsChanged emitted in reply still counts for the next
    // layout.
    _rowsAreStale = false;
    // A jump holds its row until the glide has ended and a layout has put the row at its exact
    // place.
    if (_glideRemaining == 0) _jump.reset();

    releaseUnused();
    for (const LiveRow& row : _live) row.item->setY(row.top - viewportTop());
    report();
}

/// Places the row on which all others are stacked.
TimelineList::LiveRow TimelineList::placeFirstRow() {
    // Moves by whole pixels and at most one list height per layout. From 10.6 it takes 10 and
    // carries over 0.6; from 1500 in a list of 600 it takes 600 and drops the other 900.
    const int scroll = static_cast<int>(std::clamp(_pendingScroll, -height(), height()));
    _pendingScroll -= std::trunc(_pendingScroll);

    if (_jump) {
        LiveRow row = takeRow(std::min(_jump->placement.index, rowCount() - 1));
        const qreal edge = _jump->offset - _jump->placement.alignment * height() - _bottomPadding;
        // The point at `rowFraction` of the row's height, measured from its bottom, lands on the
        // edge; at 0 the row stands on it.
        row.top = qRound(edge - (1 - _jump->rowFraction) * row.height);
        return row;
    }

    // The upper edge of the lowest row in view: neither that row nor the topmost one, of which only a sliver
    // may show, can move the rest by growing.
    const auto anchor = std::ranges::find_if(_previous, [](const LiveRow& row) {
        // The header is no anchor: loaded history is inserted beneath it, and holding it still
        // would push away the rows being read.
        return row.index != kGone && row.top < 0 && row.row.kind != TimelineRow::Kind::historyHeader;
    });
    if (!_isAtRest && anchor != _previous.end()) {
        const int top = anchor->top + scroll;
        LiveRow row = takeRow(anchor->index);
        row.top = top;
        return row;
    }

    // At rest the newest row is the base, so a new message pushes the others up. Otherwise no
    // former row can serve, and the index last seen lowest in view is the nearest place.
    LiveRow row = takeRow(_isAtRest ? 0 : std::min(_fallbackIndex, rowCount() - 1));
    row.top = scroll - _bottomPadding - row.height;
    return row;
}

/// The row of that index, with the item that it had before if it was live.
TimelineList::LiveRow TimelineList::takeRow(int index) {
    const auto& items = _controller->items().rows();
    const bool isHeader = index == std::ssize(items);
    LiveRow live{.index = index,
                 .key = isHeader ? QString() : items[index].key(),
                 .order = isHeader ? 0 : items[index].order};

    // Looked up by key and not by index, so that an item stays with its message when rows are
    // inserted before it.
    const auto previous = std::ranges::find(_previous, live.key, &LiveRow::key);
    if (previous != _previous.end()) {
        live.row = std::move(previous->row);
        live.item = previous->item;
        _previous.erase(previous);
        _pool.fitWidth(*live.item);
    }
    // Stale rows are fetched anew, but bind() touches the item only if something differs.
    if (!live.item || _rowsAreStale) bind(live, _controller->rowAt(index));
    live.height = qCeil(live.item->height());
    return live;
}

void TimelineList::bind(LiveRow& live, TimelineRow row) {
    if (live.item && live.row.kind != row.kind) _pool.release(*std::exchange(live.item, nullptr), live.row);
    if (!live.item) {
        live.item = &_pool.acquire(row);
    } else if (row != live.row) {
        _pool.rebind(*live.item, row);
    }
    live.row = std::move(row);
}

void TimelineList::fillBelow() {
    while (_live.front().index > 0 && _live.front().bottom() < kOverscanPx) {
        LiveRow row = takeRow(_live.front().index - 1);
        row.top = _live.front().bottom();
        _live.push_front(std::move(row));
    }
}

void TimelineList::fillAbove() {
    while (_live.back().index < rowCount() - 1 && _live.back().top > viewportTop() - kOverscanPx) {
        LiveRow row = takeRow(_live.back().index + 1);
        row.top = _live.back().top - row.height;
        _live.push_back(std::move(row));
    }
}

void TimelineList::closeGapBelow() {
    fillBelow();
    // The newest row may not hang above the padding: with a padding of 20 and its bottom at -50,
    // everything moves down by 30.
    const int gap = -_bottomPadding - _live.front().bottom();
    if (gap > 0) shiftRows(gap);
}

/// A history that does not fill the list keeps to its bottom.
void TimelineList::closeGapAbove() {
    fillAbove();
    const LiveRow& topmost = _live.back();
    if (topmost.index != rowCount() - 1) return;
    // Room is kept for the greatest height the header has had, so that the rows do not shift when
    // it shrinks.
    _headerRoom = std::max(_headerRoom, topmost.height);
    const int gap = topmost.bottom() - _headerRoom - viewportTop();
    if (gap <= 0) return;
    shiftRows(-gap);
    // Moving up may uncover space at the bottom. As this comes last, the bottom wins when the
    // history is too short for the list.
    closeGapBelow();
}

void TimelineList::shiftRows(int distance) {
    for (LiveRow& row : _live) row.top += distance;
}

void TimelineList::releaseUnused() {
    // At least one row stays live, even if it lies outside the margin.
    while (_live.size() > 1 && _live.front().top >= kOverscanPx) {
        _previous.push_back(std::move(_live.front()));
        _live.pop_front();
    }
    while (_live.size() > 1 && _live.back().bottom() <= viewportTop() - kOverscanPx) {
        _previous.push_back(std::move(_live.back()));
        _live.pop_back();
    }
    for (const LiveRow& row : std::exchange(_previous, {})) _pool.release(*row.item, row.row);
}

void TimelineList::report() {
    auto visible = _live | std::views::filter([this](const LiveRow& row) { return isInView(row); });
    if (!visible.empty()) {
        _fallbackIndex = visible.front().index;
        _controller->setViewport({.newestVisible = visible.front().index,
                                  .oldestVisible = visible.back().index,
                                  .oldestLaidOut = _live.back().index});
    }
    emit laidOut();
}

qreal TimelineList::thumbSize() const {
    const bool showsAll = _live.empty() || (_isAtRest && _live.back().index == rowCount() - 1 &&
                                            _live.back().top >= viewportTop());
    // Guesses the content's height from a typical row: 100 rows in a list of 600 give 600 / (600 +
    // 6400), about 0.09.
    return showsAll ? 1 : height() / (height() + rowCount() * kTypicalRowPx);
}

qreal TimelineList::thumbPosition() const {
    if (_live.empty() || _isAtRest) return 1 - thumbSize();
    // Counts rows and not pixels, as rows without an item have no known height; a row cut by an
    // edge counts by its hidden part. With 30 above and 10 below, the thumb stands at three
    // quarters of its free way.
    qreal above = rowCount() - 1 - _live.back().index;
    qreal below = _live.front().index;
    for (const LiveRow& row : _live) {
        if (row.height == 0) continue;
        above += std::clamp(static_cast<qreal>(viewportTop() - row.top) / row.height, 0.0, 1.0);
        below += std::clamp(static_cast<qreal>(row.bottom()) / row.height, 0.0, 1.0);
    }
    return above + below > 0 ? above / (above + below) * (1 - thumbSize()) : 0;
}

int TimelineList::scrolledUpBy() const {
    const int most = qRound(height());
    if (_live.empty()) return 0;
    // The distance is unknown once the newest row is no longer live, so the upper limit is given.
    if (_live.front().index != 0) return most;
    return std::clamp(_live.front().bottom() + _bottomPadding, 0, most);
}

int TimelineList::rowCount() const {
    return _controller ? _controller->items().rowCount() + 1 : 0;
}

/// What lies in the padding is still on its way in, or is covered.
bool TimelineList::isInView(const LiveRow& row) const {
    return row.top < -_bottomPadding && row.bottom() > viewportTop();
}

}  // namespace ostrel
