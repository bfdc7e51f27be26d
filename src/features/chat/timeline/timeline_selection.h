#pragma once

#include <map>

#include <QPointer>

#include "features/chat/timeline/timeline_list.h"

namespace ostrel {

/// Text that is selected by dragging across the messages of a list.
///
/// It works on the items named "selectableText", which have the `positionAt`, `select`, `selectedText` and
/// `length` of a `TextEdit`. Rows come and go as the list scrolls, so the selection is kept by the messages'
/// order, with the text of those that have passed.
class TimelineSelection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::TimelineList* list READ list WRITE setList REQUIRED)
    /// While it is, the end of the selection follows the pointer as the rows move beneath it.
    Q_PROPERTY(bool dragging MEMBER _dragging)

public:
    using QObject::QObject;

    TimelineList* list() const { return _list; }
    void setList(TimelineList* list);
    /// One line per run of text.
    QString text() const;

    /// Points are the list's.
    Q_INVOKABLE void begin(QPointF point);
    Q_INVOKABLE void extendTo(QPointF point);
    /// One step, if the pointer is above or below the list.
    Q_INVOKABLE void scrollTowardsPointer();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void copy() const;

private:
    /// A run of text: its message, and which of that message's runs it is.
    using RunId = std::pair<EventOrder, int>;
    using Caret = std::pair<RunId, int>;

    struct Run {
        RunId id;
        QQuickItem* item;
    };

    std::vector<Run> liveRuns() const;
    std::optional<Caret> caretAt(QPointF point) const;
    void update();

    QPointer<TimelineList> _list;
    bool _dragging = false;
    QPointF _pointer;
    std::optional<Caret> _anchor;
    Caret _focus;
    std::map<RunId, QString> _texts;
    QList<QPointer<QQuickItem>> _marked;
};

}  // namespace ostrel
