/*
 * Stores at most one receipt per user and thread, and derives from these how far each user has
 * read. `add` keeps the later receipt, and `at` filters what `latest` has chosen, so a user
 * appears at one event at most.
 */
#include "matrix/rooms/receipts.h"

#include <algorithm>

namespace ostrel::matrix {

std::optional<Receipt> Receipts::of(const UserId& user, const QString& threadId) const {
    // An unknown user gives an empty list. `found` points into this local copy, so the receipt is
    // returned by value.
    const QList<Receipt> receipts = _byUser.value(user);
    const auto found = std::ranges::find(receipts, threadId, &Receipt::threadId);
    return found != receipts.end() ? std::optional(*found) : std::nullopt;
}

QList<Receipt> Receipts::latest() const {
    QList<Receipt> latest;
    for (const UserId& user : _byUser.keys()) {
        std::optional<Receipt> receipt = of(user);
        const std::optional<Receipt> main = of(user, kMainThread);
        // On equal times the room-wide receipt stays. A user with receipts in threads alone is
        // left out.
        if (main && (!receipt || main->timestamp > receipt->timestamp)) receipt = main;
        if (receipt) latest.append(*receipt);
    }
    return latest;
}

QList<Receipt> Receipts::at(const EventId& event) const {
    QList<Receipt> receipts = latest();
    receipts.removeIf([&](const Receipt& receipt) { return receipt.eventId != event; });
    // The user id settles equal times, since the hash gives the users in no fixed order.
    std::ranges::sort(receipts, {},
                      [](const Receipt& receipt) { return std::tie(receipt.timestamp, receipt.userId); });
    return receipts;
}

void Receipts::add(const Receipt& receipt) {
    QList<Receipt>& receipts = _byUser[receipt.userId];
    const auto known = std::ranges::find(receipts, receipt.threadId, &Receipt::threadId);
    if (known == receipts.end()) {
        receipts.append(receipt);
    } else if (known->timestamp <= receipt.timestamp) {
        *known = receipt;
    }
}

}  // namespace ostrel::matrix
