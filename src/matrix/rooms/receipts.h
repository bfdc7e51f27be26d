#pragma once

#include <optional>

#include <QHash>
#include <QList>

#include "matrix/ids.h"

namespace ostrel::matrix {

/// How far one user has read.
struct Receipt {
    UserId userId;
    EventId eventId;
    /// Empty for a receipt that covers the whole room, "main" for the main timeline, else a thread's root id.
    QString threadId;
    qint64 timestamp = 0;

    bool operator==(const Receipt&) const = default;
};

/// The latest read receipts of a room, public and private alike.
class Receipts {
public:
    static constexpr QLatin1StringView kMainThread{"main"};

    std::optional<Receipt> of(const UserId& user, const QString& threadId = {}) const;
    /// For each user, the own one included, the later of their room-wide and main-timeline receipts.
    QList<Receipt> latest() const;
    /// Those of `latest` that point at `event`, earliest first.
    QList<Receipt> at(const EventId& event) const;

    /// Keeps `receipt` unless a later one of the same user and thread is known.
    void add(const Receipt& receipt);

private:
    QHash<UserId, QList<Receipt>> _byUser;
};

}  // namespace ostrel::matrix
