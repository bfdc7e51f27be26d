/*
 * Runs at most one remote-control session at a time over the call's data channel, as the one who
 * asks or the one who shares. Plain signals (request, opening, deny, cancel) negotiate it, the
 * grant travels separately through the account's encryption, and from then on sealed frames carry
 * input, surface changes, release and revoke. Each step replaces the state record through
 * `setState`, and the handlers check phase, peer and request id against it, again after each wait
 * in a coroutine. `openSession` sets up keys and counters before the state shows a session; `end`
 * tells the peer before `closeSession` drops them.
 */
#include "features/call/remote_control/remote_control_controller.h"

#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QRandomGenerator>

#include "base/error.h"
#include "features/call/remote_control/key_maps.h"
#include "features/call/rtc/call_member.h"

namespace ostrel::call {

namespace {

// Timeouts and changes of the shared surface are noticed only on a tick, so up to about a second
// late.
constexpr Duration kTick = 1s;
// The same poll follows the focus, so keys the peer holds are let go about this soon after the
// focus leaves the shared surface.
constexpr Duration kPanicPoll = 100ms;

/// `line` holds "%1" where the error goes.
void warn(const char* line, const std::exception& error) {
    const QByteArray text = QString::fromUtf8(line).arg(QString::fromUtf8(error.what())).toUtf8();
    std::fprintf(stderr, "%s\n", text.constData());
}

// The bytes come from the operating system's generator, as session ids and secrets must not be
// predictable. Each byte takes a draw of its own, so the count need not be a multiple of four.
QByteArray randomBytes(qsizetype count) {
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

platform::PointerButton platformButton(RcButton button) {
    switch (button) {
        case RcButton::left: return platform::PointerButton::left;
        case RcButton::right: return platform::PointerButton::right;
        case RcButton::middle: return platform::PointerButton::middle;
    }
    // Reached only by a value the switch does not name.
    return platform::PointerButton::left;
}

/// A key's text as it may be typed: none when it holds a control character, which would act as a key of its
/// own (a line break, an escape) that the key's code does not show.
std::optional<QString> typable(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    // "a" passes, while "\r" (U+000D) or a longer text containing it gives none. Only the text is
    // dropped: `inject` still sends the key itself.
    const bool control =
        std::ranges::any_of(*text, [](QChar unit) { return unit.category() == QChar::Other_Control; });
    return control ? std::nullopt : text;
}

/// Each release goes out whatever became of the others.
void release(const std::function<void()>& up) {
    // An exception let through here would skip the remaining releases in `letGo`, and would end
    // the program when the destructor is what closes the session.
    try {
        up();
    } catch (const std::exception& error) {
        warn("Ostrel: release failed (%1)", error);
    }
}

// The loop has no early exit, so the time taken does not tell where two values first differ; only
// a difference in length returns at once. Differing bits pile up in `difference`: 0x0F against
// 0x0D leaves 0x02, which no later byte can clear.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace

MediaRcChannel::MediaRcChannel(CallMedia& media, QObject* parent) : RcChannel(parent), _media(media) {
    // Packets of every topic are passed on; `onData` picks out those of remote control.
    connect(&media, &CallMedia::dataReceived, this, &RcChannel::received);
}

void MediaRcChannel::send(const QString& peer, const QByteArray& bytes) {
    _media.sendData(bytes, {peer}, QString::fromLatin1(kRcTopic));
}

// The clock and the account are kept by reference and must outlive the controller. No channel is
// attached until `onCall` brings one together with a room.
RemoteControlController::RemoteControlController(Clock& clock, RcAccount& account,
                                                 platform::InputInjectorFactory injectors,
                                                 std::function<bool()> enabled, QObject* parent)
    : QObject(parent),
      _clock(clock),
      _account(account),
      _injectors(std::move(injectors)),
      _enabled(std::move(enabled)),
      _ticker(clock),
      _panicPoll(clock),
      _preparation(clock) {
    // `onGrant` takes its arguments by value: it is a coroutine that may wait for the server, and
    // by then the references given by the signal are gone.
    connect(&account, &RcAccount::grantReceived, this,
            [this](const QString& sender, const QString& senderKey, const Json& content) {
                onGrant(sender, senderKey, content);
            });
    // Installed on the application, the filter sees a key press before the object it is meant for,
    // whichever of the application's windows has the focus.
    if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

RemoteControlController::~RemoteControlController() {
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
    // Lets go of what the peer holds, but neither tells the peer nor emits `stateChanged`, unlike
    // `end`.
    closeSession();
}

void RemoteControlController::setState(RcStatePtr state) {
    // Records are compared by pointer, so a transition that hands back the record it was given
    // emits nothing.
    if (state == _state) return;
    // The new record is in place before the signal, so a slot that calls `state()` reads what it
    // was told.
    RcStatePtr previous = std::exchange(_state, std::move(state));
    emit stateChanged(previous, _state);
}

// ---- Following the call --------------------------------------------------------------------------------

void RemoteControlController::onCall(const RcCall& call) {
    if (call.channel != _channel) {
        // What the peer is told goes out over the old connection, and only while a new one exists.
        end(RcEndReason::shareEnded, call.channel != nullptr);
        // Must follow `end`: once the channel is cleared, `sendPacket` drops everything.
        detach();
        // A channel without a room is not attached. `_channel` then stays null, so a later call
        // that brings the room still counts as a change and attaches it.
        if (call.channel && call.room) attach(call.channel, call.room);
    }
    _call = call;
    if (!_channel) return;

    const QString peer = _state->peer.value_or(QString());
    const auto participant = std::ranges::find(call.participants, peer, &MediaParticipant::identity);
    const bool present = participant != call.participants.end();
    switch (_state->phase) {
        case RcPhase::pending:
        case RcPhase::controlled:
            // As sharer, the session hangs on the own share and on the peer being in the call. A
            // peer that has left is not told, as nobody is there to receive it.
            if (!call.shared)
                end(RcEndReason::shareEnded);
            else if (!present)
                end(_state->phase == RcPhase::pending ? RcEndReason::cancelled : RcEndReason::released,
                    false);
            break;
        case RcPhase::requesting:
        case RcPhase::controlling:
            // As controller, it hangs on the peer's screen. The presence test comes first because
            // `participant` may be the end iterator.
            if (!present || !participant->screen) end(RcEndReason::shareEnded);
            break;
        case RcPhase::idle: break;
    }
}

void RemoteControlController::attach(RcChannel* channel, std::optional<matrix::RoomId> room) {
    _channel = channel;
    _room = std::move(room);
    _dataConnection = connect(channel, &RcChannel::received, this, &RemoteControlController::onData);
    // By the time `destroyed` is emitted the channel's own part of the object is already gone, so
    // the session ends without a packet to the peer. `channel` is captured only to be compared.
    connect(channel, &QObject::destroyed, this, [this, channel] {
        if (_channel == channel) {
            end(RcEndReason::shareEnded, false);
            detach();
        }
    });
}

void RemoteControlController::detach() {
    // Cuts both connections made in `attach`, so nothing that still arrives on the old channel
    // reaches the next call's session.
    if (_channel) disconnect(_channel, nullptr, this, nullptr);
    _channel = nullptr;
    _room.reset();
}

// ---- Requests ------------------------------------------------------------------------------------------

void RemoteControlController::request(const QString& peer) {
    if (_state->phase != RcPhase::idle || !_room) return;
    if (!_account.encryptionReady()) {
        // Nothing is sent: the views learn of the refusal from a fresh record that holds only the
        // reason.
        auto refused = std::make_shared<RcState>();
        refused->endReason = RcEndReason::noEncryption;
        setState(std::move(refused));
        return;
    }
    const QString requestId = randomRequestId();
    // The state changes before the request goes out, because `onData` ignores an answer that finds
    // no request running.
    setState(rcRequest(_state, peer, requestId, _clock.elapsed()));
    startTicker();
    sendSignal(peer, RcSignalType::request, requestId);
}

void RemoteControlController::onData(const CallData& data) {
    // A packet without a sender's identity cannot be matched to a peer, so it is dropped along
    // with other topics.
    if (data.topic != QLatin1String(kRcTopic) || data.identity.isEmpty()) return;
    if (isRcFrame(data.bytes)) {
        onFrame(data.identity, data.bytes);
        return;
    }
    const std::optional<RcSignal> signal = RcSignal::decode(data.bytes);
    if (!signal) return;
    const Duration now = _clock.elapsed();
    switch (signal->type) {
        case RcSignalType::request: onRequest(data.identity, signal->requestId); break;
        case RcSignalType::deny:
            // No keys or injector exist while requesting, so there is nothing to close. The ticker
            // stops itself once it finds the phase idle.
            if (_state->phase == RcPhase::requesting)
                setState(
                    rcSignalEnds(_state, data.identity, signal->requestId, rcReasonForDeny(signal->reason)));
            break;
        case RcSignalType::cancel:
            if (_state->phase == RcPhase::pending) {
                // Both the peer and the request id must match, so one participant cannot withdraw
                // another's request. If the user has already consented, `closeSession` stops the
                // time limit and `prepare` gives up when it resumes.
                if (_state->peer == data.identity && _state->requestId == signal->requestId) {
                    closeSession();
                    setState(rcSignalEnds(_state, data.identity, signal->requestId, RcEndReason::cancelled));
                }
            } else if (_state->phase == RcPhase::controlled && _state->peer == data.identity &&
                       _state->requestId == signal->requestId) {
                // A cancel can cross the grant on its way. The requester then has no keys to seal
                // a release with, so the plain signal has to end the running session too.
                end(RcEndReason::released, false);
            }
            break;
        case RcSignalType::opening:
            if (_state->phase == RcPhase::requesting)
                setState(rcOpening(_state, data.identity, signal->requestId, now));
            break;
    }
}

void RemoteControlController::onRequest(const QString& sender, const QString& requestId) {
    const Duration now = _clock.elapsed();
    // Expired refusals are cleared at each request. With a quiet time of 60 s, a peer declined at
    // 100 s is refused at 159 s and prompts again at 160 s.
    std::erase_if(_declined, [now](const auto& entry) { return entry.second <= now; });
    if (_state->phase == RcPhase::idle && _declined.contains(sender)) {
        sendSignal(sender, RcSignalType::deny, requestId, RcDenyReason::declined);
        return;
    }
    // Noted before the state changes: a request that arrives while one is pending must not start
    // the key lookup again under an open prompt.
    const bool wasPending = _state->phase == RcPhase::pending;
    auto [state, reason] =
        rcIncomingRequest(_state, _enabled(), sender, now, requestId, _call.shared.has_value(), true);
    // With a reason the current state stays as it is, and only the sender hears of it.
    if (reason) {
        sendSignal(sender, RcSignalType::deny, requestId, reason);
        return;
    }
    setState(std::move(state));
    // The ticker is what lets an unanswered prompt time out.
    startTicker();
    // The prompt needs to know whether to warn, so the keys are fetched as it opens.
    if (!wasPending && _state->phase == RcPhase::pending) lookUpPeer(sender, requestId);
}

Detached RemoteControlController::lookUpPeer(QString peer, QString requestId) {
    // Back to none first, so the prompt never shows the last peer's result for this one.
    _peerVerified.reset();
    emit peerVerifiedChanged();
    const std::optional<matrix::UserId> user = userIdOfIdentity(peer);
    const std::optional<QString> deviceId = deviceIdOfIdentity(peer);
    if (!user || !deviceId || !_account.encryptionReady()) {
        _peerVerified = false;
        emit peerVerifiedChanged();
        co_return;
    }
    const std::optional<RcDevice> device = co_await peerDevice(*user, *deviceId);
    // While the server was asked, the request may have been cancelled and another taken its place.
    // That one has its own lookup, whose result must not be overwritten.
    if (!pendingStill(peer, requestId)) co_return;
    _peerVerified = device && device->verified;
    emit peerVerifiedChanged();
}

Task<std::optional<RcDevice>> RemoteControlController::peerDevice(matrix::UserId user, QString deviceId) {
    // A known device is returned as it is, without asking the server.
    if (std::optional<RcDevice> known = _account.device(user.toString(), deviceId)) co_return known;
    try {
        co_await _account.refreshDevices(user.toString());
    } catch (const Error&) {
        // Then the keys stay missing: the prompt warns of them, and a grant is refused.
    }
    co_return _account.device(user.toString(), deviceId);
}

bool RemoteControlController::pendingStill(const QString& peer, const QString& requestId) const {
    // A request id is the requester's to choose: another peer may take up one that was cancelled.
    return _state->phase == RcPhase::pending && _state->peer == peer && _state->requestId == requestId;
}

// ---- Consent -------------------------------------------------------------------------------------------

bool RemoteControlController::allow(bool unverifiedConfirmed) {
    // `opening` marks a consent already given, so a second click cannot start a second `prepare`
    // for the same request.
    if (_state->phase != RcPhase::pending || _state->opening || !_room) return false;
    // Compared with `true`, so that none, while the keys are still being fetched, asks for
    // confirmation just as false does.
    if (_peerVerified != true && !unverifiedConfirmed) return false;
    // Copied, because `setState` below replaces the record these belong to.
    const QString peer = *_state->peer;
    const QString requestId = *_state->requestId;
    setState(_state->copyWith(std::nullopt, std::nullopt, true));
    sendSignal(peer, RcSignalType::opening, requestId);
    // Started before `prepare`, which may refuse without waiting at all and stops this timer when
    // it does; started afterwards, the timer would be left running.
    _preparation.start(kPreparationLimit, [this, peer, requestId] {
        if (pendingStill(peer, requestId) && _state->opening) refuse(RcDenyReason::failed);
    });
    prepare(peer, requestId);
    return true;
}

Detached RemoteControlController::prepare(QString peer, QString requestId) {
    if (!_call.shared) {
        refuse(RcDenyReason::unsupported);
        co_return;
    }
    // Copied, since `onCall` may replace `_call` during the wait below.
    const ScreenSource source = *_call.shared;
    const std::optional<matrix::UserId> user = userIdOfIdentity(peer);
    const std::optional<QString> deviceId = deviceIdOfIdentity(peer);
    if (!_account.encryptionReady() || !user || !deviceId) {
        refuse(RcDenyReason::noEncryption);
        co_return;
    }
    const std::optional<RcDevice> device = co_await peerDevice(*user, *deviceId);
    // The consent was given to this request of this peer; one that came since has not had it.
    if (!pendingStill(peer, requestId) || !_state->opening) co_return;
    if (!device || device->curve25519.isEmpty()) {
        refuse(RcDenyReason::noEncryption);
        co_return;
    }
    // Kept local until every check has passed, so a refusal further down simply destroys it.
    std::unique_ptr<platform::InputInjector> injector;
    std::optional<QSizeF> surface;
    try {
        injector = _injectors(source.id, source.window);
        // A factory that returns nothing is treated like one that throws: both end in
        // `unsupported`.
        if (!injector) throw Error(QStringLiteral("No input injection on this desktop"));
        surface = injector->surfaceSize();
    } catch (const std::exception& error) {
        warn("Ostrel: remote control unavailable (%1)", error);
        refuse(RcDenyReason::unsupported);
        co_return;
    }
    // The room is checked again because the call may have been left during the wait.
    const std::optional<QString> own = _account.ownIdentity();
    if (!own || !_room) {
        refuse(RcDenyReason::failed);
        co_return;
    }
    // A new random secret for each grant lets `openSession` start the frame counter over without
    // repeating a number under an earlier secret.
    const RcGrant grant{.requestId = requestId,
                        .sessionId = randomBytes(kRcSessionIdBytes),
                        .secret = randomBytes(kRcSecretBytes),
                        .surface = surface};
    // Nothing suspends between the last check and the change of state, so no other request can
    // slip in between.
    _preparation.stop();
    _injector = std::move(injector);
    _windowShare = source.window;
    _focusAway = false;
    _bucket.emplace(_clock.elapsed().count());
    // The session is open before the state announces it and before the grant leaves: the peer's
    // first frame may arrive while `sendGrant` is still waiting.
    openSession(grant);
    setState(rcAllow(_state, grant, _clock.elapsed()));
    // The event filter sees only keys delivered to this application, so the injector is asked as
    // well. After `end` the injector is gone, hence the return.
    _panicPoll.startRepeating(kPanicPoll, [this] {
        try {
            if (_injector && _injector->panicPressed()) {
                end(RcEndReason::stopped);
                return;
            }
        } catch (const std::exception&) {
            // The next poll asks again; a surface that is gone ends the session at the next tick.
        }
        // Asked even when no input comes, or a key held while the focus moves would stay down in
        // the window that now has it.
        followFocus();
    });
    try {
        co_await _account.sendGrant(user->toString(), *deviceId,
                                    buildGrantContent(peer, grant, *_room, *own));
    } catch (const std::exception& error) {
        warn("Ostrel: remote control grant not sent (%1)", error);
        // A resize meanwhile replaces the record, not the session: that is the one its grant opened.
        if (_state->phase == RcPhase::controlled && _state->requestId == requestId && _state->grant &&
            sameBytes(_state->grant->sessionId, grant.sessionId)) {
            // The requester cannot open a sealed revoke without the grant, so it is told in plain words.
            sendSignal(peer, RcSignalType::deny, requestId, RcDenyReason::failed);
            end(RcEndReason::failed);
        }
    }
}

void RemoteControlController::refuse(RcDenyReason reason) {
    if (_state->phase != RcPhase::pending) return;
    _preparation.stop();
    // The peer and request id are read from the pending record, so the signal has to go out before
    // the state changes.
    sendSignal(*_state->peer, RcSignalType::deny, *_state->requestId, reason);
    setState(rcEnd(_state, rcReasonForDeny(reason)));
}

void RemoteControlController::deny() {
    // Once consent is given this does nothing; `stop` still ends the request.
    if (_state->phase != RcPhase::pending || _state->opening) return;
    _declined[*_state->peer] = _clock.elapsed() + kDeclineQuiet;
    sendSignal(*_state->peer, RcSignalType::deny, *_state->requestId, RcDenyReason::declined);
    setState(rcEnd(_state, RcEndReason::denied));
}

// ---- The grant, at the controller ----------------------------------------------------------------------

Detached RemoteControlController::onGrant(QString sender, QString senderKey, Json content) {
    // Holding the record keeps what was asked at hand through the wait, even when an `opening`
    // signal replaces `_state` meanwhile.
    const RcStatePtr asked = _state;
    const std::optional<QString> own = _account.ownIdentity();
    // Also drops a second copy of a grant: the phase is then controlling, and opening the session
    // again would reset its counters.
    if (asked->phase != RcPhase::requesting || !_room || !own || !asked->peer) co_return;
    const QString peer = *asked->peer;
    const std::optional<matrix::UserId> user = userIdOfIdentity(peer);
    const std::optional<QString> deviceId = deviceIdOfIdentity(peer);
    if (!user || !deviceId || user->toString() != sender) co_return;
    std::optional<RcDevice> device = _account.device(sender, *deviceId);
    if (!device) {
        try {
            co_await _account.refreshDevices(sender);
        } catch (const Error&) {
            // Then the grant cannot be trusted, and is dropped.
        }
        device = _account.device(sender, *deviceId);
    }
    // The key that sent the grant must be that of the very device asked, so another device of the
    // same user cannot answer for it.
    if (!device || device->curve25519.isEmpty() || device->curve25519 != senderKey) co_return;
    const std::optional<RcGrant> grant = parseGrantContent(content, *own, *asked->requestId, *_room, peer);
    // The sharer's word that it prepares the session may have come while the keys were fetched: the request
    // is the same all the same.
    if (!grant || _state->phase != RcPhase::requesting || _state->peer != peer ||
        _state->requestId != asked->requestId)
        co_return;
    openSession(*grant);
    setState(rcGranted(_state, peer, *grant, _clock.elapsed()));
}

// ---- Frames --------------------------------------------------------------------------------------------

void RemoteControlController::openSession(const RcGrant& grant) {
    // Used by both roles. Counter and replay guard start over together with the new keys, and the
    // idle time counts from now rather than from an earlier session's last input.
    _keys.emplace(grant.secret);
    _sendCounter = 0;
    _replayGuard = ReplayGuard();
    _lastInput = _clock.elapsed();
    startTicker();
}

void RemoteControlController::sendInput(const RcInput& input) {
    if (_state->phase != RcPhase::controlling) return;
    // The controller keeps its own idle time by what it sends, the sharer by what it accepts in
    // `onFrame`.
    _lastInput = _clock.elapsed();
    sendFrame(RcFrameType::input, Json::object({{"i", input.toJson()}}));
}

void RemoteControlController::sendFrame(RcFrameType type, Json body) {
    const bool controlling = _state->phase == RcPhase::controlling;
    if ((!controlling && _state->phase != RcPhase::controlled) || !_keys || !_state->grant) return;
    // The counter rises before use, so a session's first frame carries 1, and a number spent on a
    // packet that could not be sent is not used again.
    const RcFrame frame{.direction = controlling ? RcDirection::toSharer : RcDirection::toController,
                        .type = type,
                        .sessionId = _state->grant->sessionId,
                        .counter = ++_sendCounter,
                        .body = std::move(body)};
    sendPacket(*_state->peer, sealFrame(frame, *_keys));
}

void RemoteControlController::onFrame(const QString& sender, QByteArrayView bytes) {
    const bool controlled = _state->phase == RcPhase::controlled;
    // Input is taken only from the peer of the running session; any other sender is dropped before
    // its frame is opened.
    if ((!controlled && _state->phase != RcPhase::controlling) || _state->peer != sender || !_keys ||
        !_state->grant)
        return;
    const std::optional<RcFrame> frame = openFrame(bytes, *_keys);
    if (!frame) return;
    // Each side accepts only frames meant for its role, so a frame sent back to its own sender is
    // dropped.
    if (frame->direction != (controlled ? RcDirection::toSharer : RcDirection::toController)) return;
    if (!sameBytes(frame->sessionId, _state->grant->sessionId)) return;
    // Asked only after the frame has opened and matched this session, so a packet dropped above
    // leaves the guard unchanged. From here the number is spent, even if the input is then
    // refused.
    if (!_replayGuard.accept(frame->counter)) return;
    if (controlled) {
        if (frame->type == RcFrameType::input) {
            // Input beyond the rate is dropped and does not put off the idle timeout. Only input
            // spends tokens, so a release gets through however much was sent before it.
            if (!_bucket || !_bucket->take(_clock.elapsed().count())) return;
            const std::optional<RcInput> input = RcInput::fromJson(frame->body["i"]);
            if (!input) return;
            _lastInput = _clock.elapsed();
            inject(*input);
        } else if (frame->type == RcFrameType::release) {
            // The peer ended the session itself, so nothing is sent back; the same goes for a
            // revoke below.
            end(RcEndReason::released, false);
        }
    } else if (frame->type == RcFrameType::revoke) {
        end(RcEndReason::revoked, false);
    } else if (frame->type == RcFrameType::surface) {
        setState(_state->copyWith(_state->grant->withSurface(parseSurface(frame->body.view()))));
    }
}

void RemoteControlController::sendSignal(const QString& peer, RcSignalType type, const QString& requestId,
                                         std::optional<RcDenyReason> reason) {
    sendPacket(peer, RcSignal{.type = type, .requestId = requestId, .reason = reason}.encode());
}

void RemoteControlController::sendPacket(const QString& peer, const QByteArray& bytes) {
    if (!_channel) return;
    // A failure is logged rather than passed on, so that `end` still goes on to release keys and
    // close the session.
    try {
        _channel->send(peer, bytes);
    } catch (const std::exception& error) {
        warn("Ostrel: remote control packet not sent (%1)", error);
    }
}

// ---- Injection -----------------------------------------------------------------------------------------

void RemoteControlController::inject(const RcInput& input) {
    if (!_injector) return;
    try {
        std::visit(
            [this](const auto& record) {
                using Record = std::decay_t<decltype(record)>;
                if constexpr (std::is_same_v<Record, RcPointerMove>) {
                    // Remembered so that `letGo` can release buttons where the pointer last was.
                    _lastPointer = {record.x, record.y};
                    _injector->movePointer(record.x, record.y);
                } else if constexpr (std::is_same_v<Record, RcPointerButton>) {
                    // A click while the focus is away goes out: on the shared window, it brings the focus
                    // back, and elsewhere the injector drops it.
                    _lastPointer = {record.x, record.y};
                    // Erased before it is added, so a repeated press leaves one entry.
                    std::erase(_heldButtons, record.button);
                    // If the focus leaves while left is held, `letGo` releases it and lists it as
                    // withheld. The peer's own release is then swallowed here, while a new press
                    // clears the entry and goes out.
                    if (std::erase(_withheldButtons, record.button) && !record.down) return;
                    // Listed before the press is injected, so that a press that fails halfway is
                    // still released later.
                    if (record.down) _heldButtons.push_back(record.button);
                    _injector->pressButton(platformButton(record.button), record.down, record.x, record.y);
                } else if constexpr (std::is_same_v<Record, RcWheel>) {
                    _injector->wheel(record.dx, record.dy);
                } else {
                    // Held keys are kept by the key they press, of which there are few, whatever the peer
                    // claims as its usage.
                    const std::optional<platform::PhysicalKey> key = physicalKeyForHidUsage(record.code);
                    bool withheld = false;
                    if (key) {
                        // Taken off both lists first, so a key is never held and withheld at once.
                        // A usage that maps to no key is not tracked.
                        std::erase(_heldKeys, *key);
                        withheld = std::erase(_withheldKeys, *key) > 0;
                    }
                    if (record.down) {
                        // Judged together with the other keys held, and only when a single window
                        // is shared.
                        const bool beyond = key && _windowShare && reachesBeyondWindow(*key, _heldKeys);
                        // While the focus counts as away it is asked for anew, so the first key
                        // after its return need not wait for the next poll.
                        if (beyond || (_focusAway && !followFocus())) {
                            // Remembered so that its release is swallowed too: the desktop never
                            // saw this press.
                            if (key) _withheldKeys.push_back(*key);
                            return;
                        }
                        if (key) _heldKeys.push_back(*key);
                    } else if (withheld) {
                        return;
                    }
                    _injector->key(key, record.down, typable(record.text));
                }
            },
            input.record);
    } catch (const std::exception& error) {
        warn("Ostrel: input not injected (%1)", error);
    }
}

bool RemoteControlController::followFocus() {
    if (!_injector) return false;
    bool onSurface = false;
    try {
        onSurface = _injector->focusOnSurface();
    } catch (const std::exception&) {
        // A surface that is gone has no focus; the next tick ends the session.
    }
    // Only the step from on the surface to away lets go. A surface that cannot be asked counts as
    // away.
    if (!onSurface && !_focusAway) letGo(*_injector);
    _focusAway = !onSurface;
    return onSurface;
}

// Takes the injector as an argument because `closeSession` has already moved it out of the member.
void RemoteControlController::letGo(platform::InputInjector& injector) {
    // The list is emptied before the first release, so no key is released twice.
    for (const platform::PhysicalKey& key : std::exchange(_heldKeys, {})) {
        release([&] { injector.key(key, false, std::nullopt); });
        _withheldKeys.push_back(key);
    }
    for (const RcButton button : std::exchange(_heldButtons, {})) {
        release(
            [&] { injector.pressButton(platformButton(button), false, _lastPointer.x(), _lastPointer.y()); });
        _withheldButtons.push_back(button);
    }
}

// ---- Time ----------------------------------------------------------------------------------------------

void RemoteControlController::startTicker() {
    // A running ticker is left alone: starting it over at each request could put the next tick off
    // again and again.
    if (!_ticker.isActive()) _ticker.startRepeating(kTick, [this] { tick(); });
}

void RemoteControlController::tick() {
    // Some paths to idle, such as `refuse` and `deny`, do not stop the ticker, so it stops itself
    // here.
    if (_state->phase == RcPhase::idle) {
        _ticker.stop();
        return;
    }
    // The time of the last input is kept outside the state, or each input would emit
    // `stateChanged`. It is put into a copy just for this check.
    RcState probe = *_state;
    if (_state->phase == RcPhase::controlled || _state->phase == RcPhase::controlling)
        probe.lastActivity = _lastInput;
    if (const std::optional<RcEndReason> reason = rcTimeout(probe, _clock.elapsed())) {
        end(*reason);
        return;
    }
    if (_state->phase != RcPhase::controlled || !_state->grant || !_injector) return;
    QSizeF size;
    try {
        size = _injector->surfaceSize();
    } catch (const std::exception&) {
        // The shared window or screen is gone: input would land elsewhere on the desktop.
        end(RcEndReason::shareEnded);
        return;
    }
    // An empty size is passed over, and the last one sent stands.
    if (size.width() <= 0 || size.height() <= 0) return;
    // Whole pixels keep fractions from being reported as changes: 1279.6 by 720.2 becomes 1280 by
    // 720, and nothing is sent if that is already the size.
    const QSizeF whole(std::round(size.width()), std::round(size.height()));
    if (_state->grant->surface == whole) return;
    setState(_state->copyWith(_state->grant->withSurface(whole)));
    sendFrame(RcFrameType::surface, surfaceToJson(whole));
}

// ---- Ending --------------------------------------------------------------------------------------------

void RemoteControlController::stop() {
    end(RcEndReason::stopped);
}

void RemoteControlController::end(RcEndReason reason, bool tellPeer) {
    // Makes a second call harmless, for instance when the channel is destroyed after the session
    // has ended.
    if (_state->phase == RcPhase::idle) return;
    // Comes before the closing, since a sealed frame needs the keys that `closeSession` drops and
    // the phase that `rcEnd` replaces.
    if (tellPeer && _state->peer) {
        const QString& peer = *_state->peer;
        switch (_state->phase) {
            case RcPhase::requesting: sendSignal(peer, RcSignalType::cancel, *_state->requestId); break;
            case RcPhase::pending:
                sendSignal(peer, RcSignalType::deny, *_state->requestId,
                           reason == RcEndReason::timeout ? RcDenyReason::timeout : RcDenyReason::declined);
                break;
            case RcPhase::controlling: sendFrame(RcFrameType::release); break;
            case RcPhase::controlled: sendFrame(RcFrameType::revoke); break;
            case RcPhase::idle: break;
        }
    }
    // Closed before the state is announced, so a slot that starts a new request at once does not
    // have its ticker stopped here.
    closeSession();
    setState(rcEnd(_state, reason));
}

void RemoteControlController::closeSession() {
    _ticker.stop();
    _panicPoll.stop();
    _preparation.stop();
    _keys.reset();
    _bucket.reset();
    // Moved out first, so `inject` and `followFocus` find no injector from here on. It is
    // destroyed on return, after the releases have gone through it.
    std::unique_ptr<platform::InputInjector> injector = std::move(_injector);
    if (injector) letGo(*injector);
    _heldKeys.clear();
    _heldButtons.clear();
    // `letGo` has just filled these lists. Left over, they would swallow releases in the next
    // session.
    _withheldKeys.clear();
    _withheldButtons.clear();
    _focusAway = false;
}

bool RemoteControlController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && _state->phase != RcPhase::idle) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl and Alt are looked at, so the chord also works with Shift held.
        const Qt::KeyboardModifiers held = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat() &&
            held == (Qt::ControlModifier | Qt::AltModifier)) {
            stop();
            // The key is consumed, so it reaches neither a view nor, through one, the peer. With
            // no session running it passes as usual.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QString rcPeerName(const CallState& call, const std::optional<QString>& identity) {
    if (!identity) return {};
    for (const CallParticipantView& participant : call.participants) {
        // A participant without a display name does not end the search; the user id serves
        // instead, "@user:server" for "@user:server:DEVICE".
        if (participant.identity == *identity && !participant.displayName.isEmpty())
            return participant.displayName;
    }
    if (const std::optional<matrix::UserId> user = userIdOfIdentity(*identity)) return user->toString();
    return *identity;
}

}  // namespace ostrel::call
