/*
 * Lets a window that Qt does not own take part in Qt's native event filtering, and has Qt rebuild
 * its font database on request.
 */
#include "platform/windows/host_window.h"

#include <QAbstractEventDispatcher>
#include <qpa/qplatformfontdatabase.h>

namespace ostrel {

std::optional<LRESULT> offerHostMessage(MSG message) {
    // Stays 0 if a filter handles the message without setting a result.
    qintptr result = 0;
    const bool handled =
        QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &message, &result);
    return handled ? std::optional(result) : std::nullopt;
}

void reloadSystemFonts() {
    QPlatformFontDatabase::repopulateFontDatabase();
}

}  // namespace ostrel
