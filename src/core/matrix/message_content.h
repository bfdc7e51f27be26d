#pragma once

#include <optional>

#include <QString>

#include "base/json.h"
#include "core/l10n/catalogue.h"
#include "matrix/forward.h"

// What a message says, read from content that anybody may have written: nothing here fails.

namespace ostrel {

/// A message, an encrypted event or a sticker.
bool isMessageType(const QString& eventType);
bool isPollStartType(const QString& eventType);

bool isMediaContent(JsonView content);
/// The body of a media message if that is more than its file name, else empty.
QString mediaCaptionOf(JsonView content);

/// The plain text of a message, or of an edit's new version; empty when it is deleted or media without a
/// caption.
QString messageTextOf(const matrix::Event& event);

/// What a search looks through: the text, and of a file also its name.
QString searchableTextOf(const matrix::Event& event);

/// The poll within `content`, under its stable or its unstable name; absent when there is none.
JsonView pollStartOf(JsonView content);
/// The text of a poll's question or answer, in any of the forms that clients write.
std::optional<QString> pollTextOf(JsonView value);
std::optional<QString> pollQuestionOf(JsonView content);

/// Whether a call-member event sent at `sentMs` says that its sender is in the call at `nowMs`: a membership
/// that has run out is over, though no event said so.
bool callMembershipJoined(JsonView content, qint64 sentMs, qint64 nowMs);

/// What the WhatsApp bridge posts in place of content that it cannot carry.
enum class BridgedNotice { unsupportedMessage, unsupportedSticker };

std::optional<BridgedNotice> bridgedNoticeFor(JsonView content);
QString bridgedNoticeLabel(BridgedNotice notice, Strings strings);

}  // namespace ostrel
