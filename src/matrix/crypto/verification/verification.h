#pragma once

#include <memory>

#include <QPointer>

#include "base/async.h"
#include "base/task.h"
#include "matrix/crypto/verification/sas_exchange.h"

namespace ostrel::matrix {

struct CryptoSession;

/// One verification by emoji or numbers, from request to result. Nothing is trusted before both sides have
/// confirmed. A step that fails throws and leaves the phase as it was; one out of turn does nothing.
class Verification : public QObject, public std::enable_shared_from_this<Verification> {
    Q_OBJECT

public:
    /// Where the messages go.
    struct Channel {
        UserId user;
        /// Empty while any device of the user may answer.
        QString deviceId;
        /// Empty for to-device messages.
        RoomId room;
        /// The transaction id, or in a room the id of the request event.
        QString flowId;
    };

    Verification(CryptoSession& session, Channel channel, Clock& clock);

    VerificationPhase phase() const { return _phase; }
    bool isFinished() const {
        return _phase == VerificationPhase::verified || _phase == VerificationPhase::cancelled;
    }
    const Channel& channel() const { return _channel; }
    /// From `compareEmoji` on.
    const ShortAuthenticationString& shortString() const { return _shortString; }
    /// Once `cancelled`; may be empty.
    const QString& cancelCode() const { return _cancelCode; }

    Task<> accept();
    Task<> decline() { return cancel(cancel_code::kUser); }
    Task<> startEmoji();
    Task<> confirmMatch();
    Task<> rejectMatch() { return cancel(cancel_code::kMismatchedSas); }
    /// Goes on without the secret storage.
    Task<> skipUnlocking();
    /// Takes effect here at once, even if the other side cannot be told.
    Task<> cancel(QString code = cancel_code::kUnknown);

signals:
    void phaseChanged();

private:
    friend class Verifications;

    /// Sends the request, or first asks for the secret storage.
    Task<> begin();
    /// Starts out from the other side's request, or from a start that came without one.
    void beginIncoming(const QString& step, const Json& content);
    /// `step` is the event's type without `kVerificationPrefix`.
    Detached receive(QString step, Json content);
    void endWith(const QString& code);

    Task<> sendRequest();
    Task<> handle(QString step, Json content);
    Task<> takeReady(Json content);
    Task<> takeStart(Json content);
    Task<> takeKey(Json content);
    Task<> takeMac(Json content);
    Task<> concludeIfConfirmed();
    Task<> conclude();
    void requestSecretsIfDone();

    Json withFlow(Json content) const;
    Json fromThisDevice(Json content) const;
    Task<> send(QString step, Json content);
    void startExchange(SasExchange::Role role, const Json& start);
    SasExchange& exchange();
    bool wantsLockedKeys() const;
    bool isWithOwnUser() const;
    CryptoSession& session() const;
    void setPhase(VerificationPhase phase);

    QPointer<CryptoSession> _session;
    Channel _channel;
    VerificationPhase _phase = VerificationPhase::waitingForAccept;
    QString _cancelCode;
    ShortAuthenticationString _shortString;
    /// Whether the other side knows of this verification.
    bool _isAnnounced = false;
    bool _isReady = false;
    bool _isConcluding = false;
    bool _areTheyDone = false;
    QStringList _theirMethods;
    std::optional<Json> _bareStart;
    std::optional<SasExchange> _exchange;
    std::optional<SasExchange::Proof> _proof;
    /// Steps and incoming messages take turns, so that each sees the whole effect of the one before.
    AsyncMutex _turns;
    Timer _deadline;
};

using VerificationPtr = std::shared_ptr<Verification>;

}  // namespace ostrel::matrix
