#include "platform/windows/toast_activator.h"

#include <atomic>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include "base/error.h"
#include "platform/notification_backend.h"
#include "platform/windows/toast_interfaces.h"

namespace ostrel {
namespace {

/// Written at every start, since the program's folder may have been moved.
void announceInRegistry() {
    const QString classId = QString::fromWCharArray(ToastActivator::kClassId);
    const QString application = "AppUserModelId/" + QString(NotificationBackend::kApplicationId);
    const QString program = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    QSettings classes(R"(HKEY_CURRENT_USER\Software\Classes)", QSettings::NativeFormat);
    classes.setValue(application + "/DisplayName", QString(NotificationBackend::kApplicationName));
    classes.setValue(application + "/CustomActivator", classId);
    classes.setValue("CLSID/" + classId + "/LocalServer32/Default", QString(u'"' + program + u'"'));
    classes.sync();
    if (classes.status() != QSettings::NoError) throw Error("Could not register for notifications");
}

}  // namespace

#pragma clang diagnostic ignored "-Wnon-virtual-dtor"  // see toast_interfaces.h

/// Its own class factory, as there is only ever one. Windows may hold on to it for longer than we do.
class ToastActivator::Server final : public IClassFactory, public toast::ActivationCallback {
public:
    std::function<void(const QString&)> onClick;

    HRESULT WINAPI QueryInterface(REFIID id, void** object) override {
        *object = nullptr;
        if (id == IID_IUnknown || id == IID_IClassFactory) *object = static_cast<IClassFactory*>(this);
        if (id == toast::parseGuid(kId)) *object = static_cast<ActivationCallback*>(this);
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    ULONG WINAPI AddRef() override { return ++_references; }

    ULONG WINAPI Release() override {
        const ULONG left = --_references;
        if (left == 0) delete this;
        return left;
    }

    HRESULT WINAPI CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        return outer ? CLASS_E_NOAGGREGATION : QueryInterface(id, object);
    }

    HRESULT WINAPI LockServer(BOOL) override { return S_OK; }

    HRESULT WINAPI activate(const wchar_t*, const wchar_t* arguments, const void*, ULONG) override {
        if (onClick) runGuarded([&] { onClick(QString::fromWCharArray(arguments)); });
        return S_OK;
    }

private:
    std::atomic<ULONG> _references = 1;
};

ToastActivator::ToastActivator(std::function<void(const QString&)> onClick) {
    announceInRegistry();
    _server = new Server;
    _server->onClick = std::move(onClick);
    const HRESULT result =
        CoRegisterClassObject(toast::parseGuid(kClassId), static_cast<IClassFactory*>(_server),
                              CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &_registration);
    if (SUCCEEDED(result)) return;
    _server->Release();
    throw Error("Could not listen for clicks on notifications: " + qt_error_string(result));
}

ToastActivator::~ToastActivator() {
    CoRevokeClassObject(_registration);
    _server->onClick = nullptr;
    _server->Release();
}

}  // namespace ostrel
