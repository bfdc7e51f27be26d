/*
 * Runs one call's media through a child process: commands go out as length-framed protobuf
 * messages on its input, answers and events come back on its output. `command` files a completer
 * in `_pending` under a fresh id, and `takeFrames` cuts the output into messages, which
 * `takeMessage` gives either to that completer or to the handler of the event. Pictures do not
 * travel in the messages, only the name of the shared memory they lie in. The first text put in
 * `_failure` stops later commands, and `ended` fails those still waiting with it. `connect` must
 * have succeeded before the microphone, camera, share or data commands do anything.
 */
#include "features/call/media/helper_call_media.h"

#include <algorithm>

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include "base/async.h"
#include "base/error.h"
#include "features/call/media/helper_reception.h"
#include "helper_frames.h"
#include "helper_protocol.pb.h"

namespace ostrel::call {
namespace {

namespace protocol = media::protocol;
using protocol::Event;

QString textOf(const std::string& text) {
    return QString::fromStdString(text);
}

// Keeps the length, so zero bytes inside a payload or a frame survive.
QByteArray bytesOf(const std::string& bytes) {
    return QByteArray::fromStdString(bytes);
}

MediaParticipant participantOf(const protocol::Participant& entry) {
    return {.identity = textOf(entry.identity()),
            .isLocal = entry.is_local(),
            .muted = entry.muted(),
            .speaking = entry.speaking(),
            .audioLevel = entry.audio_level(),
            .camera = entry.camera(),
            .screen = entry.screen(),
            .encrypted = entry.encrypted(),
            .undecryptable = entry.undecryptable()};
}

// None for a state not listed here, on which `takeConnection` stays silent rather than report a
// state that the helper did not name.
std::optional<MediaConnection> connectionOf(protocol::Connection state) {
    switch (state) {
        case protocol::CONNECTION_CONNECTED: return MediaConnection::connected;
        case protocol::CONNECTION_RECONNECTING: return MediaConnection::reconnecting;
        case protocol::CONNECTION_DISCONNECTED: return MediaConnection::disconnected;
        default: return std::nullopt;
    }
}

// Anything but a screen counts as a camera. Frames and ends of a video both come through here, so
// they meet under the same key in `_pictures`.
VideoKind kindOf(const protocol::VideoId& video) {
    return video.kind() == protocol::VIDEO_SCREEN ? VideoKind::screen : VideoKind::camera;
}

/// As the console names it.
/// The console line of a device that did not open or failed, with the error in place of "%1".
QString unavailableLine(protocol::Device device) {
    // The "%1" stays in the result for the caller to fill by `arg`. A device not listed is
    // reported as the microphone.
    switch (device) {
        case protocol::DEVICE_CAMERA: return QStringLiteral("Ostrel: camera unavailable (%1)");
        case protocol::DEVICE_SCREEN: return QStringLiteral("Ostrel: screen share unavailable (%1)");
        case protocol::DEVICE_OUTPUT: return QStringLiteral("Ostrel: output unavailable (%1)");
        default: return QStringLiteral("Ostrel: microphone unavailable (%1)");
    }
}

// A number without a case of its own also reads "internal error". "new" does not reach the
// console, as `takeEncryption` returns before it asks for the name.
QString encryptionStateName(protocol::EncryptionState state) {
    switch (state) {
        case protocol::ENCRYPTION_NEW: return QStringLiteral("new");
        case protocol::ENCRYPTION_OK: return QStringLiteral("ok");
        case protocol::ENCRYPTION_ENCRYPT_FAILED: return QStringLiteral("encryption failed");
        case protocol::ENCRYPTION_DECRYPT_FAILED: return QStringLiteral("decryption failed");
        case protocol::ENCRYPTION_MISSING_KEY: return QStringLiteral("missing key");
        case protocol::ENCRYPTION_KEY_RATCHETED: return QStringLiteral("key ratcheted");
        default: return QStringLiteral("internal error");
    }
}

/// The helpers that are ending, each until it has; held here so that quitting meanwhile leaves them be.
QSet<QProcess*>& endingHelpers() {
    // Holds bare pointers, so the end of the set at exit deletes no QProcess, whose destructor
    // would kill a program still running.
    static QSet<QProcess*> ending;
    return ending;
}

/// Closes the helper's input, which makes it leave the room and end, and kills it should it not have ended
/// after `limit`. Nothing waits: the process is deleted once it has ended. When the application quits first,
/// the helper ends by itself, as its input is gone.
template <typename Pictures>
void letEnd(std::unique_ptr<QProcess> owned, Pictures pictures, std::chrono::milliseconds limit) {
    // From here no smart pointer owns the process; `forget` is what deletes it.
    QProcess* process = owned.release();
    endingHelpers().insert(process);
    // Shared because `forget` is copied into two connections, while a map of unique pointers
    // cannot be copied.
    auto kept = std::make_shared<Pictures>(std::move(pictures));
    const auto forget = [process, kept] {
        // Killed, it could not remove its pictures.
        for (const auto& [video, picture] : *kept) picture->removeName();
        endingHelpers().remove(process);
        // Deferred, since this runs inside a signal of the process itself.
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::finished, process, forget);
    // A program that never started sends no `finished`, so this is its only way to `forget`. Other
    // errors are left alone: after a crash `finished` still comes, and `forget` must not run
    // twice.
    QObject::connect(process, &QProcess::errorOccurred, process, [forget](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) forget();
    });
    // The process is the timer's context, so the kill is dropped when the process has ended and
    // been deleted before the limit.
    QTimer::singleShot(limit, process, [process] { process->kill(); });
    // Takes effect once what was already written has gone out, so a last command still reaches the
    // helper.
    process->closeWriteChannel();
}

}  // namespace

