/*
 * Chooses which kind of content a message view is drawn with, from its bubble kind and from what
 * its event really carries.
 */
#include "features/chat/base/message_content_kind.h"

#include "core/media/gif_links.h"
#include "matrix/media/attachment.h"

namespace ostrel {
namespace {

// A voice message not yet on the server counts even without an attachment; once sent or synced, it
// needs one. Requires `displayEvent`, which `contentKindOf` checks first.
bool hasSoundOrAwaitsUpload(const MessageView& view) {
    const bool isOnServer =
        view.status == matrix::SendStatus::sent || view.status == matrix::SendStatus::synced;
    return !isOnServer || matrix::Attachment::of(view.displayEvent->content);
}

}  // namespace

MessageContentKind contentKindOf(const MessageView& view) {
    using enum MessageContentKind;
    if (!view.displayEvent) return none;
    // A bridged notice outranks the bubble kind, whatever the event holds.
    if (view.bridgedNotice) return placeholder;
    // Without a default case, the compiler can warn when a new `BubbleKind` is not handled here.
    switch (view.kind) {
        case BubbleKind::text:
            return inlineGifOf(view.displayEvent->content, view.rawBody) ? externalGif : text;
        case BubbleKind::emote:
        case BubbleKind::notice:
        case BubbleKind::emojiOnly: return text;
        case BubbleKind::image:
        case BubbleKind::sticker: return image;
        case BubbleKind::video: return view.isGif ? gif : video;
        case BubbleKind::audio:
            return !view.isVoice ? audio : hasSoundOrAwaitsUpload(view) ? voice : placeholder;
        case BubbleKind::file: return file;
        case BubbleKind::location: return location;
        case BubbleKind::poll: return view.poll ? poll : placeholder;
        case BubbleKind::redacted:
        case BubbleKind::undecryptable:
        case BubbleKind::unsupported: return placeholder;
    }
    Q_UNREACHABLE();
}

}  // namespace ostrel
