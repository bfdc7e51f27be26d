#pragma once

#include <QString>

namespace ostrel::matrix {

struct Event;

/// The text as it was typed: "body" without a leading reply quote; of an edit, the new body.
QString unquotedBody(const Event& event);

/// The text as it reads: the formatted body reduced to plain text when there is one, else `unquotedBody`.
QString plainTextBody(const Event& event);

/// `html` without its "mx-reply" block.
QString stripReplyFallback(const QString& html);

}  // namespace ostrel::matrix