QString HelperCallMedia::besideApplication() {
    return QCoreApplication::applicationDirPath() + "/ostrel-media";
}

// `_clock` is a reference: a clock given in the options must outlive this object. The fallback is
// `_systemClock`, which is declared before `_clock` and therefore already constructed here.
HelperCallMedia::HelperCallMedia(Options options) : _clock(options.clock ? *options.clock : _systemClock) {
    // The helper's error output goes straight to the application's own; its standard output
    // carries frames and nothing else may be mixed into it.
    _process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(_process.get(), &QProcess::readyReadStandardOutput, this, &HelperCallMedia::takeFrames);
    QObject::connect(_process.get(), &QProcess::finished, this, &HelperCallMedia::ended);
    // `ended` must run once per helper. A crash raises both this signal and `finished`, so only a
    // failed start, which has no `finished`, is taken here.
    QObject::connect(_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) ended();
    });
    _process->start(options.program, options.arguments);
}

HelperCallMedia::~HelperCallMedia() {
    // `letEnd` keeps the process alive beyond this object, so its signals must no longer arrive
    // here.
    _process->disconnect(this);
    // With no program left to wait for, the member's own destructor deletes the process.
    if (_process->state() == QProcess::NotRunning) return;
    letEnd(std::move(_process), std::move(_pictures), kEndLimit);
}

// Returns once the helper has answered the join, and throws when it refuses or takes longer than
// `kConnectLimit`. A microphone or camera that fails during the join arrives as an event instead.
Task<> HelperCallMedia::connect(bool encrypted, MediaOptions options, QString token, QUrl url) {
    protocol::Command request;
    auto& connect = *request.mutable_connect();
    connect.set_url(url.toString().toStdString());
    connect.set_token(token.toStdString());
    connect.set_encrypted(encrypted);
    connect.set_mic_on(options.micOn);
    connect.set_camera_on(options.cameraOn);
    connect.set_noise_suppression(options.noiseSuppression);
    connect.set_echo_cancellation(options.echoCancellation);
    co_await command("connect", std::move(request), kConnectLimit);
    // Set only after a successful answer: until then `setMicrophone`, `setCamera`,
    // `setScreenShare` and `sendData` return without sending.
    _connected = true;
}

Task<> HelperCallMedia::disconnect() {
    if (_disconnected) co_return;
    // Set before the first wait, so that a second call returns at once, other commands stop being
    // sent while the leave is under way, and `ended` does not report a lost connection.
    _disconnected = true;
    if (_process->state() == QProcess::NotRunning) co_return;
    protocol::Command request;
    // The message has no fields to fill; calling the mutable accessor is what marks it as the
    // command's content.
    request.mutable_disconnect();
    try {
        co_await command("disconnect", std::move(request), kDisconnectLimit);
    } catch (const Error&) {
        // The helper has ended meanwhile, which leaves the room all the same.
    }
    // Tells the helper to end, now that it has answered the leave or failed to. Closing earlier
    // would cut off the command.
    _process->closeWriteChannel();
}

