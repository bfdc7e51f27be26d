/*
 * Runs the controlling side of a remote-control session in the test's process and the sharing side
 * in a child process, both on a private X server and joined through a local homeserver and media
 * server. The constructor brings these up in order and returns once the peer has seen this side in
 * the media room; grant() then takes the session to the controlling phase. Commands go to the peer
 * as JSON lines, and its answers are queued until take() picks out the one a step waits for.
 */
#include "remote_rig/remote_rig.h"

#include <X11/Xlib.h>
#include <sys/prctl.h>

#include <csignal>

#include <QCoreApplication>

#include "base/digest.h"
#include "base/error.h"
#include "support/await.h"

namespace ostrel::test {

using namespace call;

RemoteRig::RemoteRig()
    : _previousDisplay(qgetenv("DISPLAY")), _device(RawUser::create("controller", _rig.homeserver())) {
    // Comes before the peer is started, which gets DISPLAY from this process's environment.
    startDesktop();
    _account = std::make_unique<OlmRcAccount>(_device.client());
    _media = std::make_unique<HelperCallMedia>(HelperCallMedia::Options{});
    _channel = std::make_unique<MediaRcChannel>(*_media);
    _controller = std::make_unique<RemoteControlController>(
        _clock, *_account, [](const QString&, bool) { return nullptr; }, [] { return true; });

    _peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _peer.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    QObject::connect(&_peer, &QProcess::readyReadStandardOutput, [this] { read(); });
    _peer.start(QCoreApplication::applicationDirPath() + "/ostrel-remote-peer",
                {_rig.homeserver().toString()});
    _sharer = take([](JsonView line) { return line["identity"].exists(); })["identity"].toString();
    const QString own = *_account->ownIdentity();

    const QString room = _device.user.createRoom();
    Json keys = Json::object();
    for (const QString& identity : {own, _sharer}) {
        // Each participant has a key of its own, and both sides need both: this side gets them
        // directly, the peer as base64 in "connect".
        const QByteArray key = secureRandomBytes(16);
        keys.set(identity, QString::fromLatin1(key.toBase64()));
        _media->setParticipantKey(identity, key, 0);
    }
    tell(Json::object({{"connect", Json::object({{"url", _rig.mediaServer().url().toString()},
                                                 {"token", _rig.mediaServer().token(_sharer, room)},
                                                 {"room", room},
                                                 {"keys", keys}})},
                       {"peer", own}}));
    const QString token = _rig.mediaServer().token(own, room);
    await(_media->connect(true, {.micOn = false}, token, _rig.mediaServer().url()));
    take([](JsonView line) { return line["connected"].exists(); });
    // The peer shares its screen as far as this side needs to know.
    _controller->onCall({_channel.get(),
                         matrix::RoomId(room),
                         std::nullopt,
                         {{.identity = own, .isLocal = true}, {.identity = _sharer, .screen = true}}});
}

RemoteRig::~RemoteRig() {
    // The controller goes first, while the channel and account it uses still exist. Closing the
    // peer's input then lets it quit by itself, and it is killed only after 5 seconds.
    _controller.reset();
    _peer.closeWriteChannel();
    if (!_peer.waitForFinished(5000)) _peer.kill();
    _peer.waitForFinished();
    if (_display) XCloseDisplay(_display);
    _previousDisplay.isNull() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", _previousDisplay);
    _desktop.terminate();
    _desktop.waitForFinished();
}

void RemoteRig::startDesktop() {
    _desktop.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    _desktop.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
    while (!_desktop.canReadLine()) {
        if (!_desktop.waitForReadyRead(60'000)) throw Error("Xvfb did not start");
    }
    const QByteArray name = ':' + _desktop.readLine().trimmed();
    // The peer inherits it.
    qputenv("DISPLAY", name);
    _display = XOpenDisplay(name.constData());
    if (!_display) throw Error("The rig's X server cannot be reached");
}

void RemoteRig::tell(const Json& command) {
    _peer.write(command.serialize() + '\n');
}

void RemoteRig::read() {
    _pending += _peer.readAllStandardOutput();
    qsizetype end = 0;
    // Output arrives in arbitrary pieces. After "{…}\n{…" one line is handled and the rest stays
    // in _pending until its line break comes.
    while ((end = _pending.indexOf('\n')) >= 0) {
        const QByteArray line = _pending.left(end);
        _pending.remove(0, end + 1);
        if (!line.startsWith('{')) continue;
        const Json parsed = Json::parse(line);
        // The callback sees each line as it arrives, even one that take() never asks for.
        if (onLine) onLine(parsed);
        _lines.append(parsed);
    }
}

// Removes the first line that matches and leaves the others queued, so the peer's lines may be
// awaited in another order than they came. A peer that has exited ends the wait early, with
// nothing found, and so throws without waiting for the timeout.
Json RemoteRig::take(const std::function<bool(JsonView)>& wanted) {
    std::optional<Json> found;
    const bool came = eventually([&] {
        for (qsizetype index = 0; index < _lines.size(); ++index) {
            if (wanted(_lines[index].view())) {
                found = _lines.takeAt(index);
                return true;
            }
        }
        return _peer.state() == QProcess::NotRunning;
    });
    if (!came || !found) throw Error("The remote-control peer did not say what the test waits for");
    return *found;
}

void RemoteRig::grant() {
    _controller->request(_sharer);
    // The peer is told to allow only once it has reported the request as pending.
    take([](JsonView line) { return line["phase"].toString() == "pending"; });
    tell(Json::object({{"allow", true}}));
    if (!eventually([&] { return _controller->state()->phase == RcPhase::controlling; }))
        throw Error("The peer's grant did not arrive");
}

}  // namespace ostrel::test
