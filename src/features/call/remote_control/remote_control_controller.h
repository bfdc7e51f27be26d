#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QObject>

#include "base/clock.h"
#include "base/json.h"
#include "base/task.h"
#include "features/call/controller/call_media.h"
#include "features/call/controller/call_state.h"
#include "features/call/remote_control/rc_protocol.h"
#include "platform/input_injector.h"

namespace ostrel::call {

/// The call's data channel as remote control uses it: reliable packets of the topic "ostrel.rc" to one peer.
class RcChannel : public QObject {
    Q_OBJECT

public:
    explicit RcChannel(QObject* parent = nullptr) : QObject(parent) {}
    virtual void send(const QString& peer, const QByteArray& bytes) = 0;

signals:
    void received(const ostrel::call::CallData& data);
};

/// A `CallMedia`'s data channel.
class MediaRcChannel final : public RcChannel {
public:
    explicit MediaRcChannel(CallMedia& media, QObject* parent = nullptr);
    void send(const QString& peer, const QByteArray& bytes) override;

private:
    CallMedia& _media;
};

/// A device of the peer as the end-to-end encryption knows it.
struct RcDevice {
    QString curve25519;
    bool verified = false;
};

/// What remote control needs of the account's end-to-end encryption: the peer's device keys, and the grant
/// sent to and received from exactly one device by Olm.
class RcAccount : public QObject {
    Q_OBJECT

public:
    /// Whether encryption runs and its Olm account is ready.
    virtual bool encryptionReady() const = 0;
    /// "@user:server:DEVICE" of this device, none while unknown.
    virtual std::optional<QString> ownIdentity() const = 0;
    virtual std::optional<RcDevice> device(const QString& user, const QString& deviceId) const = 0;
    /// Asks the server for the user's device keys again.
    virtual Task<> refreshDevices(QString user) = 0;
    virtual Task<> sendGrant(QString user, QString deviceId, Json content) = 0;

signals:
    /// A grant that arrived Olm-encrypted, with the Curve25519 key of the device that sent it.
    void grantReceived(const QString& sender, const QString& senderKey, const ostrel::Json& content);
};

/// What the controller follows of the call.
struct RcCall {
    /// None without the call's media connection.
    RcChannel* channel = nullptr;
    std::optional<matrix::RoomId> room;
    /// What this device shares, none while it shares nothing.
    std::optional<ScreenSource> shared;
    QList<MediaParticipant> participants;
};

/// The one owner of the remote-control session of the whole run, in either role: as controller it asks a
/// participant whose screen it sees for control and sends input; as sharer it asks its user for consent,
/// hands out the grant and injects the peer's input. It alone writes the current `RcState`; views read it.
class RemoteControlController : public QObject {
    Q_OBJECT

public:
    /// After a refusal the same peer is declined without a prompt for this long.
    static constexpr Duration kDeclineQuiet = 60s;
    /// A consent whose session is not ready by then ends with `failed`.
    static constexpr Duration kPreparationLimit = 30s;

    /// `enabled` is the call preference to accept remote control.
    RemoteControlController(Clock& clock, RcAccount& account, platform::InputInjectorFactory injectors,
                            std::function<bool()> enabled, QObject* parent = nullptr);
    ~RemoteControlController() override;

    const RcStatePtr& state() const { return _state; }

    /// Whether the pending request's device is known and verified; none while its keys are being fetched.
    std::optional<bool> peerVerified() const { return _peerVerified; }

    /// Follows the call: called with each change of it.
    void onCall(const RcCall& call);

    /// Controller role: asks the participant of that identity for control.
    void request(const QString& peer);
    /// Sharer role: the user consents. A device that is not known as verified is granted only with
    /// `unverifiedConfirmed`, once the user was asked again; returns whether the consent was taken.
    bool allow(bool unverifiedConfirmed = false);
    /// Sharer role: the user declines.
    void deny();
    /// Ends whatever session runs.
    void stop();
    /// Controller role: one input for the sharer.
    void sendInput(const RcInput& input);

signals:
    void stateChanged(const ostrel::call::RcStatePtr& previous, const ostrel::call::RcStatePtr& current);
    void peerVerifiedChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setState(RcStatePtr state);
    void attach(RcChannel* channel, std::optional<matrix::RoomId> room);
    void detach();
    void onData(const CallData& data);
    void onRequest(const QString& sender, const QString& requestId);
    void onFrame(const QString& sender, QByteArrayView bytes);
    Detached onGrant(QString sender, QString senderKey, Json content);
    Detached lookUpPeer(QString peer, QString requestId);
    Detached prepare(QString peer, QString requestId);
    /// As the account knows it, or as the server tells once asked.
    Task<std::optional<RcDevice>> peerDevice(matrix::UserId user, QString deviceId);
    void refuse(RcDenyReason reason);
    void end(RcEndReason reason, bool tellPeer = true);
    void openSession(const RcGrant& grant);
    void closeSession();
    void sendSignal(const QString& peer, RcSignalType type, const QString& requestId,
                    std::optional<RcDenyReason> reason = {});
    void sendFrame(RcFrameType type, Json body = Json::object());
    void sendPacket(const QString& peer, const QByteArray& bytes);
    void inject(const RcInput& input);
    /// Whether key input reaches the shared surface now; when it has just gone elsewhere, lets go of what the
    /// peer holds.
    bool followFocus();
    /// Releases every key and button the peer holds; their releases from the peer are then swallowed.
    void letGo(platform::InputInjector& injector);
    void tick();
    void startTicker();
    bool pendingStill(const QString& peer, const QString& requestId) const;

    Clock& _clock;
    RcAccount& _account;
    platform::InputInjectorFactory _injectors;
    std::function<bool()> _enabled;

    RcStatePtr _state = RcState::initial();
    RcCall _call;
    RcChannel* _channel = nullptr;
    std::optional<matrix::RoomId> _room;
    QMetaObject::Connection _dataConnection;

    Timer _ticker;
    Timer _panicPoll;
    Timer _preparation;
    std::optional<RcKeys> _keys;
    quint64 _sendCounter = 0;
    ReplayGuard _replayGuard;
    Duration _lastInput{};
    std::unique_ptr<platform::InputInjector> _injector;
    std::optional<TokenBucket> _bucket;
    /// Whether the shared surface is one window, to which no key goes that acts beyond it.
    bool _windowShare = false;
    /// Whether the focus was last found away from the shared surface: no key is pressed then.
    bool _focusAway = false;
    /// The keys pressed and not yet released.
    std::vector<platform::PhysicalKey> _heldKeys;
    std::vector<RcButton> _heldButtons;
    /// What the peer pressed and this desktop does not hold, withheld or let go, until the peer releases it.
    std::vector<platform::PhysicalKey> _withheldKeys;
    std::vector<RcButton> _withheldButtons;
    QPointF _lastPointer{0.5, 0.5};
    std::optional<bool> _peerVerified;
    /// Peers refused by the user, until when they are declined without a prompt.
    std::map<QString, Duration> _declined;
};

/// The text the views show for a peer: its display name in the call, else its user id, else the identity.
QString rcPeerName(const CallState& call, const std::optional<QString>& identity);

}  // namespace ostrel::call