// Does nothing outside a joined call. Inside one it completes when the helper has answered, and a
// refusal reaches the caller as an `Error`.
Task<> HelperCallMedia::setMicrophone(bool on) {
    if (_disconnected || !_connected) co_return;
    protocol::Command request;
    request.mutable_set_microphone()->set_on(on);
    co_await command("setMicrophone", std::move(request), kPublishLimit);
}

Task<> HelperCallMedia::setCamera(bool on) {
    if (_disconnected || !_connected) co_return;
    protocol::Command request;
    request.mutable_set_camera()->set_on(on);
    co_await command("setCamera", std::move(request), kPublishLimit);
}

// The source is sent along with either value of `on`.
Task<> HelperCallMedia::setScreenShare(bool on, QString sourceId) {
    if (_disconnected || !_connected) co_return;
    protocol::Command request;
    request.mutable_set_screen_share()->set_on(on);
    request.mutable_set_screen_share()->set_source(sourceId.toStdString());
    co_await command("setScreenShare", std::move(request), kPublishLimit);
}

// Needs no joined call, unlike the microphone and camera, so outputs can be listed beforehand. It
// throws once the media has failed.
Task<QList<AudioOutput>> HelperCallMedia::audioOutputs() {
    protocol::Command request;
    request.mutable_list_audio_outputs();
    const protocol::Answer answer = co_await command("audioOutputs", std::move(request));
    QList<AudioOutput> outputs;
    for (const auto& entry : answer.audio_outputs().outputs())
        outputs.append({.id = textOf(entry.id()), .label = textOf(entry.label())});
    co_return outputs;
}

// Nobody waits for the answer, so a refusal shows in the console only. The choice may be made
// before the join.
void HelperCallMedia::selectAudioOutput(const QString& id) {
    if (_disconnected) return;
    protocol::Command request;
    request.mutable_select_audio_output()->set_id(id.toStdString());
    tell("selectAudioOutput", std::move(request));
}

// `windows` picks one kind per request; each entry's own kind, not the argument, decides its
// `window` flag. The thumbnail is passed on as the bytes received.
Task<QList<CaptureSource>> HelperCallMedia::captureSources(bool windows) {
    protocol::Command request;
    request.mutable_list_capture_sources()->set_kind(windows ? protocol::CAPTURE_WINDOWS
                                                             : protocol::CAPTURE_SCREENS);
    const protocol::Answer answer = co_await command("captureSources", std::move(request));
    QList<CaptureSource> sources;
    for (const auto& entry : answer.capture_sources().sources()) {
        sources.append({.id = textOf(entry.id()),
                        .name = textOf(entry.name()),
                        .window = entry.kind() == protocol::CAPTURE_WINDOWS,
                        .thumbnail = bytesOf(entry.thumbnail())});
    }
    co_return sources;
}

// Goes out before the join too. A single voice that cannot be switched is reported apart from the
// answer, through `takeDeafenFailed`.
Task<> HelperCallMedia::setDeafened(bool deafened) {
    if (_disconnected) co_return;
    protocol::Command request;
    request.mutable_set_deafened()->set_deafened(deafened);
    co_await command("setDeafened", std::move(request));
}

// Sends the whole list in one message. An empty list is sent as well, since the mutable accessor
// has already marked the content as present.
void HelperCallMedia::showVideos(const QList<VideoId>& videos) {
    if (_disconnected) return;
    protocol::Command request;
    auto& show = *request.mutable_show_videos();
    for (const VideoId& video : videos) {
        auto& entry = *show.add_videos();
        entry.set_identity(video.identity.toStdString());
        entry.set_kind(video.kind == VideoKind::screen ? protocol::VIDEO_SCREEN : protocol::VIDEO_CAMERA);
    }
    tell("showVideos", std::move(request));
}

