#pragma once

#include <QQmlEngine>

#include "base/provider.h"
#include "core/prefs/prefs_holder.h"

namespace ostrel {

class PreferenceStore;

enum class GifContentFilter { off, low, medium, high };

/// The member's name, as it is stored.
QString nameOf(GifContentFilter filter);

/// The preferences for GIFs from outside services. They are stored under "ostrel.gif.".
struct GifPrefs {
    Q_GADGET
    QML_VALUE_TYPE(gifPrefs)
    Q_PROPERTY(bool enabled MEMBER enabled)

public:
    /// GIF search is on, so the services may be contacted.
    bool enabled = false;
    GifContentFilter filter = GifContentFilter::medium;

    static GifPrefs read(const PreferenceStore& store);

    bool operator==(const GifPrefs&) const = default;
};

/// The current `GifPrefs`, following the store. In QML: `GifPrefsController.prefs.enabled`. Each setter tells
/// how its write ended (`PrefsHolder`).
class GifPrefsController : public PrefsHolder {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ostrel::GifPrefs prefs READ prefs NOTIFY changed FINAL)

public:
    explicit GifPrefsController(PreferenceStore& store);
    static GifPrefsController* create(QQmlEngine* engine, QJSEngine*);

    const GifPrefs& prefs() const { return _prefs; }

    Q_INVOKABLE void setEnabled(bool on);
    void setFilter(GifContentFilter filter);

    /// What KLIPY knows this installation by; made on first use.
    QString customerId();

signals:
    void changed();

private:
    GifPrefs _prefs;
};

extern const Provider<GifPrefsController> gifPrefsProvider;

}  // namespace ostrel
