#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>

#include "core/notifications/notification_service.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "matrix/push/push_rules.h"
#include "platform/linux/dbus_notifications.h"
#include "platform/preference_store.h"
#include "support/session_bus.h"
#include "window/signed_in_app.h"

namespace ostrel::test {
namespace {

/// A bus of its own with dunst on it, which draws on the test's display.
class Desktop {
public:
    Desktop() { _bus.startService(kService, "dunst", {"-config", "-"}, kDaemonConfig); }
    ~Desktop() { QDBusConnection::disconnectFromBus(_connection.name()); }

    QString address() const { return qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"); }

    bool comesToShow(uint count) {
        return eventually([&] {
            const QVariant answer = call("org.freedesktop.DBus.Properties", "Get",
                                         {QString(kControl), QString("displayedLength")});
            return answer.value<QDBusVariant>().variant().toUInt() == count;
        });
    }

    void clickFirst() { call(kControl, "NotificationAction", {0U}); }

    /// Closes all that is shown, and returns it with the markup that the daemon drew it from.
    QStringList takeAll() {
        call(kControl, "NotificationCloseAll");
        QStringList messages;
        for (const QVariantMap& entry :
             qdbus_cast<QList<QVariantMap>>(call(kControl, "NotificationListHistory")))
            messages.append(entry["message"].toString());
        return messages;
    }

private:
    static constexpr QLatin1StringView kService{"org.freedesktop.Notifications"};
    static constexpr QLatin1StringView kControl{"org.dunstproject.cmd0"};
    static constexpr char kDaemonConfig[] =
        "[global]\nmarkup = full\nformat = \"%s|%b\"\nstack_duplicates = false\n[urgency_normal]\ntimeout = "
        "0\n";

    QVariant call(const QString& interface, const QString& method, const QVariantList& arguments = {}) {
        auto message =
            QDBusMessage::createMethodCall(kService, "/org/freedesktop/Notifications", interface, method);
        message.setArguments(arguments);
        return _connection.call(message).arguments().value(0);
    }

    SessionBus _bus;
    QDBusConnection _connection = QDBusConnection::connectToBus(address(), "desktop");
};

class DesktopNotifications : public testing::Test {
protected:
    void SetUp() override {
        ann.setDisplayName("Ann");
        app.profile().realNotifications = std::make_shared<DBusNotifications>(desktop.address());
        app.start();
        app.get(notificationServiceProvider).enable(app.client());
    }

    /// Returns once the active account, which is `member`'s, knows it.
    QString roomWith(const RawUser& member, const QString& name) {
        const QString id = ann.createRoom(Json::object({{"name", name}, {"preset", "public_chat"}}));
        member.join(id);
        app.room(id);
        return id;
    }

    Desktop desktop;
    SignedInApp app;
    const RawUser ann = RawUser::create("ann");
};

TEST_F(DesktopNotifications, OnePerRoomOfEitherAccountUntilReadOrClicked) {
    const QString background = roomWith(app.user, "First");
    const RawUser bo = RawUser::create("bo");
    app.get(notificationServiceProvider).enable(app.addAccount(bo));
    const QString foreground = roomWith(bo, "Second");

    ann.sendText(background, "one");
    ann.sendText(background, "two");
    ASSERT_TRUE(desktop.comesToShow(1));
    ann.sendText(foreground, "three");
    const QString last = ann.sendText(foreground, "four");
    ASSERT_TRUE(desktop.comesToShow(2));

    bo.request("POST", "v3/rooms/" + foreground + "/receipt/m.read/" + last, Json::object());
    ASSERT_TRUE(desktop.comesToShow(1));

    desktop.clickFirst();
    EXPECT_TRUE(eventually(
        [&] { return app.get(routerProvider).location() == roomLocation(matrix::RoomId(background)); }));
    EXPECT_EQ(app.client().userId().toString(), app.user.id);
}

TEST_F(DesktopNotifications, MarkupStaysTextAndMutedOrHiddenContentStaysOut) {
    const QString muted = roomWith(app.user, "Muted");
    const QString open = roomWith(app.user, "<i>Open</i>");
    const QString hidden = roomWith(app.user, "Hidden");
    await(app.client().pushRules().setRoomState(matrix::RoomId(muted), matrix::PushRuleState::dontNotify));

    ann.sendText(muted, "never shown");
    ann.sendText(open, "<b>bold</b> &lt; <img src='/etc/passwd'/>");
    ASSERT_TRUE(desktop.comesToShow(1));
    app.get(sharedPreferencesProvider).setBool("ostrel.lock.hideNotificationContent", true);
    ann.sendText(hidden, "secret");
    ASSERT_TRUE(desktop.comesToShow(2));

    EXPECT_THAT(
        desktop.takeAll(),
        testing::UnorderedElementsAre(
            u"Ostrel|New message",
            u"&lt;i&gt;Open&lt;/i&gt;|Ann: &lt;b&gt;bold&lt;/b&gt; &amp;lt; &lt;img src='/etc/passwd'/&gt;"));
}

}  // namespace
}  // namespace ostrel::test
