#pragma once

#include "base/task.h"
#include "features/chat/actions/detail_rows.h"
#include "matrix/forward.h"

namespace ostrel {

class Overlays;

// Each of these sheets shows what was true when it opened, and finishes when it is closed.

Task<> showMessageDetailsSheet(Overlays& overlays, const matrix::Client& client,
                               const MessageDetails& details, bool use24HourTime);
Task<> showEditHistorySheet(Overlays& overlays, const QList<MessageEdit>& edits);
Task<> showReactionSendersSheet(Overlays& overlays, const ReactionSummary& summary, bool use24HourTime);

/// The rows of a `MessageDetailsSheet`.
class DetailSheetController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(int count READ count CONSTANT FINAL)

public:
    explicit DetailSheetController(QList<DetailRow> rows) : _rows(std::move(rows)) {}

    int count() const { return static_cast<int>(_rows.size()); }
    Q_INVOKABLE ostrel::DetailRow rowAt(int index) const { return _rows.value(index); }

private:
    const QList<DetailRow> _rows;
};

}  // namespace ostrel
