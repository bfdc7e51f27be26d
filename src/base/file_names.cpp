#include "base/file_names.h"

#include <QRegularExpression>

#include "base/text.h"

namespace ostrel {
namespace {

/// File systems allow 255 bytes; the rest is room for " (2)" and a temporary suffix.
constexpr qsizetype kMaxNameBytes = 200;
constexpr qsizetype kMaxExtensionLength = 20;

bool isForbidden(QChar character) {
    return character.category() == QChar::Other_Control || isDirectionControl(character) ||
           QStringView(u"<>:\"/\\|?*").contains(character);
}

/// Windows opens a device for these, whatever the extension.
bool isDeviceName(const QString& name) {
    static const QRegularExpression kDevice(
        QStringLiteral(R"(\A(CON|PRN|AUX|NUL|CONIN\$|CONOUT\$|(COM|LPT)[0-9¹²³]) *(\.|\z))"),
        QRegularExpression::CaseInsensitiveOption);
    return kDevice.match(name).hasMatch();
}

QString shortened(const QString& name) {
    QString extension = fileExtension(name);
    if (extension.size() > kMaxExtensionLength) extension.clear();
    QString base = truncated(name.chopped(extension.size()), kMaxNameBytes);
    while ((base + extension).toUtf8().size() > kMaxNameBytes) base = truncated(base, base.size() - 1);
    return base + extension;
}

/// Windows drops these silently, which would change the extension after we have judged it.
QString withoutTrailingDots(QString name) {
    while (name.endsWith(u'.') || name.endsWith(u' ')) name.chop(1);
    return name;
}

}  // namespace

QString safeFileName(const QString& name, const QString& fallback) {
    QString safe = name;
    for (QChar& character : safe) {
        if (isForbidden(character)) character = u'_';
    }
    safe = withoutTrailingDots(shortened(withoutTrailingDots(safe)));
    if (safe.isEmpty()) return fallback;
    return isDeviceName(safe) ? u'_' + safe : safe;
}

QString fileExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.sliced(dot) : QString();
}

}  // namespace ostrel
