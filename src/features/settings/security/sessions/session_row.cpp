/*
 * Turns a `matrix::Device` into the texts and the trust that a session's row shows.
 */
#include "features/settings/security/sessions/session_row.h"

#include "base/clock.h"
#include "core/utils/format.h"
#include "features/settings/security/sessions/sessions_strings.h"
#include "matrix/client.h"

namespace ostrel {

QString sessionName(const matrix::Device& device, Strings strings) {
    // Trimmed first, so a name made only of spaces counts as missing and gets the text for unnamed
    // sessions.
    const QString name = device.displayName.trimmed();
    return name.isEmpty() ? SessionsStrings(strings).unnamed() : name;
}

QString sessionSubtitle(const matrix::Device& device, const QDateTime& now, Strings strings) {
    // Only known parts are added, so a device with neither a time nor an address shows just its
    // id, without a stray separator.
    QStringList parts{device.id};
    // In the window's language: "vor 5 Minuten" belongs in a German window as much as the rest of the row.
    if (device.lastSeen) parts.append(formatRelativeTime(*device.lastSeen, now, strings));
    if (!device.lastSeenIp.isEmpty()) parts.append(device.lastSeenIp);
    return parts.join(u" · ");
}

SessionRow sessionRow(const matrix::Client& client, const matrix::Device& device, Strings strings) {
    // Read once for both relative times, so `subtitle` and `lastActivity` cannot disagree within a
    // row.
    const QDateTime now = client.clock().now();
    const SessionTrust trust = trustOf(client, device.id);
    return {
        .id = device.id,
        .name = sessionName(device, strings),
        .subtitle = sessionSubtitle(device, now, strings),
        .lastActivity = device.lastSeen ? formatRelativeTime(*device.lastSeen, now, strings) : QString(),
        .ipAddress = device.lastSeenIp,
        .trust = trust,
        .trustLabel = labelOf(trust, strings),
        .isCurrent = device.id == client.deviceId(),
    };
}

}  // namespace ostrel