void HelperCallMedia::setParticipantKey(const QString& identity, const QByteArray& key, int index) {
    if (_disconnected) return;
    protocol::Command request;
    auto& set = *request.mutable_set_key();
    set.set_identity(identity.toStdString());
    // Clamped before the cast, as a negative number would wrap in an unsigned field: -1 would go
    // out as 4294967295.
    set.set_index(std::uint32_t(std::clamp(index, 0, 255)));
    set.set_key(key.toStdString());
    tell("setKey", std::move(request));
}

// Data given before the join has been answered, or after the leave began, is dropped without a
// word to the caller.
void HelperCallMedia::sendData(const QByteArray& bytes, const QStringList& destinations,
                               const QString& topic) {
    if (_disconnected || !_connected) return;
    protocol::Command request;
    auto& data = *request.mutable_send_data();
    data.set_bytes(bytes.toStdString());
    for (const QString& destination : destinations) data.add_destinations(destination.toStdString());
    data.set_topic(topic.toStdString());
    tell("sendData", std::move(request));
}

Task<Json> HelperCallMedia::reception() {
    protocol::Command request;
    request.mutable_get_reception();
    const protocol::Answer answer = co_await command("reception", std::move(request));
    co_return receptionJson(answer.reception());
}

// The one way to the helper for every command. Throws an `Error` when the media has already
// failed, the message is too long, the answer is late or the helper refuses; otherwise returns the
// answer.
Task<protocol::Answer> HelperCallMedia::command(QString what, protocol::Command request, Duration limit) {
    if (!_failure.isEmpty()) throw Error(_failure);
    // Ids count up from 1 and are not reused, so an answer finds its own command even when several
    // are under way.
    request.set_id(++_lastId);
    const std::string message = request.SerializeAsString();
    // Checked before anything is filed in `_pending`, so a command that is too long leaves no
    // entry behind and the helper stays in use.
    if (message.size() > protocol::kLongestCommand)
        throw Error(
            QStringLiteral("A command of %1 bytes is more than the call's media takes").arg(message.size()));
    // Filed before the write, so that the entry is there whenever the answer comes.
    auto answer = _pending[_lastId].task();
    _process->write(bytesOf(protocol::frame(message)));
    std::optional<protocol::Answer> answered;
    try {
        answered = co_await withTimeout(_clock, limit, std::move(answer));
    } catch (const TimeoutError&) {
        // Fills `_failure` if it is still empty, so the throw below has a text, and an earlier
        // cause is kept.
        endHung(what);
        throw Error(_failure);
    }
    // A refusal concerns this command alone: `_failure` stays as it is and later commands are
    // still sent.
    if (!answered->error().empty()) throw Error(textOf(answered->error()));
    co_return *std::move(answered);
}

void HelperCallMedia::endHung(const QString& command) {
    // The first cause wins, as what follows it is usually only its consequence.
    if (_failure.isEmpty()) _failure = QStringLiteral("The call's media stopped answering (%1)").arg(command);
    // Its end fails what else waits on it, and ends the call, as when it dies.
    if (_process->state() != QProcess::NotRunning) _process->kill();
}

// Takes its parameters by value, because the caller goes on while this still waits.
Detached HelperCallMedia::tell(QString what, protocol::Command request) {
    try {
        // `what` is copied, not moved, as the console line below still needs it. A late answer
        // also ends up there, since `command` turns the timeout into an `Error`.
        co_await command(what, std::move(request));
    } catch (const Error& error) {
        qWarning().noquote()
            << QStringLiteral("Ostrel: call media refused %1 (%2)").arg(what, error.message());
    }
}

// Whole frames only; the rest stays in the process's buffer until it has come.
void HelperCallMedia::takeFrames() {
    // Handlers emit signals, and a receiver may delete this object; the loop therefore looks at
    // `self` before it touches any member again.
    const QPointer self(this);
    // One signal may bring several frames, so this goes on until less than a header is left.
    while (self && !_refused && _process->bytesAvailable() >= qint64(protocol::kFrameHeaderSize)) {
        // Only peeked at: when the body has not come in full, the header must still be there for
        // the next call. With a length of 100 and 60 bytes of body present, nothing is consumed.
        const QByteArray header = _process->peek(protocol::kFrameHeaderSize);
        const std::uint32_t length = protocol::frameLength(header.constData());
        // Tested before waiting for the body, or the buffer would fill up for a message that is
        // refused anyway.
        if (length > protocol::kLongestHelperMessage)
            return refuse(
                QStringLiteral("The call's media sent a message of %1 bytes, more than it may").arg(length));
        if (_process->bytesAvailable() < qint64(protocol::kFrameHeaderSize + length)) return;
        _process->skip(protocol::kFrameHeaderSize);
        const QByteArray bytes = _process->read(length);
        protocol::FromHelper message;
        if (!message.ParseFromArray(bytes.constData(), int(bytes.size())))
            return refuse(QStringLiteral("The call's media sent a message that does not read"));
        takeMessage(message);
    }
}

