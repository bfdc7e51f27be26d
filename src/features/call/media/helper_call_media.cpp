#include "features/call/media/helper_call_media.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

#include "base/async.h"
#include "base/error.h"

namespace ostrel::call {
namespace {

MediaParticipant participantOf(JsonView entry) {
    return {.identity = entry["identity"].toString(),
            .isLocal = entry["isLocal"].toBool(),
            .muted = entry["muted"].toBool(true),
            .speaking = entry["speaking"].toBool(),
            .audioLevel = entry["audioLevel"].toDouble(),
            .camera = entry["camera"].toBool(),
            .screen = entry["screen"].toBool(),
            .encrypted = entry["encrypted"].toBool()};
}

std::optional<MediaConnection> connectionOf(const QString& state) {
    if (state == u"connected") return MediaConnection::connected;
    if (state == u"reconnecting") return MediaConnection::reconnecting;
    if (state == u"disconnected") return MediaConnection::disconnected;
    return std::nullopt;
}

/// The helper's RGBA thumbnail as PNG; empty when there is none or it is malformed.
QByteArray pngOf(JsonView thumbnail) {
    const int width = thumbnail["width"].toInt(), height = thumbnail["height"].toInt();
    const QByteArray pixels = QByteArray::fromBase64(thumbnail["rgba"].toString().toLatin1());
    if (width <= 0 || height <= 0 || pixels.size() != qsizetype(width) * height * 4) return {};
    const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), width, height, width * 4,
                       QImage::Format_RGBA8888);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace

QString HelperCallMedia::besideApplication() {
    return QCoreApplication::applicationDirPath() + "/ostrel-media";
}

HelperCallMedia::HelperCallMedia(Options options) : _clock(options.clock ? *options.clock : _systemClock) {
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&_process, &QProcess::readyReadStandardOutput, this, &HelperCallMedia::takeLines);
    QObject::connect(&_process, &QProcess::finished, this, &HelperCallMedia::ended);
    QObject::connect(&_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) ended();
    });
    _process.start(options.program, options.arguments);
}

HelperCallMedia::~HelperCallMedia() {
    _process.disconnect(this);
    if (_process.state() == QProcess::NotRunning) return;
    // Closing its input ends the helper, which leaves the room on the way.
    _process.closeWriteChannel();
    if (!_process.waitForFinished(2000)) {
        _process.kill();
        _process.waitForFinished();
        // Killed, it could not remove its pictures.
        for (const auto& [video, picture] : _pictures) picture->removeName();
    }
}

Task<> HelperCallMedia::connect(bool encrypted, MediaOptions options, QString token, QUrl url) {
    co_await command("connect",
                     Json::object({{"url", url.toString()},
                                   {"token", token},
                                   {"encrypted", encrypted},
                                   {"micOn", options.micOn},
                                   {"cameraOn", options.cameraOn},
                                   {"noiseSuppression", options.noiseSuppression},
                                   {"echoCancellation", options.echoCancellation}}),
                     kConnectLimit);
    _connected = true;
}

Task<> HelperCallMedia::disconnect() {
    if (_disconnected) co_return;
    _disconnected = true;
    if (_process.state() == QProcess::NotRunning) co_return;
    try {
        co_await command("disconnect", Json::object(), kDisconnectLimit);
    } catch (const Error&) {
        // The helper has ended meanwhile, which leaves the room all the same.
    }
    _process.closeWriteChannel();
}

Task<> HelperCallMedia::setMicrophone(bool on) {
    if (_disconnected || !_connected) co_return;
    co_await command("setMicrophone", Json::object({{"on", on}}));
}

Task<> HelperCallMedia::setCamera(bool on) {
    if (_disconnected || !_connected) co_return;
    co_await command("setCamera", Json::object({{"on", on}}));
}

Task<> HelperCallMedia::setScreenShare(bool on, QString sourceId) {
    if (_disconnected || !_connected) co_return;
    co_await command("setScreenShare", Json::object({{"on", on}, {"source", sourceId}}));
}

Task<QList<AudioOutput>> HelperCallMedia::audioOutputs() {
    const Json answer = co_await command("audioOutputs", Json::object());
    QList<AudioOutput> outputs;
    for (const JsonView entry : answer["outputs"].elements())
        outputs.append({.id = entry["id"].toString(), .label = entry["label"].toString()});
    co_return outputs;
}

void HelperCallMedia::selectAudioOutput(const QString& id) {
    if (_disconnected) return;
    tell("selectAudioOutput", Json::object({{"id", id}}));
}

Task<QList<CaptureSource>> HelperCallMedia::captureSources(bool windows) {
    const Json answer =
        co_await command("captureSources", Json::object({{"kind", windows ? "window" : "screen"}}));
    QList<CaptureSource> sources;
    for (const JsonView entry : answer["sources"].elements()) {
        sources.append({.id = entry["id"].toString(),
                        .name = entry["name"].toString(),
                        .window = entry["kind"].toString() == u"window",
                        .thumbnail = pngOf(entry["thumbnail"])});
    }
    co_return sources;
}

Task<> HelperCallMedia::setDeafened(bool deafened) {
    if (_disconnected) co_return;
    co_await command("setDeafened", Json::object({{"deafened", deafened}}));
}

void HelperCallMedia::showVideos(const QList<VideoId>& videos) {
    if (_disconnected) return;
    Json list = Json::array();
    for (const VideoId& video : videos) {
        list.append(Json::object(
            {{"identity", video.identity}, {"kind", video.kind == VideoKind::screen ? "screen" : "camera"}}));
    }
    tell("showVideos", Json::object({{"videos", std::move(list)}}));
}

