/*
 * Builds matrix.to links from ids, and reads user ids back out of typed or pasted text by cutting
 * a link down to a bare id and then checking its form.
 */
#include "core/matrix/permalinks.h"

#include <QRegularExpression>
#include <QUrl>

#include "base/text.h"

namespace ostrel {
namespace {

// "@ann:example.org" becomes "%40ann%3Aexample.org"; the marks listed stay as they are.
QString uriComponent(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!*'()"));
}

}  // namespace

QString matrixToLink(const QString& id) {
    return "https://matrix.to/#/" + uriComponent(id);
}

QString matrixToPermalink(const matrix::RoomId& room, const matrix::EventId& event) {
    return matrixToLink(room.toString()) + u'/' + uriComponent(event.toString());
}

bool isValidUserId(const QString& text) {
    static const QRegularExpression kUserId(R"(\A@[^\s\p{Z}:]+:[^\s\p{Z}:/]+(?::\d+)?\z)");
    return text.trimmed().contains(kUserId);
}

std::optional<matrix::UserId> parseUserId(const QString& text) {
    static const QString kUriPrefix = "matrix:u/";
    static const QString kLinkMarker = "matrix.to/#/";

    QString id = text.trimmed();
    if (id.startsWith(kUriPrefix, Qt::CaseInsensitive)) {
        id = '@' + id.mid(kUriPrefix.size());
    } else if (const qsizetype marker = id.indexOf(kLinkMarker, 0, Qt::CaseInsensitive); marker >= 0) {
        id = id.mid(marker + kLinkMarker.size());
    }
    // Query and path are cut before decoding, so an encoded "?" or "/" cannot end the id early.
    id = percentDecoded(id.section('?', 0, 0).section('/', 0, 0).trimmed());
    // The check ignores outer blanks, which decoding "%20" can bring back, so they are trimmed
    // once more.
    return isValidUserId(id) ? std::optional(matrix::UserId(id.trimmed())) : std::nullopt;
}

}  // namespace ostrel
