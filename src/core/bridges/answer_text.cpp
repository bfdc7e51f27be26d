/*
 * Turns the body of an HTTP answer into text, strictly by the declared charset.
 */
#include "core/bridges/answer_text.h"

#include <QStringDecoder>

#include "base/json.h"

namespace ostrel {

QString answerText(const HttpResponse& response) {
    QByteArray charset = "UTF-8";
    for (const QByteArray& parameter : response.headers.value("content-type").split(';')) {
        const QByteArray trimmed = parameter.trimmed();
        // The quotes go, so `charset="utf-8"` yields utf-8.
        if (trimmed.toLower().startsWith("charset=")) charset = trimmed.mid(8).replace('"', "");
    }
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
    // Naming QString forces the decoding here; `hasError` below would otherwise be asked too
    // early.
    QString text = decoder.decode(response.body);
    if (decoder.hasError()) throw JsonError(QStringLiteral("The answer is not valid in its charset"));
    return text;
}

}  // namespace ostrel
