#pragma once

#include "features/chat/base/message_view.h"

namespace ostrel::content {
Q_NAMESPACE
QML_NAMED_ELEMENT(Content)
Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")

/// Which view shows the body of a message.
enum class Kind {
    none,  ///< There is no message yet.
    text,
    externalGif,
    image,
    gif,
    video,
    audio,
    voice,
    file,
    location,
    poll,
    placeholder,
};
Q_ENUM_NS(Kind)

}  // namespace ostrel::content

namespace ostrel {

using MessageContentKind = content::Kind;

MessageContentKind contentKindOf(const MessageView& view);

}  // namespace ostrel