void HelperCallMedia::takeMessage(const protocol::FromHelper& message) {
    if (message.has_answer()) {
        // Taken out, not just looked up, so that `ended` does not fail a command that has its
        // answer.
        const Completer<protocol::Answer> call = _pending.take(message.answer().id());
        return call.complete(message.answer());
    }
    // Without an event set this is protobuf's default instance, whose case is `EVENT_NOT_SET`. A
    // frame of length 0 comes this way and ends as the warning below.
    const Event& event = message.event();
    if (const EventHandler handler = handlerOf(event.event_case())) return (this->*handler)(event);
    qWarning().noquote()
        << QStringLiteral("Ostrel: the call's media sent an unknown event (%1)").arg(int(event.event_case()));
}

HelperCallMedia::EventHandler HelperCallMedia::handlerOf(int eventCase) {
    // There is no default, so numbers outside the list fall through to the null below, as does
    // `EVENT_NOT_SET`.
    switch (Event::EventCase(eventCase)) {
        case Event::kFailed: return &HelperCallMedia::takeFailed;
        case Event::kConnection: return &HelperCallMedia::takeConnection;
        case Event::kParticipants: return &HelperCallMedia::takeParticipants;
        case Event::kData: return &HelperCallMedia::takeData;
        case Event::kEncryption: return &HelperCallMedia::takeEncryption;
        case Event::kDeviceUnavailable: return &HelperCallMedia::takeDeviceUnavailable;
        case Event::kPublishFailed: return &HelperCallMedia::takePublishFailed;
        case Event::kScreenShareEnded: return &HelperCallMedia::takeScreenShareEnded;
        case Event::kVideoFrame: return &HelperCallMedia::takeVideoFrame;
        case Event::kVideoEnded: return &HelperCallMedia::takeVideoEnded;
        case Event::kDeafenFailed: return &HelperCallMedia::takeDeafenFailed;
        case Event::EVENT_NOT_SET: break;
    }
    return nullptr;
}

void HelperCallMedia::takeFailed(const Event& event) {
    // Only noted here. Later commands throw this text, and `ended` keeps it in place of one made
    // from the exit code.
    _failure = textOf(event.failed().error());
}

void HelperCallMedia::takeConnection(const Event& event) {
    if (const auto connection = connectionOf(event.connection().state())) emit connectionChanged(*connection);
}

void HelperCallMedia::takeParticipants(const Event& event) {
    QList<MediaParticipant> participants;
    // Built anew from each event, so receivers get the full list that the helper sent and not a
    // change to the last one.
    for (const auto& entry : event.participants().participants()) participants.append(participantOf(entry));
    emit participantsChanged(participants);
}

void HelperCallMedia::takeData(const Event& event) {
    const auto& data = event.data();
    emit dataReceived(
        {.identity = textOf(data.identity()), .topic = textOf(data.topic()), .bytes = bytesOf(data.bytes())});
}

// For the console, where a report of a call that was silent shows whose keys were missing or failed.
void HelperCallMedia::takeEncryption(const Event& event) {
    const auto& change = event.encryption();
    // A state of no interest for a report, so it is kept out of the console.
    if (change.state() == protocol::ENCRYPTION_NEW) return;
    qInfo().noquote() << QStringLiteral("Ostrel: the call's encryption for %1: %2")
                             .arg(textOf(change.identity()), encryptionStateName(change.state()));
}

// Outside a command: a device of the join, or one that failed while in use. The call goes on.
void HelperCallMedia::takeDeviceUnavailable(const Event& event) {
    const auto& unavailable = event.device_unavailable();
    qWarning().noquote() << unavailableLine(unavailable.device()).arg(textOf(unavailable.error()));
    // Only the camera has a signal of its own here; the other devices are noted in the console.
    if (unavailable.device() == protocol::DEVICE_CAMERA) emit cameraUnavailable(textOf(unavailable.error()));
}

