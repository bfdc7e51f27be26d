#pragma once

#include "base/keyed_list_model.h"
#include "base/task.h"
#include "features/chat/scheduling/schedule_sheet.h"
#include "matrix/forward.h"

namespace ostrel {

/// Lists the messages that wait for `room`, or all of the account, until the sheet is closed.
Task<> showScheduledMessages(ScheduleServices services, matrix::Client& client,
                             std::optional<matrix::RoomId> room = std::nullopt);

struct ScheduledRow {
    Q_GADGET
    QML_VALUE_TYPE(scheduledRow)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(bool failed READ hasFailed CONSTANT)
    Q_PROPERTY(bool onServer READ isOnServer CONSTANT)

public:
    ScheduledMessage message;
    QString title;
    QString subtitle;

    const QString& key() const { return message.id; }
    bool hasFailed() const { return message.failure.has_value(); }
    bool isOnServer() const { return message.carrier == ScheduleCarrier::server; }
    bool operator==(const ScheduledRow&) const = default;
};

/// The scheduled messages of one room or of all: as rows for the list, and in one line for the bar that opens
/// it.
class ScheduledListController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QAbstractListModel* rows READ rows CONSTANT)
    /// Empty when nothing is scheduled.
    Q_PROPERTY(QString summary MEMBER _summary NOTIFY summaryChanged)

public:
    ScheduledListController(ScheduleServices services, matrix::Client& client,
                            std::optional<matrix::RoomId> room);

    QAbstractListModel* rows() { return &_rows; }
    Q_INVOKABLE Detached cancel(ostrel::ScheduledRow row);
    Q_INVOKABLE Detached openList();

signals:
    void summaryChanged();

private:
    void refresh();
    QString subtitleOf(const ScheduledMessage& message) const;
    QString whenOf(const ScheduledMessage& message) const;

    ScheduleServices _services;
    matrix::Client& _client;
    const std::optional<matrix::RoomId> _room;
    KeyedListModel<ScheduledRow> _rows;
    QString _summary;
    /// "Tomorrow" becomes "today".
    Timer _midnight;
};

}  // namespace ostrel
