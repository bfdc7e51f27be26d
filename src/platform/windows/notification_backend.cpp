#include "platform/notification_backend.h"

#include <windows.h>

#include <roapi.h>
#include <shobjidl.h>
#include <winstring.h>
#include <wrl/client.h>

#include <QScopeGuard>

#include "base/worker.h"
#include "platform/windows/toast_activator.h"
#include "platform/windows/toast_document.h"
#include "platform/windows/toast_interfaces.h"

namespace ostrel {
namespace {

using Microsoft::WRL::ComPtr;

const QString kManagerClass = "Windows.UI.Notifications.ToastNotificationManager";
/// A toast is replaced or removed by tag and group. The id is the tag, and all share this group.
const QString kGroup = "ostrel";

void check(HRESULT result) {
    if (FAILED(result)) throw Error("Notifications are not available: " + qt_error_string(result));
}

class RuntimeString {
public:
    explicit RuntimeString(const QString& text) {
        check(WindowsCreateString(qUtf16Printable(text), static_cast<UINT32>(text.size()), &_handle));
    }
    Q_DISABLE_COPY_MOVE(RuntimeString)
    ~RuntimeString() { WindowsDeleteString(_handle); }

    operator HSTRING() const { return _handle; }

private:
    HSTRING _handle = nullptr;
};

template <typename Interface>
ComPtr<Interface> staticsOf(const QString& runtimeClass) {
    ComPtr<Interface> statics;
    check(RoGetActivationFactory(RuntimeString(runtimeClass), toast::parseGuid(Interface::kId),
                                 reinterpret_cast<void**>(statics.GetAddressOf())));
    return statics;
}

template <typename Interface>
ComPtr<Interface> as(const ComPtr<IInspectable>& object) {
    ComPtr<Interface> result;
    check(object->QueryInterface(toast::parseGuid(Interface::kId),
                                 reinterpret_cast<void**>(result.GetAddressOf())));
    return result;
}

void showToast(const DesktopNotification& notification) {
    ComPtr<IInspectable> document;
    check(RoActivateInstance(RuntimeString("Windows.Data.Xml.Dom.XmlDocument"), document.GetAddressOf()));
    check(as<toast::XmlDocumentIo>(document)->loadXml(RuntimeString(toastDocument(notification))));

    ComPtr<IInspectable> shown;
    check(staticsOf<toast::Factory>("Windows.UI.Notifications.ToastNotification")
              ->create(as<toast::XmlDocument>(document).Get(), shown.GetAddressOf()));
    const auto labels = as<toast::Labels>(shown);
    check(labels->setTag(RuntimeString(QString::number(notification.id))));
    check(labels->setGroup(RuntimeString(kGroup)));

    ComPtr<toast::Notifier> notifier;
    check(staticsOf<toast::Manager>(kManagerClass)
              ->createNotifier(RuntimeString(NotificationBackend::kApplicationId), notifier.GetAddressOf()));
    check(notifier->show(shown.Get()));
}

void removeToast(int id) {
    ComPtr<toast::History> history;
    check(staticsOf<toast::HistorySource>(kManagerClass)->history(history.GetAddressOf()));
    const HRESULT result = history->remove(RuntimeString(QString::number(id)), RuntimeString(kGroup),
                                           RuntimeString(NotificationBackend::kApplicationId));
    if (result != HRESULT_FROM_WIN32(ERROR_NOT_FOUND)) check(result);
}

/// A click that starts the program has no launch payload: it arrives like any other, once we listen.
class ToastBackend final : public NotificationBackend {
public:
    void initialize() override {
        staticsOf<toast::Manager>(kManagerClass);
        check(SetCurrentProcessExplicitAppUserModelID(qUtf16Printable(kApplicationId)));
        _activator.emplace([this](const QString& arguments) {
            post(*this, [this, arguments] { emit responded(toastResponse(arguments)); });
        });
    }

    Task<> show(DesktopNotification notification) override {
        return run([notification] { showToast(notification); });
    }

    Task<> cancel(int id) override {
        return run([id] { removeToast(id); });
    }

private:
    /// Each call goes to another process, so none is made on the main thread.
    Task<> run(std::function<void()> call) {
        return _worker.run([call = std::move(call)] {
            check(RoInitialize(RO_INIT_MULTITHREADED));
            const auto leave = qScopeGuard(RoUninitialize);
            call();
        });
    }

    std::optional<ToastActivator> _activator;
    Worker _worker{QStringLiteral("toasts")};
};

}  // namespace

const Provider<NotificationBackend> notificationBackendProvider([](ProviderScope&) {
    return std::make_unique<ToastBackend>();
});

}  // namespace ostrel
