#pragma once

#include "base/keyed_list_model.h"
#include "base/task.h"
#include "features/chat/base/message_part.h"

namespace ostrel {

class Overlays;

/// One pill of a `ReactionsRow`.
struct ReactionPillRow {
    Q_GADGET
    QML_VALUE_TYPE(reactionPillRow)
    Q_PROPERTY(ostrel::ReactionSummary summary MEMBER summary CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString senderNames READ senderNames CONSTANT)

public:
    /// Part of the key, so that a reused row makes new pills instead of animating its old ones.
    QString messageIdentity;
    ReactionSummary summary;

    std::pair<QString, QString> key() const { return {messageIdentity, summary.key}; }
    QString label() const;
    QString senderNames() const;
    bool operator==(const ReactionPillRow&) const = default;
};

class ReactionsController : public ostrel::MessagePart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractListModel* pills READ pills CONSTANT FINAL)

public:
    QAbstractListModel* pills() { return &_pills; }

    Q_INVOKABLE Detached showReactionSendersSheet(ostrel::ReactionSummary summary, bool use24HourTime);

private:
    void bind(ProviderScope& scope) override;
    void refresh() override;

    Overlays* _overlays = nullptr;
    KeyedListModel<ReactionPillRow> _pills;
};

}  // namespace ostrel
