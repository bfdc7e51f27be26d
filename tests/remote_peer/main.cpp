// The sharer of the remote-control rig: a new device of a user of the given homeserver, with its own Olm
// account, the call's media in ostrel-media, and the remote-control controller, injecting through XTest on
// the X server of DISPLAY. The test drives it in JSON lines:
//   out {"identity": …}                                       once the device's keys are published
//   in  {"connect": {"url", "token", "room", "keys": {identity: base64 key}}, "peer": identity}
//   out {"connected": true}                                   once it sees the peer in the media room
//   out {"shares": true}                                      once it sees the peer's screen share
//   in  {"request": identity} | {"allow": true} | {"stop": true}
//   out {"phase": …, "reason": …}                             at every change of the session
//   out {"injected": "move", "x", "y", "ns"}                  for every pointer move, with the monotonic time
#include <chrono>
#include <cstdio>
#include <iostream>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QSslConfiguration>

#include "base/clock.h"
#include "base/http_client.h"
#include "features/call/media/helper_call_media.h"
#include "features/call/remote_control/olm_rc_account.h"
#include "features/call/remote_control/remote_control_controller.h"
#include "features/call/rtc/call_member.h"
#include "platform/input_injector.h"
#include "support/crypto_device.h"

namespace ostrel::test {
namespace {

using namespace call;

// std::endl flushes each line. Standard output is a pipe here and would otherwise be buffered,
// leaving the test waiting for a line already written.
void say(const Json& line) {
    std::cout << line.serialize().toStdString() << std::endl;
}

// On Linux this clock is shared by all processes of the machine, so the test can compare these
// times with readings of its own.
qint64 monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The names are indexed by the enum's value, so they must stay in the order of RcPhase. The test
// matches on them: RemoteRig::grant() waits for "pending".
const char* phaseName(RcPhase phase) {
    static const char* names[] = {"idle", "requesting", "pending", "controlling", "controlled"};
    return names[static_cast<int>(phase)];
}

/// This system's injector, telling the test of every move once it is played.
class ReportingInjector final : public platform::InputInjector {
public:
    // Takes ownership of the real injector, to which every call is passed on.
    explicit ReportingInjector(std::unique_ptr<platform::InputInjector> inner) : _inner(std::move(inner)) {}

    QSizeF surfaceSize() override { return _inner->surfaceSize(); }
    void movePointer(double x, double y) override {
        // The move is played first, so the reported time is that of a finished move, and a move
        // that throws is not reported. The x and y reported are the values received, not pixels.
        _inner->movePointer(x, y);
        say(Json::object({{"injected", "move"}, {"x", x}, {"y", y}, {"ns", monotonicNs()}}));
    }
    void pressButton(platform::PointerButton button, bool down, double x, double y) override {
        _inner->pressButton(button, down, x, y);
    }
    void wheel(double dx, double dy) override { _inner->wheel(dx, dy); }
    void key(std::optional<platform::PhysicalKey> key, bool down,
             const std::optional<QString>& text) override {
        _inner->key(key, down, text);
    }
    bool focusOnSurface() override { return _inner->focusOnSurface(); }
    bool panicPressed() override { return _inner->panicPressed(); }

private:
    std::unique_ptr<platform::InputInjector> _inner;
};

// Three sources drive the peer, all through Qt's event loop: commands on standard input, changes
// of the media room's participants, and changes of the controller's state.
class Peer : public QObject {
public:
    explicit Peer(const QUrl& homeserver)
        : _device(RawUser::create("peer", homeserver)),
          _account(_device.client()),
          _control(
              _clock, _account,
              [](const QString& source, bool window) {
                  return std::make_unique<ReportingInjector>(platform::createInputInjector(source, window));
              },
              [] { return true; }) {
        connect(&_control, &RemoteControlController::stateChanged, this,
                [](const RcStatePtr&, const RcStatePtr& state) {
                    Json line = Json::object({{"phase", phaseName(state->phase)}});
                    // The reason goes out as the enum's number, and only when the state has one.
                    if (state->endReason) line.set("reason", static_cast<int>(*state->endReason));
                    say(line);
                });
        connect(&_media, &CallMedia::participantsChanged, this, &Peer::follow);
        connect(&_input, &QSocketNotifier::activated, this, &Peer::read);
        // Said last, when the signals are connected, so the test may send commands as soon as it
        // has read this line.
        say(Json::object({{"identity", *_account.ownIdentity()}, {"user", _device.user.id}}));
    }

private:
    void read() {
        char line[65536];
        // The end of input means that the test has closed its side, which is the normal way to
        // stop this process. A command has to fit into the buffer, line break included.
        if (!std::fgets(line, sizeof line, stdin)) {
            QCoreApplication::quit();
            return;
        }
        const Json command = Json::parse(QByteArray(line));
        // Each command is known by its key alone.
        if (command["connect"].exists()) connectTo(command);
        if (command["join"].exists()) joinCall(command);
        if (command["move"].exists())
            _control.sendInput(
                {RcPointerMove{command["move"].at(0).toDouble(), command["move"].at(1).toDouble()}});
        if (command["request"].exists()) _control.request(*command["request"].asString());
        if (command["allow"].exists()) _control.allow(true);
        if (command["stop"].exists()) _control.stop();
    }

