/*
 * Drives a second Matrix client in a child process by exchanging lines of JSON. `call` writes a
 * numbered command and waits; `takeAnswers` finds the waiting call by that number and completes or
 * fails it. The other methods are thin wrappers around `call`, apart from the two that send
 * signals to the process.
 */
#include "support/peer.h"

#include <csignal>

#include "support/await.h"
#include "support/homeserver.h"
#include "support/script_process.h"

namespace ostrel::test {

Peer::Peer(const RawUser& user) {
    // Connected before the start, so that neither early output nor an early end is missed.
    connect(&_process, &QProcess::readyRead, this, &Peer::takeAnswers);
    connect(&_process, &QProcess::finished, this, [this] {
        // The exchange empties the map first, so a call made in response to a failure does not
        // change the map being walked.
        for (const auto& call : std::exchange(_pending, {})) call.fail(Error("The peer has ended"));
    });
    startScript(_process, "peer", {"run"});
    _identity = call("login", Json::object({{"homeserver", user.homeserver.toString()},
                                            {"user", user.id},
                                            {"password", user.password}}));
}

Peer::~Peer() {
    // Otherwise the kill below would report the end of the process to an object that is being
    // destroyed.
    _process.disconnect(this);
    _process.kill();
    _process.waitForFinished();
}

Json Peer::call(const QString& command, const Json& arguments) {
    // The entry is made before the command is written, so an answer finds it in place.
    auto answer = _pending[++_lastId].task();
    _process.write(
        Json::object({{"id", _lastId}, {"command", command}, {"arguments", arguments}}).serialize() + '\n');
    return await(std::move(answer));
}

void Peer::takeAnswers() {
    // One signal may bring several answers, or part of one; an incomplete line stays in the buffer
    // until the next signal.
    while (_process.canReadLine()) {
        const Json answer = Json::tryParse(_process.readLine()).value_or(Json());
        const Completer<Json> call = _pending.take(answer["id"].toInt());
        answer["error"].exists() ? call.fail(Error(answer["error"].toString()))
                                 : call.complete(answer["result"]);
    }
}

void Peer::suspend() {
    ::kill(pid_t(_process.processId()), SIGSTOP);
}

void Peer::resume() {
    ::kill(pid_t(_process.processId()), SIGCONT);
}

void Peer::knowDevice(const RawUser& owner, const QString& device) {
    // The server must hold the keys before the peer is told to look for the device.
    owner.announceKeysOf(device);
    call("knowDevice", Json::object({{"user", owner.id}, {"device", device}}));
}

void Peer::join(const QString& room) {
    call("join", Json::object({{"room", room}}));
}

QString Peer::send(const QString& room, const QString& type, const Json& content) {
    return call("send", Json::object({{"room", room}, {"type", type}, {"content", content}}))
        .view()
        .toString();
}

QString Peer::sendText(const QString& room, const QString& body) {
    return send(room, "m.room.message", Json::object({{"msgtype", "m.text"}, {"body", body}}));
}

Json Peer::read(const QString& room, const QString& eventId) {
    return call("read", Json::object({{"room", room}, {"event", eventId}}));
}

bool Peer::canRead(const Json& event) {
    // A failed decryption comes back as a result with a "failure" field. An "error" in the answer
    // is different and makes `call` throw.
    return call("decrypt", Json::object({{"event", event}}))["failure"].isNull();
}

}  // namespace ostrel::test