// The microphone or camera of the join, which the media server did not take; a later toggle tries again.
void HelperCallMedia::takePublishFailed(const Event& event) {
    const auto& failed = event.publish_failed();
    qWarning().noquote() << unavailableLine(failed.device()).arg(textOf(failed.error()));
    if (failed.device() == protocol::DEVICE_CAMERA) emit cameraUnavailable(textOf(failed.error()));
}

// One remote voice that could not be switched off or on; the others were.
void HelperCallMedia::takeDeafenFailed(const Event& event) {
    const auto& failed = event.deafen_failed();
    qWarning().noquote() << QStringLiteral("Ostrel: deafen failed for %1 (%2)")
                                .arg(textOf(failed.identity()), textOf(failed.error()));
}

void HelperCallMedia::takeScreenShareEnded(const Event& event) {
    emit screenShareEnded(textOf(event.screen_share_ended().error()));
}

// The event names the shared memory and gives the picture's size; the pixels are read later, when
// `videoFrame` is called.
void HelperCallMedia::takeVideoFrame(const Event& event) {
    const auto& frame = event.video_frame();
    const QString identity = textOf(frame.video().identity());
    const VideoKind kind = kindOf(frame.video());
    const QString memory = textOf(frame.memory());
    auto& reader = _pictures[{identity, kind}];
    // Frames under the same name reuse the open mapping. A first frame, whose slot is still null,
    // or another name makes a new reader, and the old one is unmapped.
    if (!reader || reader->name() != memory)
        reader = std::make_unique<SharedPictureReader>(memory, int(frame.width()), int(frame.height()));
    // Nothing is announced when the memory could not be opened, as there would be no picture to
    // fetch.
    if (reader->isOpen()) emit videoFrameChanged(identity, kind);
}

void HelperCallMedia::takeVideoEnded(const Event& event) {
    const QString identity = textOf(event.video_ended().video().identity());
    const VideoKind kind = kindOf(event.video_ended().video());
    // `erase` returns how many it removed, 0 or 1, so the end of a video that has no entry is not
    // announced.
    if (_pictures.erase({identity, kind})) emit videoFrameChanged(identity, kind);
}

// Looks up with `find`, so asking for an unknown video adds no entry. The image is null for such a
// video, and also when `read` gets no whole picture.
QImage HelperCallMedia::videoFrame(const QString& identity, VideoKind kind) const {
    const auto picture = _pictures.find({identity, kind});
    return picture == _pictures.end() ? QImage() : picture->second->read();
}

void HelperCallMedia::refuse(const QString& reason) {
    // Stops `takeFrames`: after a bad length or an unreadable message, the bytes that follow are
    // not to be taken for frames.
    _refused = true;
    if (_failure.isEmpty()) _failure = reason;
    qWarning().noquote() << QStringLiteral("Ostrel: %1").arg(reason);
    // `ended` follows once it has gone.
    _process->kill();
}

// The common end of a helper that failed to start, crashed, was killed or finished. The order
// matters: the failure text first, as the waiting commands are failed with it.
void HelperCallMedia::ended() {
    if (_failure.isEmpty()) {
        // The exit code means something only after a normal end, so a crash or failed start gives
        // the error text instead. A helper that returned 3 reads "The call's media ended (exit
        // code 3)".
        _failure =
            _process->exitStatus() == QProcess::CrashExit || _process->error() == QProcess::FailedToStart
                ? QStringLiteral("The call's media ended unexpectedly (%1)").arg(_process->errorString())
                : QStringLiteral("The call's media ended (exit code %1)").arg(_process->exitCode());
    }
    // The table is emptied first, so nothing that runs when a command fails can change it during
    // the loop.
    for (const auto& call : std::exchange(_pending, {})) call.fail(Error(_failure));
    // A helper that was killed has left its pictures behind.
    for (const auto& [video, picture] : _pictures) picture->removeName();
    // From here `videoFrame` returns null images.
    _pictures.clear();
    if (!_disconnected) emit connectionChanged(MediaConnection::disconnected);
}

}  // namespace ostrel::call
