#include "platform/windows/toast_document.h"

#include <QUrl>
#include <QXmlStreamWriter>

namespace ostrel {
namespace {

// More than a toast has room for, and little enough that the document stays below 5 KB when escaped.
constexpr qsizetype kTitleCharacters = 100;
constexpr qsizetype kBodyCharacters = 400;

constexpr char16_t kArgumentSeparator = u':';

/// XML has no way to write most control characters, and Windows refuses a document that holds one.
QString displayable(const QString& text, qsizetype limit) {
    std::u32string characters;
    for (const char32_t c : text.toUcs4().mid(0, limit)) {
        const bool allowed = (c >= U' ' || c == U'\n' || c == U'\t') && !QChar::isNonCharacter(c);
        characters += allowed ? c : U' ';
    }
    return QString::fromStdU32String(characters);
}

QString arguments(const QString& actionId, const QString& payload) {
    return QString::fromLatin1(QUrl::toPercentEncoding(actionId)) + kArgumentSeparator +
           QString::fromLatin1(QUrl::toPercentEncoding(payload));
}

void writeButtons(QXmlStreamWriter& xml, const DesktopNotification& notification) {
    xml.writeStartElement("actions");
    for (const NotificationButton& button : notification.buttons) {
        xml.writeEmptyElement("action");
        xml.writeAttribute("content", displayable(button.label, kTitleCharacters));
        xml.writeAttribute("arguments", arguments(button.actionId, notification.payload));
        xml.writeAttribute("activationType", "foreground");
        xml.writeAttribute("afterActivationBehavior", "default");
        if (button.isCritical) xml.writeAttribute("hint-buttonStyle", "Critical");
    }
    xml.writeEndElement();
}

}  // namespace

QString toastDocument(const DesktopNotification& notification) {
    QString document;
    QXmlStreamWriter xml(&document);
    xml.writeStartElement("toast");
    xml.writeAttribute("launch", arguments({}, notification.payload));
    xml.writeAttribute("useButtonStyle", "true");
    if (notification.isLong) xml.writeAttribute("duration", "long");
    if (const auto& time = notification.timestamp) {
        const QDateTime local = time->toLocalTime();
        xml.writeAttribute("displayTimestamp",
                           local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate));
    }

    xml.writeStartElement("visual");
    xml.writeStartElement("binding");
    xml.writeAttribute("template", "ToastGeneric");
    xml.writeTextElement("text", displayable(notification.title, kTitleCharacters));
    xml.writeTextElement("text", displayable(notification.body, kBodyCharacters));
    xml.writeEndElement();
    xml.writeEndElement();

    if (notification.isSilent) {
        xml.writeEmptyElement("audio");
        xml.writeAttribute("src", "ms-winsoundevent:Notification.Default");
        xml.writeAttribute("silent", "true");
        xml.writeAttribute("loop", "false");
    }
    if (!notification.buttons.isEmpty()) writeButtons(xml, notification);
    xml.writeEndElement();
    return document;
}

NotificationResponse toastResponse(const QString& arguments) {
    const auto part = [&](int index) {
        return QUrl::fromPercentEncoding(arguments.section(kArgumentSeparator, index, index).toUtf8());
    };
    return {.actionId = part(0), .payload = part(1)};
}

}  // namespace ostrel
