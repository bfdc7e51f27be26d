#pragma once

#include "base/task.h"
#include "core/l10n/catalogue.h"
#include "features/chat/base/message_part.h"

namespace ostrel {

class ActiveClient;
class Overlays;

/// The second line of a reply's quote.
QString replyText(const ReplyPreview& preview, Strings strings);

/// Words and pictures for a `MessageBubble` and its parts. Each is worked out only when it is read.
class BubbleController : public ostrel::MessagePart {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::content::Kind content MEMBER _content NOTIFY contentChanged FINAL)
    /// False while the row takes on another message, whose differences are not to be animated.
    Q_PROPERTY(bool settled MEMBER _isSettled NOTIFY settledChanged FINAL)
    /// The message stands without a frame.
    Q_PROPERTY(bool bare READ isBare NOTIFY changed FINAL)
    /// Of a long plain text, empty for a moment while it is worked out.
    Q_PROPERTY(QString html MEMBER _html NOTIFY htmlChanged FINAL)
    Q_PROPERTY(QString caption READ caption NOTIFY changed FINAL)
    Q_PROPERTY(QString placeholderIcon READ placeholderIcon NOTIFY changed FINAL)
    Q_PROPERTY(QString placeholderText READ placeholderText NOTIFY changed FINAL)
    Q_PROPERTY(QString replyText READ replyText NOTIFY changed FINAL)
    Q_PROPERTY(bool use24HourTime MEMBER _use24HourTime NOTIFY changed FINAL)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed FINAL)
    Q_PROPERTY(QString fullTimeText READ fullTimeText NOTIFY changed FINAL)
    Q_PROPERTY(QString deliveryText READ deliveryText NOTIFY changed FINAL)
    Q_PROPERTY(int reactionCount READ reactionCount NOTIFY changed FINAL)
    Q_PROPERTY(int receiptCount READ receiptCount NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList firstReceipts READ firstReceipts NOTIFY changed FINAL)

public:
    bool isBare() const;
    QString caption() const;
    QString placeholderIcon() const;
    QString placeholderText() const;
    QString replyText() const;
    QString timeText() const;
    QString fullTimeText() const;
    QString deliveryText() const;
    int reactionCount() const { return static_cast<int>(view().reactions.size()); }
    int receiptCount() const { return static_cast<int>(view().receipts.size()); }
    /// The `ReceiptView`s that get an avatar.
    QVariantList firstReceipts() const;

    Q_INVOKABLE QUrl avatarSource(const QUrl& mxc) const;
    Q_INVOKABLE Detached showEditHistorySheet();

signals:
    void contentChanged();
    void settledChanged();
    void htmlChanged();

private:
    struct Services {
        const ActiveClient& active;
        Overlays& overlays;
    };

    void bind(ProviderScope& scope) override;
    void restart() override;
    void refresh() override;
    void updateHtml();
    Detached deriveHtml(QString body, bool isBot);
    void setHtml(const QString& html);

    std::optional<Services> _services;
    MessageContentKind _content = MessageContentKind::none;
    bool _isSettled = false;
    bool _use24HourTime = true;
    QString _html;
    /// The plain text and sender whose HTML `_html` holds or is about to.
    std::optional<std::pair<QString, bool>> _htmlOrigin;
};

}  // namespace ostrel
