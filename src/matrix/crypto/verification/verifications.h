#pragma once

#include <list>

#include "matrix/crypto/verification/verification.h"
#include "matrix/event.h"

namespace ostrel::matrix {

struct SyncUpdate;

/// Starts verifications, and routes what the sync brings to the one that it is meant for.
class Verifications : public QObject {
    Q_OBJECT

public:
    Verifications(CryptoSession& session, Clock& clock) : _session(session), _clock(clock) {}

    /// The channel's flow id is filled in here.
    Task<VerificationPtr> start(Verification::Channel channel);
    void receive(const SyncUpdate& update);

signals:
    void requested(const ostrel::matrix::VerificationPtr& verification);

private:
    /// Each returns the verification that the event begins, if it does.
    VerificationPtr receive(const ToDeviceEvent& event);
    VerificationPtr receive(const Event& event);
    VerificationPtr beginIncoming(Verification::Channel channel, const QString& step, const Json& content,
                                  qint64 sentAtMs);

    VerificationPtr add(Verification::Channel channel);
    Verification* find(const RoomId& room, const QString& flowId) const;

    CryptoSession& _session;
    Clock& _clock;
    /// Finished ones stay for a while, since the other side's last word comes after the end.
    std::list<VerificationPtr> _known;
};

}  // namespace ostrel::matrix
