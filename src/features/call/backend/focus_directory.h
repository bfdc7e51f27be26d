#pragma once

#include <QHash>

#include "base/clock.h"
#include "base/provider.h"
#include "base/task.h"
#include "features/call/rtc/focus.h"
#include "matrix/forward.h"

namespace ostrel::call {

/// The media servers that homeservers announce in their discovery documents, looked up once and shared.
/// A server that could not be reached is asked again next time; one that announces none, after five minutes.
class FocusDirectory : public QObject {
    Q_OBJECT

public:
    static constexpr Duration kLookupTimeout = 10s;
    static constexpr Duration kForgetNoneAfter = 300s;

    explicit FocusDirectory(Clock& clock) : _clock(clock) {}

    /// The account's media server, or none. Never fails.
    Task<std::optional<LivekitFocus>> focusFor(matrix::Client& client);
    /// Whether the homeserver of `serverName` announces `focus`: a call member's claim of a media server is
    /// believed only then.
    Task<bool> announces(matrix::Client& client, QString serverName, LivekitFocus focus);

private:
    struct Found {
        QList<LivekitFocus> foci;
        bool reached = false;
    };

    Task<QList<LivekitFocus>> lookUp(matrix::Client& client, QString key, QList<QUrl> candidates);
    Task<Found> fetch(matrix::Client& client, QList<QUrl> candidates);
    void settle(const QString& key, const Found& found);

    Clock& _clock;
    QHash<QString, Task<Found>> _lookups;
    QHash<QString, Clock::Alarm> _expiries;
};

extern const Provider<FocusDirectory> focusDirectoryProvider;

/// Exchanges an OpenID token of the account for the address and access token of the room's media room at
/// `focus`. Every failure is a `CallSetupException` with `tokenFailed`.
Task<SfuCredentials> fetchSfuCredentials(matrix::Client& client, matrix::RoomId room, LivekitFocus focus);

}  // namespace ostrel::call