    // The command is taken by value because this is a coroutine: its frame then keeps the JSON
    // that the view points into, while the caller's copy dies when read() returns.
    Detached connectTo(Json command) {
        const JsonView call = command["connect"];
        // The peer, the room and the keys are set before connecting, since follow() uses the first
        // two as soon as participants are reported.
        _peer = *command["peer"].asString();
        _room = matrix::RoomId(*call["room"].asString());
        for (const auto& [identity, key] : call["keys"].members())
            _media.setParticipantKey(identity, QByteArray::fromBase64(key.toString().toLatin1()), 0);
        co_await _media.connect(true, {.micOn = false}, *call["token"].asString(),
                                QUrl(*call["url"].asString()));
    }

    /// As a member of the room's call, with the credentials of the call's token service.
    Detached joinCall(Json command) {
        const JsonView call = command["join"];
        _peer = *command["peer"].asString();
        // This peer offers no screen of its own, so follow() passes no source to the controller.
        _sharing = false;
        const QString room = *call["room"].asString();
        const QString focus = *call["focus"].asString();
        // The token service's certificate, which the test's process trusts.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificate(QSslCertificate(call["ca"].toString().toLatin1()));
        // This changes the default of the whole process, so it must come before the request to the
        // token service below. The certificate is added to those already accepted.
        QSslConfiguration::setDefaultConfiguration(tls);
        _room = matrix::RoomId(room);
        const RawUser& user = _device.user;
        const QString deviceId = _device.keys().id;
        // A Matrix user has to be in the room before it can set state there.
        user.join(room);
        const matrix::UserId id(user.id);
        user.setState(
            room, QString::fromLatin1(kCallMemberType),
            buildMembershipContent(std::nullopt, deviceId, kMembershipExpiryMs, {focus}, *_room, id, false),
            membershipStateKey(id, deviceId, std::nullopt));
        // The user ID is percent-encoded to fit into one path segment: "@a:b" becomes "%40a%3Ab".
        const QString path =
            "v3/user/" + QString::fromLatin1(QUrl::toPercentEncoding(user.id)) + "/openid/request_token";
        // The homeserver issues this token so that another service can ask it who the user is,
        // without receiving the user's access token.
        const Json openId = user.request("POST", path, Json::object());
        NetworkHttpClient http(_clock);
        const Json body = Json::object({{"room", room}, {"openid_token", openId}, {"device_id", deviceId}});
        const HttpResponse answer = co_await http.send({.method = "POST",
                                                        .url = focus + "/sfu/get",
                                                        .headers = {{"content-type", "application/json"}},
                                                        .body = body.serialize()});
        const Json credentials = Json::parse(answer.body);
        // No participant keys are set on this path, and the first argument is false where
        // connectTo(), which sets them, passes true.
        co_await _media.connect(false, {.micOn = false}, credentials["jwt"].toString(),
                                QUrl(credentials["url"].toString()));
    }

    // Runs at every change of the participants and hands the controller the full picture each
    // time, while the test is told of each fact only once.
    void follow(const QList<MediaParticipant>& participants) {
        QList<MediaParticipant> seen = participants;
        const bool present =
            std::ranges::any_of(seen, [this](const auto& each) { return each.identity == _peer; });
        // The controller is updated before anything is said, so a test that reads "connected" can
        // send a request at once.
        _control.onCall({&_channel, _room,
                         _sharing ? std::optional(ScreenSource{"screen:0", false}) : std::nullopt, seen});
        const bool shares = std::ranges::any_of(
            seen, [this](const auto& each) { return each.identity == _peer && each.screen; });
        // The flag is never cleared, so a share that stops and starts again is not announced
        // twice. If peer and share are first seen together, "shares" is said before "connected".
        if (shares && !_sawShare) {
            _sawShare = true;
            say(Json::object({{"shares", true}}));
        }
        if (present && !_connected) {
            _connected = true;
            say(Json::object({{"connected", true}}));
        }
    }

    // The order of these members matters. The account uses the device's client, the channel the
    // media, and the controller the clock and the account; destruction runs in reverse, so the
    // controller goes while they still exist.
    SystemClock _clock;
    CryptoDevice _device;
    OlmRcAccount _account;
    HelperCallMedia _media{HelperCallMedia::Options{}};
    MediaRcChannel _channel{_media};
    RemoteControlController _control;
    // Descriptor 0 is standard input.
    QSocketNotifier _input{0, QSocketNotifier::Read};
    QString _peer;
    std::optional<matrix::RoomId> _room;
    bool _connected = false;
    bool _sharing = true;
    bool _sawShare = false;
};

}  // namespace
}  // namespace ostrel::test

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: ostrel-remote-peer HOMESERVER\n";
        return 2;
    }
    // The peer is made after the application, whose event loop its notifier needs, and is
    // destroyed before it. exec() returns once read() meets the end of input.
    ostrel::test::Peer peer(QUrl(QString::fromLocal8Bit(argv[1])));
    return application.exec();
}
