/*
 * Exposes the GIF filter's label and the location of the user's stickers to QML. The label is
 * computed from the preferences at each read, so QML shows a new filter only after `changed` is
 * emitted.
 */
#pragma once

#include "base/task.h"
#include "core/prefs/gif_prefs.h"
#include "features/stickers/sticker_strings.h"

namespace ostrel {

class Overlays;

QString gifFilterLabel(GifContentFilter filter, Strings strings);

/// The section "Stickers & GIFs" of the chat preferences.
class StickerSettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString filterLabel READ filterLabel NOTIFY changed FINAL)
    Q_PROPERTY(QString myStickersLocation READ myStickersLocation CONSTANT FINAL)

public:
    StickerSettingsController(GifPrefsController& prefs, Overlays& overlays);

    QString filterLabel() const { return gifFilterLabel(_prefs.prefs().filter, Strings::current()); }
    QString myStickersLocation() const;
    Q_INVOKABLE Detached chooseFilter();

signals:
    void changed();

private:
    // Held by reference: both objects must outlive the controller.
    GifPrefsController& _prefs;
    Overlays& _overlays;
};

}  // namespace ostrel
