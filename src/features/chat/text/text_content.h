#pragma once

#include "features/chat/text/markdown.h"
#include "matrix/timeline/outbox.h"

namespace ostrel {

enum class TextFormat { plain, markdown, code };

/// Code mode wins over the Markdown preference.
constexpr TextFormat textFormatOf(bool asCode, bool markdown) {
    return asCode ? TextFormat::code : markdown ? TextFormat::markdown : TextFormat::plain;
}

/// Where a text is written, and by whom. Everything may be left out.
struct TextContext {
    TextLookups lookups;
    matrix::UserId ownUserId;
    matrix::UserId replyToSenderId;
};

/// The content of an "m.text" message: the body, whom it mentions, and HTML if there is any formatting.
Json buildTextContent(const QString& body, TextFormat format, const TextContext& context = {});

/// Sends `body` with the mentions and emotes of `room`. The local echo shows at once.
Task<matrix::SendResult> sendTextMessage(matrix::Room& room, const QString& body, TextFormat format,
                                         matrix::SendOptions options = {});

}  // namespace ostrel
