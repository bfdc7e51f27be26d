#pragma once

#include <deque>

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QVariantAnimation>

#include "features/chat/timeline/row_pool.h"
#include "features/chat/timeline/timeline_controller.h"

namespace ostrel {

/// The scrolling list of a timeline: the newest row at the bottom, the history header at the top.
///
/// It has no content height and no scroll offset, which would both be guesses. Its position is one row on
/// screen and where that stands; the others are stacked above and below. So whatever is added, removed or
/// resized out of view moves nothing, and no step depends on the length of the history.
///
/// Each delegate declares `required property timelineRow row`, and is reused for other rows.
class TimelineList : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::TimelineController* controller READ controller WRITE setController REQUIRED)
    Q_PROPERTY(QQmlComponent* message MEMBER _message REQUIRED)
    Q_PROPERTY(QQmlComponent* stateChip MEMBER _stateChip REQUIRED)
    Q_PROPERTY(QQmlComponent* dateSeparator MEMBER _dateSeparator REQUIRED)
    Q_PROPERTY(QQmlComponent* unreadMarker MEMBER _unreadMarker REQUIRED)
    Q_PROPERTY(QQmlComponent* historyHeader MEMBER _historyHeader REQUIRED)
    Q_PROPERTY(int bottomPadding READ bottomPadding WRITE setBottomPadding)
    Q_PROPERTY(bool animated MEMBER _animated)
    /// For a scroll bar. They count rows, since only the heights on screen are known.
    Q_PROPERTY(qreal thumbSize READ thumbSize NOTIFY laidOut)
    Q_PROPERTY(qreal thumbPosition READ thumbPosition NOTIFY laidOut)
    /// How far the list is scrolled up from its newest row, for what stands below that row; at most its
    /// height.
    Q_PROPERTY(int scrolledUpBy READ scrolledUpBy NOTIFY laidOut)

public:
    /// A row that has an item: one on screen or just beyond.
    struct LiveRow {
        int index = 0;  ///< `kGone` once it was removed or moved.
        QString key;
        EventOrder order = 0;
        TimelineRow row;
        QQuickItem* item = nullptr;
        /// Measured down from the list's lower edge, which is the one that rows keep to when it is resized.
        int top = 0;
        int height = 0;

        int bottom() const { return top + height; }
    };

    explicit TimelineList(QQuickItem* parent = nullptr);
    ~TimelineList() override;

    TimelineController* controller() const { return _controller; }
    void setController(TimelineController* controller);
    int bottomPadding() const { return _bottomPadding; }
    void setBottomPadding(int padding);
    qreal thumbSize() const;
    qreal thumbPosition() const;
    int scrolledUpBy() const;

    /// Newest first.
    const std::deque<LiveRow>& liveRows() const { return _live; }

    /// A positive distance moves the rows down, towards older messages.
    Q_INVOKABLE void scrollBy(qreal distance);
    /// The same in a short movement, added to one that is under way.
    Q_INVOKABLE void glideBy(qreal distance);
    /// Lets the rows run out from a speed in pixels per second.
    Q_INVOKABLE void fling(qreal velocity);
    Q_INVOKABLE void dragThumbTo(qreal position);

signals:
    void laidOut();
    /// The position has changed, by the user's hand or by a jump.
    void scrolled();

protected:
    void componentComplete() override;
    void updatePolish() override;
    void geometryChange(const QRectF& geometry, const QRectF& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    static constexpr int kGone = -1;

    /// A jump in progress: the row stands `offset` pixels below its place.
    struct Jump {
        RowPlacement placement;
        qreal offset = 0;
        /// Whether the placement names a point inside the row instead of its lower edge, and which.
        qreal rowFraction = 0;
    };

    void followModel();
    void followHeightOf(const QQuickItem& item);
    void shiftIndexes(int first, int count);
    void scrollTo(RowPlacement placement);
    void glide(qreal distance, Duration duration);
    void advanceGlide(qreal remaining);
    void stopMoving();

    LiveRow placeFirstRow();
    LiveRow takeRow(int index);
    void bind(LiveRow& live, TimelineRow row);
    void fillBelow();
    void fillAbove();
    void closeGapBelow();
    void closeGapAbove();
    void shiftRows(int distance);
    void releaseUnused();
    void report();

    int rowCount() const;
    int viewportTop() const { return -qRound(height()); }
    bool isInView(const LiveRow& row) const;

    QPointer<TimelineController> _controller;
    QQmlComponent* _message = nullptr;
    QQmlComponent* _stateChip = nullptr;
    QQmlComponent* _dateSeparator = nullptr;
    QQmlComponent* _unreadMarker = nullptr;
    QQmlComponent* _historyHeader = nullptr;
    int _bottomPadding = 0;
    bool _animated = true;

    RowPool _pool{*this, [this](const QQuickItem& item) { followHeightOf(item); }};
    std::deque<LiveRow> _live;
    /// During a layout: the rows of the last one that have not been placed again.
    std::deque<LiveRow> _previous;
    bool _rowsAreStale = false;

    /// The list rests on its newest row, and so follows what arrives.
    bool _isAtRest = true;
    /// Where to go on from when no row on screen is left.
    int _fallbackIndex = 0;
    /// The header gets the most room it has ever needed, so that a spinner that leaves pulls nothing up.
    int _headerRoom = 0;
    qreal _pendingScroll = 0;
    std::optional<Jump> _jump;
    QVariantAnimation _glide;
    qreal _glideRemaining = 0;
};

}  // namespace ostrel
