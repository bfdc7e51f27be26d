#pragma once

#include <QString>

// The HTML of messages that came without any. Each is empty for a blank text.

namespace ostrel {

struct MessageView;

/// The text as it stands, with its web addresses as links.
QString plainTextHtml(const QString& text);

/// The text read as CommonMark.
QString markdownFallbackHtml(const QString& text);

bool isBotSender(const QString& userId);

/// Markdown for a bot, which tends to write it without saying so; else the plain text. The latest are
/// remembered. Any thread may ask.
QString fallbackHtml(const QString& body, bool isBot);
QString fallbackHtmlFor(const MessageView& view);

}  // namespace ostrel
