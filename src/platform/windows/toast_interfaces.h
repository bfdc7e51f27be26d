#pragma once

#include <windows.h>

#include <inspectable.h>

/// What we call of the system's toast interfaces, for which MinGW has no headers. Each lists its methods in
/// the order of their slots, up to the last one that we use.
namespace ostrel::toast {

// COM objects are destroyed by `Release`, and a virtual destructor would shift the slots.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wnon-virtual-dtor"

struct XmlDocument : IInspectable {
    static constexpr auto kId = L"{F7F3A506-1E87-42D6-BCFB-B8C809FA5494}";
};

struct XmlDocumentIo : IInspectable {
    static constexpr auto kId = L"{6CD0E74E-EE65-4489-9EBF-CA43E87BA637}";
    virtual HRESULT WINAPI loadXml(HSTRING xml) = 0;
};

struct Factory : IInspectable {
    static constexpr auto kId = L"{04124B20-82C6-4229-B109-FD9ED4662B53}";
    virtual HRESULT WINAPI create(XmlDocument* content, IInspectable** toast) = 0;
};

struct Labels : IInspectable {
    static constexpr auto kId = L"{9DFB9FD1-143A-490E-90BF-B9FBA7132DE7}";
    virtual HRESULT WINAPI setTag(HSTRING tag) = 0;
    virtual HRESULT WINAPI tag(HSTRING* tag) = 0;
    virtual HRESULT WINAPI setGroup(HSTRING group) = 0;
};

struct Notifier : IInspectable {
    virtual HRESULT WINAPI show(IInspectable* toast) = 0;
};

struct History : IInspectable {
    virtual HRESULT WINAPI removeOwnGroup(HSTRING group) = 0;
    virtual HRESULT WINAPI removeGroup(HSTRING group, HSTRING application) = 0;
    virtual HRESULT WINAPI remove(HSTRING tag, HSTRING group, HSTRING application) = 0;
};

struct Manager : IInspectable {
    static constexpr auto kId = L"{50AC103F-D235-4598-BBEF-98FE4D1A3AD4}";
    virtual HRESULT WINAPI createOwnNotifier(Notifier** notifier) = 0;
    virtual HRESULT WINAPI createNotifier(HSTRING application, Notifier** notifier) = 0;
};

struct HistorySource : IInspectable {
    static constexpr auto kId = L"{7AB93C52-0E48-4750-BA9D-1A4113981847}";
    virtual HRESULT WINAPI history(History** history) = 0;
};

/// The one that we implement: Windows calls it for a click.
struct ActivationCallback : IUnknown {
    static constexpr auto kId = L"{53E31837-6600-4A81-9395-75CFFE746F94}";
    virtual HRESULT WINAPI activate(const wchar_t* application, const wchar_t* arguments, const void* inputs,
                                    ULONG inputCount) = 0;
};

#pragma clang diagnostic pop

inline GUID parseGuid(const wchar_t* text) {
    GUID guid = {};
    IIDFromString(text, &guid);
    return guid;
}

}  // namespace ostrel::toast
