#pragma once

#include <functional>
#include <optional>

#include <QList>

#include "features/chat/text/emote_packs.h"
#include "matrix/ids.h"

namespace ostrel {

/// What a text may refer to in its room. Both are optional, and asked only when the text needs them.
struct TextLookups {
    /// The member whom "@Kim" or "@[Kim Lee]" names.
    std::function<std::optional<matrix::UserId>(const QString&)> getMention;
    std::function<QList<EmotePack>()> getEmotePacks;
};

/// The HTML of a Markdown text, with mentions as pills and ":shortcodes:" as custom emotes. Whatever looks
/// like HTML in `text` is shown as typed.
QString markdownToMatrixHtml(const QString& text, const TextLookups& lookups = {});

/// `text` with "&", "<" and ">" as entities.
QString escapeHtmlText(const QString& text);

/// What `markdownToMatrixHtml` makes of a text without any formatting.
QString plainTextToHtml(const QString& text);

}  // namespace ostrel
