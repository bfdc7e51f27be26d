#pragma once

#include <optional>

#include <QDateTime>
#include <QHash>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>

#include "matrix/event.h"

/// The enumerations of a message. QML reads them as `Message.BubbleKind.text`.
namespace ostrel::message {
Q_NAMESPACE
QML_NAMED_ELEMENT(Message)
Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")

enum class BubbleKind {
    text,
    emote,
    notice,
    emojiOnly,
    image,
    sticker,
    video,
    audio,
    file,
    location,
    poll,
    redacted,
    undecryptable,
    unsupported,
};
Q_ENUM_NS(BubbleKind)

/// What a reply quote shows instead of, or beside, the quoted text.
enum class ReplyPlaceholder {
    none,
    unavailable,  ///< The quoted event is not loaded.
    deleted,
    undecryptable,
    sticker,
    onlyInWhatsApp,
    stickerOnlyInWhatsApp,
    image,
    video,
    audio,
    voice,
    file,
};
Q_ENUM_NS(ReplyPlaceholder)

enum class MessageDelivery { failed, sending, sent, synced };
Q_ENUM_NS(MessageDelivery)

}  // namespace ostrel::message

namespace ostrel {

using message::BubbleKind;
using message::MessageDelivery;
using message::ReplyPlaceholder;

enum class BridgedNotice;

/// The message that another one replies to.
struct ReplyPreview {
    Q_GADGET
    QML_VALUE_TYPE(replyPreview)
    Q_PROPERTY(QString senderId READ senderIdText CONSTANT)
    Q_PROPERTY(QString senderName MEMBER senderName CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(ostrel::message::ReplyPlaceholder placeholder MEMBER placeholder CONSTANT)

public:
    matrix::EventId eventId;
    matrix::UserId senderId;  ///< Empty, like the name and the text, when the event is not loaded.
    QString senderName;
    QString text;  ///< One short line.
    ReplyPlaceholder placeholder = ReplyPlaceholder::none;

    bool operator==(const ReplyPreview&) const = default;

private:
    QString senderIdText() const { return senderId.toString(); }
};

struct ReactionSender {
    matrix::UserId userId;
    QString name;
    QDateTime time;

    bool operator==(const ReactionSender&) const = default;
};

/// Everybody who reacted to a message with one key.
struct ReactionSummary {
    Q_GADGET
    QML_VALUE_TYPE(reactionSummary)
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(bool isOwn READ isOwn CONSTANT)

public:
    QString key;
    QList<ReactionSender> senders;  ///< One per user, in the order in which they reacted.
    /// What taking the own reaction back redacts.
    std::optional<matrix::EventId> ownReactionEventId;

    int count() const { return static_cast<int>(senders.size()); }
    bool isOwn() const { return ownReactionEventId.has_value(); }
    bool operator==(const ReactionSummary&) const = default;
};

/// Somebody who has read up to a message.
struct ReceiptView {
    Q_GADGET
    QML_VALUE_TYPE(receiptView)
    Q_PROPERTY(QString userId READ userIdText CONSTANT)
    Q_PROPERTY(QString displayName MEMBER displayName CONSTANT)
    Q_PROPERTY(QUrl avatar MEMBER avatar CONSTANT)

public:
    matrix::UserId userId;
    QString displayName;
    QUrl avatar;

    bool operator==(const ReceiptView&) const = default;

private:
    QString userIdText() const { return userId.toString(); }
};

/// One version of an edited message.
struct MessageEdit {
    QDateTime time;
    QString text;

    bool operator==(const MessageEdit&) const = default;
};

struct ThreadSummary {
    Q_GADGET
    QML_VALUE_TYPE(threadSummary)
    Q_PROPERTY(int replyCount MEMBER replyCount CONSTANT)
    Q_PROPERTY(QString latestSenderName MEMBER latestSenderName CONSTANT)

public:
    matrix::EventId rootEventId;
    int replyCount = 0;
    QString latestSenderName;

    bool operator==(const ThreadSummary&) const = default;
};

struct PollOption {
    QString id;
    QString text;

    bool operator==(const PollOption&) const = default;
};

/// A poll with its votes counted.
struct PollView {
    QString question;
    QList<PollOption> options;  ///< Never empty.
    qint64 maxSelections = 1;
    bool disclosed = true;  ///< Results may be shown before the poll ends.
    bool ended = false;
    matrix::UserId creatorId;
    QHash<QString, int> votesPerAnswer;
    QStringList ownAnswers;
    int voterCount = 0;
    /// Display names; only for a disclosed poll.
    std::optional<QHash<QString, QStringList>> votersPerAnswer;

