#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include "base/json.h"
#include "base/provider.h"
#include "base/task.h"
#include "matrix/forward.h"
#include "matrix/ids.h"

namespace ostrel {

/// A picture that a room or a person used before, and when it was first set.
struct PastAvatar {
    QUrl url;
    QDateTime firstSet;
    bool operator==(const PastAvatar&) const = default;
};

/// Whose earlier pictures a room's details show: the room's own, or in a direct chat without a picture of its
/// own, the partner's.
QString avatarHistorySubject(const matrix::Room& room);

/// The pictures of `subject` (a room id, or a user id) that `events` set, each once, newest first.
QList<PastAvatar> pastAvatarsFrom(const QList<Json>& events, const QString& subject);

/// The joined rooms to look for a person's pictures in: the direct chats with them first, then the other
/// rooms that know them, smallest first.
QList<matrix::Room*> roomsWith(const matrix::Client& client, const matrix::UserId& user);

/// The filter of one page of the scan, as the server expects it.
QString avatarHistoryFilter(const QString& subject);

/// The earlier pictures of one room or person, collected room by room from the server and kept for the run.
class AvatarHistory : public QObject {
    Q_OBJECT

public:
    static constexpr int kPagesPerRoom = 20;
    static constexpr int kPageSize = 100;

    AvatarHistory(matrix::Client& client, QString subject);

    bool isDone() const { return _done; }
    /// Whether it was collected through this client, which still exists.
    bool isOf(const matrix::Client& client) const;
    const QList<PastAvatar>& pictures() const { return _pictures; }

signals:
    void changed();

private:
    Task<> scan();
    Task<> scanRoom(matrix::RoomId room);

    QPointer<matrix::Client> _client;
    QString _subject;
    QList<Json> _events;
    QList<PastAvatar> _pictures;
    bool _done = false;
};

/// The histories collected so far, per account and subject.
class AvatarHistories : public QObject {
public:
    /// Shared, so that a viewer keeps the history it shows even when a new client of the account starts over.
    std::shared_ptr<AvatarHistory> of(matrix::Client& client, const QString& subject);

private:
    std::map<std::pair<QString, QString>, std::shared_ptr<AvatarHistory>> _histories;
};

extern const Provider<AvatarHistories> avatarHistoryProvider;

}  // namespace ostrel
