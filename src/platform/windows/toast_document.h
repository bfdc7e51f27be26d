#pragma once

#include "platform/notification_backend.h"

namespace ostrel {

/// The XML that Windows shows as a toast. It is well-formed and within the system's size limit, whatever the
/// texts.
QString toastDocument(const DesktopNotification& notification);

/// Reads the one string that Windows hands back for a click on such a toast, or on one of its buttons.
NotificationResponse toastResponse(const QString& arguments);

}  // namespace ostrel