    bool operator==(const PollView&) const = default;
};

/// Everything that is shown of one message, edits applied. In QML, an absent record reads as an empty
/// one; the `has…` properties tell.
struct MessageView {
    Q_GADGET
    QML_VALUE_TYPE(messageView)
    Q_PROPERTY(QString identity MEMBER identity CONSTANT)
    Q_PROPERTY(QString eventId READ eventIdText CONSTANT)
    Q_PROPERTY(QString senderId READ senderIdText CONSTANT)
    Q_PROPERTY(QString senderName MEMBER senderName CONSTANT)
    Q_PROPERTY(QUrl senderAvatar MEMBER senderAvatar CONSTANT)
    Q_PROPERTY(QDateTime timestamp MEMBER timestamp CONSTANT)
    Q_PROPERTY(bool isOwn MEMBER isOwn CONSTANT)
    Q_PROPERTY(ostrel::message::BubbleKind kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString plainBody MEMBER plainBody CONSTANT)
    Q_PROPERTY(QString formattedBody MEMBER formattedBody CONSTANT)
    Q_PROPERTY(QString rawBody MEMBER rawBody CONSTANT)
    Q_PROPERTY(QString mimetype MEMBER mimetype CONSTANT)
    Q_PROPERTY(bool isGif MEMBER isGif CONSTANT)
    Q_PROPERTY(bool hasBridgedNotice READ hasBridgedNotice CONSTANT)
    Q_PROPERTY(bool edited MEMBER edited CONSTANT)
    Q_PROPERTY(bool hasEditHistory READ hasEditHistory CONSTANT)
    Q_PROPERTY(ostrel::message::MessageDelivery delivery READ delivery CONSTANT)
    Q_PROPERTY(bool hasReplyPreview READ hasReplyPreview CONSTANT)
    Q_PROPERTY(ostrel::ReplyPreview replyPreview READ replyPreviewOrEmpty CONSTANT)
    Q_PROPERTY(QList<ostrel::ReactionSummary> reactions MEMBER reactions CONSTANT)
    Q_PROPERTY(QList<ostrel::ReceiptView> receipts MEMBER receipts CONSTANT)
    Q_PROPERTY(QString fileName MEMBER fileName CONSTANT)
    Q_PROPERTY(bool isVoice MEMBER isVoice CONSTANT)
    Q_PROPERTY(bool showSender MEMBER showSender CONSTANT)
    Q_PROPERTY(bool isGroupStart MEMBER isGroupStart CONSTANT)
    Q_PROPERTY(bool isGroupEnd MEMBER isGroupEnd CONSTANT)
    Q_PROPERTY(bool hasThread READ hasThread CONSTANT)
    Q_PROPERTY(ostrel::ThreadSummary thread READ threadOrEmpty CONSTANT)
    Q_PROPERTY(bool hasPoll READ hasPoll CONSTANT)

public:
    /// The event as the timeline holds it, and the same with its latest edit applied.
    matrix::EventPtr event;
    matrix::EventPtr displayEvent;
    /// Stays the same when the server's copy replaces a local echo; `eventId` does not.
    QString identity;

    matrix::EventId eventId;
    matrix::UserId senderId;
    QString senderName;
    QUrl senderAvatar;
    QDateTime timestamp;  ///< Of the first version.
    bool isOwn = false;
    BubbleKind kind = BubbleKind::text;
    QString plainBody;      ///< The text to show or quote.
    QString formattedBody;  ///< HTML without the reply fallback; empty when the message has none.
    QString rawBody;        ///< The text as it was typed.
    QString mimetype;
    bool isGif = false;
    std::optional<BridgedNotice> bridgedNotice;
    bool edited = false;
    QList<MessageEdit> editHistory;  ///< The first version, then each edit; empty unless edited.
    matrix::SendStatus status = matrix::SendStatus::synced;
    std::optional<ReplyPreview> replyPreview;
    QList<ReactionSummary> reactions;
    QList<ReceiptView> receipts;
    QString fileName;
    std::optional<qint64> size;
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<qint64> durationMs;
    bool isVoice = false;
    bool showSender = true;
    bool isGroupStart = true;
    bool isGroupEnd = true;
    std::optional<ThreadSummary> thread;
    std::optional<PollView> poll;

    const QString& key() const { return identity; }
    MessageDelivery delivery() const;
    bool operator==(const MessageView&) const = default;

private:
    QString eventIdText() const { return eventId.toString(); }
    QString senderIdText() const { return senderId.toString(); }
    bool hasBridgedNotice() const { return bridgedNotice.has_value(); }
    bool hasEditHistory() const { return !editHistory.isEmpty(); }
    bool hasReplyPreview() const { return replyPreview.has_value(); }
    ReplyPreview replyPreviewOrEmpty() const { return replyPreview.value_or(ReplyPreview()); }
    bool hasThread() const { return thread.has_value(); }
    ThreadSummary threadOrEmpty() const { return thread.value_or(ThreadSummary()); }
    bool hasPoll() const { return poll.has_value(); }
};

/// What the place of a message in its list adds to its view.
struct MessagePlacement {
    bool showSender = true;
    bool isGroupStart = true;
    bool isGroupEnd = true;
    bool includeReceipts = false;
};

}  // namespace ostrel
