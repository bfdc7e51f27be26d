/*
 * Turns the message in `view()` into the words, HTML and pictures that QML reads. Most texts are
 * computed from the view at each read, while `_content`, `_html` and `_isSettled` are stored and
 * signal when they change. `refresh` brings the content kind and then the HTML up to date, on a
 * worker if a plain text is long, and `_htmlOrigin` ties such a late result to the text it was
 * made from. `bind` must have filled `_services` before an avatar or the edit history is asked
 * for.
 */
#include "features/chat/bubbles/bubble_controller.h"

#include "base/event_loop.h"
#include "base/worker.h"
#include "core/matrix/active_client.h"
#include "core/matrix/message_content.h"
#include "core/matrix/mxc_image.h"
#include "core/overlays/overlays.h"
#include "core/utils/format.h"
#include "features/chat/actions/detail_rows.h"
#include "features/chat/actions/detail_sheet.h"
#include "features/chat/base/bubble_strings.h"
#include "features/chat/bubbles/fallback_html.h"
#include "features/chat/media/attachment_names.h"
#include "features/chat/media/attachment_strings.h"

namespace ostrel {
namespace {

/// The HTML of a longer plain text is made on a worker: finding the links of a message as long as a server
/// lets through takes tens of milliseconds.
constexpr qsizetype kDerivedAtOnce = 4 * 1024;

}  // namespace

// The quoted text itself is used for `none` and, as a file name, for `file`; every other
// placeholder brings its own words and ignores it.
QString replyText(const ReplyPreview& preview, Strings strings) {
    const BubbleStrings bubble(strings);
    const AttachmentStrings attachment(strings);
    switch (preview.placeholder) {
        case ReplyPlaceholder::none: return preview.text;
        case ReplyPlaceholder::unavailable: return bubble.originalMessage();
        case ReplyPlaceholder::deleted: return bubble.messageDeleted();
        case ReplyPlaceholder::undecryptable: return bubble.unableToDecrypt();
        case ReplyPlaceholder::sticker: return attachment.sticker();
        case ReplyPlaceholder::onlyInWhatsApp:
            return bridgedNoticeLabel(BridgedNotice::unsupportedMessage, strings);
        case ReplyPlaceholder::stickerOnlyInWhatsApp:
            return bridgedNoticeLabel(BridgedNotice::unsupportedSticker, strings);
        case ReplyPlaceholder::image: return bubble.photo();
        case ReplyPlaceholder::video: return attachment.video();
        case ReplyPlaceholder::audio: return attachment.audio();
        case ReplyPlaceholder::voice: return bubble.audioMessage();
        case ReplyPlaceholder::file:
            return preview.text.isEmpty() ? attachment.file()
                                          : attachment.file() + " · " + shownFileName(preview.text);
    }
    // The switch has no default and each case returns, so a new placeholder needs its own case:
    // getting here is undefined behaviour.
    Q_UNREACHABLE();
}

void BubbleController::bind(ProviderScope& scope) {
    _services.emplace(scope.get(clientProvider), scope.get(overlaysProvider));
}

// Drops the flag now and raises it in a posted call, so that what is bound to the message can
// change in between without animation. If two restarts come close together, the second posted call
// finds the flag already up and signals nothing.
void BubbleController::restart() {
    if (assign(_isSettled, false)) emit settledChanged();
    post(*this, [this] {
        if (assign(_isSettled, true)) emit settledChanged();
    });
}

void BubbleController::refresh() {
    if (assign(_content, contentKindOf(view()))) emit contentChanged();
    updateHtml();
}

// Takes the first source that fits: a formatted body that is not blank, then a plain text of up to
// 4096 UTF-16 units converted on the spot, then the worker. A formatted body of spaces alone
// counts as none.
void BubbleController::updateHtml() {
    if (!QStringView(view().formattedBody).trimmed().isEmpty()) return setHtml(view().formattedBody);
    if (view().plainBody.size() <= kDerivedAtOnce) return setHtml(fallbackHtmlFor(view()));
    const std::pair origin(view().plainBody, isBotSender(view().senderId.toString()));
    // A refresh may come for another reason than the text. Without this check it would blank a
    // long message and convert it again.
    if (origin == _htmlOrigin) return;
    setHtml({});
    // Has to follow `setHtml`, which clears the origin; the other way round, `deriveHtml` would
    // find no match and drop its result.
    _htmlOrigin = origin;
    deriveHtml(origin.first, origin.second);
}

// The body is taken by value, since the coroutine goes on after its caller has returned and the
// view may have changed by then.
Detached BubbleController::deriveHtml(QString body, bool isBot) {
    QString html = co_await runInBackground([body, isBot] { return fallbackHtml(body, isBot); });
    // Another text, or HTML set directly, has taken over during the wait, so this result is out of
    // date.
    if (_htmlOrigin != std::pair(body, isBot)) co_return;
    // Does not go through `setHtml`: that would forget the origin, and the next refresh would
    // start the same work again.
    if (assign(_html, std::move(html))) emit htmlChanged();
}

// For HTML that is final at once. Clearing the origin also makes a conversion still under way
// discard its result.
void BubbleController::setHtml(const QString& html) {
    _htmlOrigin.reset();
    if (assign(_html, html)) emit htmlChanged();
}

bool BubbleController::isBare() const {
    return view().kind == BubbleKind::emojiOnly || view().kind == BubbleKind::sticker || view().bridgedNotice;
}

// Only media take a caption, and a sticker has none even when its content kind is in the list.
// Blanks are trimmed for the test alone: " hi " is returned with its spaces, "  " gives an empty
// string.
QString BubbleController::caption() const {
    using enum MessageContentKind;
    const bool takesCaption =
        view().kind != BubbleKind::sticker && QList{image, gif, video, audio, file}.contains(_content);
    return takesCaption && !view().plainBody.trimmed().isEmpty() ? view().plainBody : QString();
}

QString BubbleController::placeholderIcon() const {
    if (view().bridgedNotice) return "smartphone";
    switch (view().kind) {
        case BubbleKind::redacted: return "block";
        case BubbleKind::undecryptable: return "lock_outlined";
        case BubbleKind::poll: return "poll_outlined";
        case BubbleKind::audio: return "mic";
        default: return "help_outline";
    }
}

// A bridged notice goes before the kind, as in `placeholderIcon`, so that icon and words agree.
// Kinds without words of their own show the plain body if there is one.
QString BubbleController::placeholderText() const {
    if (view().bridgedNotice) return bridgedNoticeLabel(*view().bridgedNotice, Strings::current());
    switch (view().kind) {
        case BubbleKind::redacted: return BubbleStrings().messageDeleted();
        case BubbleKind::undecryptable: return BubbleStrings().unableToDecrypt();
        case BubbleKind::audio: return BubbleStrings().voiceMessage();
        default: return view().plainBody.isEmpty() ? BubbleStrings().unsupportedEvent() : view().plainBody;
    }
}

QString BubbleController::replyText() const {
    // The qualified name is needed, because the member of the same name hides the free function.
    return view().replyPreview ? ostrel::replyText(*view().replyPreview, Strings::current()) : QString();
}

QString BubbleController::timeText() const {
    return formatTime(view().timestamp, _use24HourTime);
}

QString BubbleController::fullTimeText() const {
    return formatFullTime(view().timestamp, Strings::current());
}

QString BubbleController::deliveryText() const {
    return deliveryLabel(view().status, Strings::current());
}

// With seven receipts this gives the first four, with two it gives both; `receiptCount` still
// tells the full number.
QVariantList BubbleController::firstReceipts() const {
    constexpr int kMaxAvatars = 4;
    QVariantList receipts;
    for (const ReceiptView& receipt : view().receipts.mid(0, kMaxAvatars))
        receipts.append(QVariant::fromValue(receipt));
    return receipts;
}

QUrl BubbleController::avatarSource(const QUrl& mxc) const {
    return ostrel::avatarSource(_services->active.client(), mxc);
}

Detached BubbleController::showEditHistorySheet() {
    co_await ostrel::showEditHistorySheet(_services->overlays, view().editHistory);
}

}  // namespace ostrel
