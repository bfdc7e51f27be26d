#pragma once

#include <optional>

#include <QStringList>
#include <QUrl>

#include "features/chat/bubbles/html/html_parser.h"

namespace ostrel {

/// A web address that is written out in a text.
struct WebLink {
    qsizetype start = 0;
    qsizetype end = 0;
    QString href;   ///< With "https://" added to an address that starts with "www.".
    QString label;  ///< As written, without the punctuation after it.

    bool operator==(const WebLink&) const = default;
};

std::vector<WebLink> webLinks(QStringView text);

/// Turns written-out addresses into anchors, except in code and in anchors.
HtmlNodes linkifyPlainUrls(HtmlNodes nodes);

/// The distinct web addresses of a message, in order. Those in code, and matrix.to anchors, do not count.
QStringList messageWebLinks(const QString& body, const std::optional<QString>& formattedBody);
std::optional<QString> firstMessageWebLink(const QString& body, const std::optional<QString>& formattedBody);

/// The user, room, alias or group that a matrix.to link points at.
std::optional<QString> matrixToTarget(QStringView link);
std::optional<QString> matrixToEventId(QStringView link);

/// `href` if it may be handed to the system. The sender chooses a link's label, so a scheme that reaches
/// local files or starts a program with arguments is never opened.
std::optional<QUrl> openableUrl(const QString& href);

}  // namespace ostrel
