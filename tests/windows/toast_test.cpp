/*
 * Checks Windows toasts from the document that describes them to the click that comes back.
 * `parse` reads the document with a real XML reader, so the tests compare what a reader sees and
 * not how it was escaped. The launch and button arguments found there are fed to `toastResponse`,
 * which must give back the original payload and action id. The last two tests go through the
 * registry and COM, and through the notification backend.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <QSettings>
#include <QXmlStreamReader>

#include "platform/windows/toast_activator.h"
#include "platform/windows/toast_document.h"
#include "platform/windows/toast_interfaces.h"
#include "support/await.h"
#include "support/printers.h"

namespace ostrel::test {
namespace {

struct ParsedToast {
    QStringList elements;
    QStringList texts;
    // A later element of the same name overwrites the earlier one's values, so with two buttons
    // only the second one's would remain.
    QMap<QString, QString> attributes;  ///< By "element.name".
};

ParsedToast parse(const DesktopNotification& notification) {
    ParsedToast toast;
    QXmlStreamReader xml(toastDocument(notification));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QString element = xml.name().toString();
        toast.elements.append(element);
        for (const auto& attribute : xml.attributes()) {
            toast.attributes[element + u'.' + attribute.name().toString()] = attribute.value().toString();
        }
        // This moves the reader to the closing tag, so the attributes are taken first. An element
        // nested in the text is an error, which the check after the loop reports.
        if (element == u"text") toast.texts.append(xml.readElementText());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return toast;
}

TEST(Toast, HostileTextStaysText) {
    // Unescaped, this would close the text element and add an image, and its quote would end the
    // launch attribute.
    const QString markup = R"(</text><image src="http://x/"/><text>&amp; ]]> " launch=")";
    // XML cannot hold U+0000, U+001B or U+FFFF, so each becomes a space, three in all, while the
    // line feed stays. A lone surrogate becomes U+FFFD.
    const std::pair<QString, QString> cases[] = {
        {markup, markup},
        {QString("a") + QChar(0) + QChar(0x1B) + QChar(0xFFFF) + "\nb", "a   \nb"},
        {QString("a") + QChar(0xD800) + "b", QStringLiteral("a\uFFFDb")},
    };
    for (const auto& [text, shown] : cases) {
        const ParsedToast toast = parse({.title = text, .body = text, .payload = markup});
        EXPECT_EQ(toast.elements, QStringList({"toast", "visual", "binding", "text", "text"}));
        EXPECT_EQ(toast.texts, QStringList({shown, shown}));
        EXPECT_EQ(toastResponse(toast.attributes["toast.launch"]).payload, markup);
        // A click on the toast itself, and not on a button, carries no action id.
        EXPECT_EQ(toastResponse(toast.attributes["toast.launch"]).actionId, "");
    }
    // Escaping can turn one quote into the six bytes of `&quot;`, so the limit has to hold for the
    // escaped text and not just for the characters that went in.
    const QString flood(100'000, u'"');
    EXPECT_LT(toastDocument({.title = flood, .body = flood}).toUtf8().size(), 4096);
}

TEST(Toast, CarriesSoundTimeDurationAndButtons) {
    // Whole seconds, because the ISO format read back below has no milliseconds.
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    const auto attributes = parse({.payload = "p:1",
                                   .isSilent = true,
                                   .timestamp = time,
                                   .isLong = true,
                                   .buttons = {{.label = "Stop", .actionId = "rc_stop", .isCritical = true}}})
                                .attributes;
    EXPECT_EQ(attributes["audio.silent"], "true");
    EXPECT_EQ(QDateTime::fromString(attributes["toast.displayTimestamp"], Qt::ISODate), time);
    EXPECT_EQ(attributes["toast.duration"], "long");
    EXPECT_EQ(attributes["action.hint-buttonStyle"], "Critical");
    EXPECT_EQ(toastResponse(attributes["action.arguments"]).actionId, "rc_stop");
    EXPECT_EQ(toastResponse(attributes["action.arguments"]).payload, "p:1");
}

TEST(Toast, AClickFindsTheActivatorThroughTheRegistry) {
    QStringList clicks;
    // Has to outlive the COM calls below, which reach the handler through it.
    const ToastActivator activator([&](const QString& arguments) { clicks.append(arguments); });

    const QSettings classes(R"(HKEY_CURRENT_USER\Software\Classes)", QSettings::NativeFormat);
    // The class id is looked up in the registry, not taken from the activator, so the registration
    // itself is tested.
    const QString classId = classes.value("AppUserModelId/dev.ostrel.ostrel/CustomActivator").toString();
    EXPECT_TRUE(classes.value("CLSID/" + classId + "/LocalServer32/Default").toString().endsWith(u".exe\""));

    toast::ActivationCallback* callback = nullptr;
    ASSERT_EQ(CoCreateInstance(toast::parseGuid(qUtf16Printable(classId)), nullptr, CLSCTX_ALL,
                               toast::parseGuid(toast::ActivationCallback::kId),
                               reinterpret_cast<void**>(&callback)),
              S_OK);
    callback->activate(L"dev.ostrel.ostrel", L":x", nullptr, 0);
    // Gives the reference back while the activator still exists.
    callback->Release();
    EXPECT_EQ(clicks, QStringList({":x"}));
}

TEST(Toast, ASystemWithoutToastsGivesErrors) {
    ProviderScope scope;
    NotificationBackend& backend = scope.get(notificationBackendProvider);
    EXPECT_THROW(backend.initialize(), Error);
    EXPECT_THROW(await(backend.show({.title = "a"})), Error);
}

}  // namespace
}  // namespace ostrel::test
