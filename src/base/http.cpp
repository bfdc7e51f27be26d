/*
 * Encodes form bodies and queries, and compares or trims URLs, without touching the network.
 */
#include "base/http.h"

#include <QUuid>

namespace ostrel {
namespace {

QByteArray quoted(const QString& text) {
    // Escapes what could end the quoted value or its header line: a"b is sent as "a%22b".
    return '"' + text.toUtf8().replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A") + '"';
}

int effectivePort(const QUrl& url) {
    // An https URL without a port thus equals one with port 443. Any other scheme counts as 80.
    return url.port(url.scheme() == u"https" ? 443 : 80);
}

}  // namespace

void setMultipartBody(HttpRequest& request, const std::vector<FormField>& fields) {
    // The contents are not searched for the boundary; a fresh UUID makes a match practically
    // impossible.
    const QByteArray boundary = "ostrel-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray body;
    for (const FormField& field : fields) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=" + quoted(field.name);
        if (!field.fileName.isEmpty()) body += "; filename=" + quoted(field.fileName);
        // simplified turns line breaks into spaces, so the type cannot add header lines to the
        // part.
        if (!field.contentType.isEmpty()) body += "\r\nContent-Type: " + field.contentType.simplified();
        body += "\r\n\r\n" + field.content + "\r\n";
    }
    request.body = body + "--" + boundary + "--\r\n";
    request.headers["Content-Type"] = "multipart/form-data; boundary=" + boundary;
}

bool isSameOrigin(const QUrl& left, const QUrl& right) {
    return left.scheme() == right.scheme() && left.host() == right.host() &&
           effectivePort(left) == effectivePort(right);
}

QString loggableUrl(const QUrl& url) {
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

QUrl withQuery(QUrl url, const std::vector<std::pair<QString, QString>>& parameters) {
    QByteArrayList pairs;
    for (const auto& [name, value] : parameters) {
        // Encoding name and value apart keeps their own separators from splitting the pair:
        // "a+b&c" becomes "a%2Bb%26c".
        pairs.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    }
    // A null string removes the query together with its "?", while an empty one would leave the
    // "?" behind.
    url.setQuery(pairs.isEmpty() ? QString() : QString::fromLatin1(pairs.join('&')), QUrl::StrictMode);
    return url;
}

}  // namespace ostrel
