#pragma once

#include <list>

#include "features/call/remote_control/remote_control_controller.h"
#include "support/fake_clock.h"

namespace ostrel::test {

inline const QString kim = "@kim:example.org:KIM";
inline const QString lou = "@lou:example.org:LOU";
inline const matrix::RoomId callRoomId("!call:example.org");

/// One end of a data channel on which every packet reaches the other end in a later turn of the loop.
class LoopChannel final : public call::RcChannel {
public:
    explicit LoopChannel(QString identity) : identity(std::move(identity)) {}

    void send(const QString& peer, const QByteArray& bytes) override {
        sent.append({peer, bytes});
        if (!other || peer != other->identity || cut) return;
        QMetaObject::invokeMethod(
            other,
            [to = QPointer(other),
             data = call::CallData{identity, QString::fromLatin1(call::kRcTopic), bytes}] {
                if (to) emit to->received(data);
            },
            Qt::QueuedConnection);
    }

    /// The signals sent, decoded.
    QList<call::RcSignal> signalsSent() const {
        QList<call::RcSignal> result;
        for (const auto& [peer, bytes] : sent)
            if (auto signal = call::RcSignal::decode(bytes)) result.append(*signal);
        return result;
    }

    QString identity;
    LoopChannel* other = nullptr;
    bool cut = false;
    QList<std::pair<QString, QByteArray>> sent;
};

/// An account that knows the other side's device and hands the grant straight to it.
class LoopAccount final : public call::RcAccount {
public:
    LoopAccount(QString identity, QString curve) : identity(std::move(identity)), curve(std::move(curve)) {}

    bool encryptionReady() const override { return ready; }
    std::optional<QString> ownIdentity() const override { return identity; }
    std::optional<call::RcDevice> device(const QString& user, const QString& deviceId) const override {
        auto found = devices.find(user + ":" + deviceId);
        if (found == devices.end()) return std::nullopt;
        return found->second;
    }
    Task<> refreshDevices(QString) override {
        ++refreshes;
        if (!refreshHangs) co_return;
        hangs.emplace_back();
        co_await hangs.back().task();
    }
    Task<> sendGrant(QString user, QString deviceId, Json content) override {
        if (grantHangs) {
            sending.emplace_back();
            co_await sending.back().task();
        }
        if (failGrant) throw Error("The server refused the message");
        if (other && other->identity == user + ":" + deviceId)
            emit other->grantReceived(identity.section(':', 0, 1), curve, content);
        co_return;
    }

    QString identity;
    QString curve;
    bool ready = true;
    bool failGrant = false;
    bool refreshHangs = false;
    int refreshes = 0;
    std::list<Completer<>> hangs;
    /// Grants on their way while `grantHangs`; failing one fails its sending.
    bool grantHangs = false;
    std::list<Completer<>> sending;
    std::map<QString, call::RcDevice> devices;
    LoopAccount* other = nullptr;
};

/// Kim controls, Lou shares the screen or window `source`; each has its own controller, channel and account,
/// linked to the other's, and Lou injects through `injectors`.
struct RcLoop {
    RcLoop(platform::InputInjectorFactory injectors, QString source = QStringLiteral("screen:0"))
        : louCtl(clock, louAccount, std::move(injectors), [] { return true; }) {
        kimChannel.other = &louChannel;
        louChannel.other = &kimChannel;
        kimAccount.other = &louAccount;
        louAccount.other = &kimAccount;
        kimAccount.devices[lou] = {.curve25519 = "lou-curve", .verified = true};
        louAccount.devices[kim] = {.curve25519 = "kim-curve", .verified = true};
        kimCtl.onCall({&kimChannel,
                       callRoomId,
                       std::nullopt,
                       {{.identity = kim, .isLocal = true}, {.identity = lou, .screen = true}}});
        louCtl.onCall({&louChannel,
                       callRoomId,
                       call::ScreenSource{source, source.startsWith(u"window:")},
                       {{.identity = lou, .isLocal = true}, {.identity = kim}}});
    }

    /// Kim asks, Lou allows, and both sides run the session.
    bool grant() {
        kimCtl.request(lou);
        clock.advance(0ms);
        if (louCtl.state()->phase != call::RcPhase::pending || !louCtl.allow()) return false;
        clock.advance(0ms);
        return kimCtl.state()->phase == call::RcPhase::controlling &&
               louCtl.state()->phase == call::RcPhase::controlled;
    }

    FakeClock clock;
    LoopChannel kimChannel{kim}, louChannel{lou};
    LoopAccount kimAccount{kim, "kim-curve"}, louAccount{lou, "lou-curve"};
    call::RemoteControlController kimCtl{clock, kimAccount, [](const QString&, bool) { return nullptr; },
                                         [] { return true; }};
    call::RemoteControlController louCtl;
};

}  // namespace ostrel::test