void HelperCallMedia::setParticipantKey(const QString& identity, const QByteArray& key, int index) {
    if (_disconnected) return;
    tell("setKey",
         Json::object(
             {{"identity", identity}, {"index", index}, {"key", QString::fromLatin1(key.toBase64())}}));
}

void HelperCallMedia::sendData(const QByteArray& bytes, const QStringList& destinations,
                               const QString& topic) {
    if (_disconnected || !_connected) return;
    tell("sendData", Json::object({{"bytes", QString::fromLatin1(bytes.toBase64())},
                                   {"destinations", destinations},
                                   {"topic", topic}}));
}

Task<Json> HelperCallMedia::reception() {
    co_return co_await command("reception", Json::object());
}

Task<Json> HelperCallMedia::command(QString name, Json arguments, Duration limit) {
    if (!_failure.isEmpty()) throw Error(_failure);
    auto answer = _pending[++_lastId].task();
    _process.write(
        Json::object({{"id", _lastId}, {"command", name}, {"arguments", std::move(arguments)}}).serialize() +
        '\n');
    try {
        co_return co_await withTimeout(_clock, limit, std::move(answer));
    } catch (const TimeoutError&) {
        endHung(name);
    }
    throw Error(_failure);
}

void HelperCallMedia::endHung(const QString& command) {
    if (_failure.isEmpty()) _failure = QStringLiteral("The call's media stopped answering (%1)").arg(command);
    // Its end fails what else waits on it, and ends the call, as when it dies.
    if (_process.state() != QProcess::NotRunning) _process.kill();
}

Detached HelperCallMedia::tell(QString name, Json arguments) {
    try {
        co_await command(name, std::move(arguments));
    } catch (const Error& error) {
        qWarning().noquote()
            << QStringLiteral("Ostrel: call media refused %1 (%2)").arg(name, error.message());
    }
}

void HelperCallMedia::takeLines() {
    while (_process.canReadLine()) {
        const Json line = Json::tryParse(_process.readLine()).value_or(Json());
        if (line["event"].exists()) {
            takeEvent(line);
            continue;
        }
        const Completer<Json> call = _pending.take(line["id"].toInt());
        line["error"].exists() ? call.fail(Error(line["error"].toString()))
                               : call.complete(Json(line["result"]));
    }
}

void HelperCallMedia::takeEvent(const Json& event) {
    const QString kind = event["event"].toString();
    if (kind == u"participants") {
        QList<MediaParticipant> participants;
        for (const JsonView entry : event["participants"].elements())
            participants.append(participantOf(entry));
        emit participantsChanged(participants);
    } else if (kind == u"connection") {
        if (const auto connection = connectionOf(event["state"].toString()))
            emit connectionChanged(*connection);
    } else if (kind == u"data") {
        emit dataReceived({.identity = event["identity"].toString(),
                           .topic = event["topic"].toString(),
                           .bytes = QByteArray::fromBase64(event["bytes"].toString().toLatin1())});
    } else if (kind == u"deviceUnavailable") {
        const QString device = event["device"].toString();
        const QString line = device == u"camera"       ? QStringLiteral("Ostrel: camera unavailable (%1)")
                             : device == u"microphone" ? QStringLiteral("Ostrel: microphone unavailable (%1)")
                                                       : QStringLiteral("Ostrel: output unavailable (%1)");
        qWarning().noquote() << line.arg(event["error"].toString());
    } else if (kind == u"videoFrame" || kind == u"videoEnded") {
        takePicture(event);
    } else if (kind == u"screenShareEnded") {
        emit screenShareEnded(event["error"].toString());
    } else if (kind == u"failed") {
        _failure = event["error"].toString();
    }
}

void HelperCallMedia::takePicture(const Json& event) {
    const QString identity = event["identity"].toString();
    const VideoKind kind = event["kind"].toString() == u"screen" ? VideoKind::screen : VideoKind::camera;
    const std::pair key{identity, kind};
    if (event["event"].toString() == u"videoEnded") {
        if (_pictures.erase(key)) emit videoFrameChanged(identity, kind);
        return;
    }
    const QString memory = event["memory"].toString();
    auto& reader = _pictures[key];
    if (!reader || reader->name() != memory)
        reader = std::make_unique<SharedPictureReader>(memory, int(event["width"].toInt()),
                                                       int(event["height"].toInt()));
    if (reader->isOpen()) emit videoFrameChanged(identity, kind);
}

QImage HelperCallMedia::videoFrame(const QString& identity, VideoKind kind) const {
    const auto picture = _pictures.find({identity, kind});
    return picture == _pictures.end() ? QImage() : picture->second->read();
}

void HelperCallMedia::ended() {
    if (_failure.isEmpty()) {
        _failure =
            _process.exitStatus() == QProcess::CrashExit || _process.error() == QProcess::FailedToStart
                ? QStringLiteral("The call's media ended unexpectedly (%1)").arg(_process.errorString())
                : QStringLiteral("The call's media ended (exit code %1)").arg(_process.exitCode());
    }
    for (const auto& call : std::exchange(_pending, {})) call.fail(Error(_failure));
    // A helper that was killed has left its pictures behind.
    for (const auto& [video, picture] : _pictures) picture->removeName();
    _pictures.clear();
    if (!_disconnected) emit connectionChanged(MediaConnection::disconnected);
}

}  // namespace ostrel::call
