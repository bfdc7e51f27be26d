/*
 * Runs one call from joining to leaving and sends the room events that go with it. join() works in
 * a fixed order: load the room, agree on a media server, fetch credentials, start the keys of an
 * encrypted room, connect the media, publish the membership, then listen to the room. leave() can
 * come in during its waits, so `_left` is checked as they return. Room state and media reports
 * arrive separately, are kept in `_members` and `_mediaParticipants`, and meet in publishViews().
 */
#include "features/call/backend/matrix_call_session.h"

#include "base/error.h"
#include "features/call/backend/focus_directory.h"
#include "features/call/rtc/call_events.h"
#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/encryption.h"
#include "matrix/errors.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_members.h"
#include "matrix/sync/sync_loop.h"
#include "matrix/timeline/outbox.h"

namespace ostrel::call {
namespace {

/// `line` holds "%1" where the error goes.
void warn(const QString& line, const std::exception_ptr& error) {
    qWarning().noquote() << line.arg(errorMessage(error));
}

}  // namespace

Task<matrix::EventId> sendRoomEvent(matrix::Room& room, QString type, Json content) {
    matrix::Client& client = room.client();
    if (room.isEncrypted()) {
        // Refuses rather than falling back to plain text in an encrypted room.
        if (!client.encryption()) throw Error("End-to-end encryption is not running");
        content = co_await client.encryption()->encrypt(room, type, std::move(content));
        type = QStringLiteral("m.room.encrypted");
    }
    const Json answer = co_await client.api().put(
        matrix::Path("v3/rooms/{}/send/{}/{}", room.id(), type, matrix::newTransactionId()), content);
    co_return matrix::EventId(answer["event_id"].toString());
}

MatrixCallSession::MatrixCallSession(matrix::Room& room, LivekitFocus ownFocus, bool video,
                                     std::unique_ptr<CallMedia> media, FocusDirectory& directory,
                                     Clock& clock)
    : _room(room),
      _ownFocus(std::move(ownFocus)),
      _video(video),
      _media(std::move(media)),
      _directory(directory),
      _clock(clock) {}

MatrixCallSession::~MatrixCallSession() {
    // Unsubscribes before the members are destroyed, so that a signal sent while the media is torn
    // down finds no half-destroyed session.
    for (const auto& subscription : std::exchange(_subscriptions, {})) disconnect(subscription);
}

bool MatrixCallSession::encrypted() const {
    return _room.isEncrypted();
}

// The media server of the longest-present member who names one that its own homeserver announces: a member's
// word alone would let it send every joiner's token to a host of its choosing.
Task<LivekitFocus> MatrixCallSession::meetingFocus(QList<CallMember> members) {
    for (const CallMember& member : members) {
        if (!member.focus) continue;
        // The own server is taken without a lookup; another needs the announcement. With members A
        // (names none), B (names one its homeserver does not announce) and C (names an announced
        // one), the call meets at C's server.
        if (*member.focus == _ownFocus) co_return _ownFocus;
        if (co_await _directory.announces(_room.client(), member.sender.serverName(), *member.focus)) {
            co_return *member.focus;
        }
    }
    co_return _ownFocus;
}

Task<> MatrixCallSession::join(MediaOptions options) {
    _subscriptions << connect(_media.get(), &CallMedia::connectionChanged, this,
                              &CallSession::connectionChanged);
    co_await _room.load();
    if (_left) co_return;
    const qint64 now = _clock.now().toMSecsSinceEpoch();
    const LivekitFocus focus = co_await meetingFocus(roomCallMembers(_room, now));
    if (_left) co_return;
    const SfuCredentials credentials = co_await fetchSfuCredentials(_room.client(), _room.id(), focus);
    if (_left) co_return;
    // Subscribed before connecting, so that participants reported during the connect are not
    // missed.
    _subscriptions << connect(_media.get(), &CallMedia::participantsChanged, this,
                              [this](const QList<MediaParticipant>& participants) {
                                  _mediaParticipants = participants;
                                  publishViews();
                              });
    matrix::Client& client = _room.client();
    if (encrypted()) {
        // The key manager gets the transport by reference and the media by bare pointer. Both
        // members are declared before `_keys`, so they are destroyed after it.
        _keyTransport = std::make_unique<OlmKeyTransport>(client);
        _keys = std::make_unique<CallKeyManager>(
            _room.id(), client.userId(), client.deviceId(), *_keyTransport,
            [media = _media.get()](const QString& identity, const QByteArray& key, int index) {
                media->setParticipantKey(identity, key, index);
            },
            _clock);
        _keys->start();
    }
    try {
        co_await _media->connect(encrypted(), options, credentials.jwt, credentials.url);
    } catch (const Error& error) {
        // After leave() the error may just come from its own disconnect, so it is not reported.
        if (_left) co_return;
        throw CallSetupException(CallSetupError::connectFailed, error.message());
    }
    // leave() asked for a disconnect while the connect was still running; one more closes a
    // connection that came up after it.
    if (_left) co_return co_await disconnectMedia();

    // The membership names the own homeserver's media server, wherever the call meets.
    _publisher = std::make_unique<CallMembershipPublisher>(_room, _ownFocus, _video, _clock);
    try {
        _membershipEvent = co_await _publisher->join();
    } catch (const matrix::MatrixError& error) {
        // Gets its own code, so that a caller can tell a lack of rights from a failed request.
        if (error.code() == u"M_FORBIDDEN")
            throw CallSetupException(CallSetupError::noPermission, error.message());
        throw;
    }
    // leave() may have withdrawn the membership before this join was stored; withdrawing again
    // keeps the account from staying listed.
    if (_left) co_return co_await _publisher->leave();

    // Connected after the publisher exists, since the handler uses it unchecked. The own
    // m.room.member event matters because a kick is noticed through refreshMembers().
    _subscriptions << connect(
        &_room, &matrix::Room::stateChanged, this, [this](const matrix::EventPtr& event) {
            const bool ownMembership =
                event->type == u"m.room.member" && event->stateKey == _room.client().userId().toString();
            if (event->type == QLatin1String(kCallMemberType)) _publisher->membershipsChanged();
            if (event->type == QLatin1String(kCallMemberType) || ownMembership) refreshMembers();
        });
    _subscriptions << connect(&client.sync(), &matrix::SyncLoop::timelineEvent, this,
                              &MatrixCallSession::takeTimelineEvent);
    _joined = true;
    // Memberships also run out by the clock, with no event to tell of it, hence the repeated
    // check.
    _refresh.startRepeating(kMemberRefresh, [this] { refreshMembers(); });
    refreshMembers();
}

void MatrixCallSession::refreshMembers() {
    if (_left) return;
    if (_room.membership() != matrix::Membership::join) {
        // The account is no longer in the room, so the call is reported as disconnected; the
        // teardown itself is left to leave().
        emit connectionChanged(MediaConnection::disconnected);
        return;
    }
    _members = roomCallMembers(_room, _clock.now().toMSecsSinceEpoch());
    if (_keys) _keys->onMembersChanged(_members).detach();
    publishViews();
}

// Builds the list in three passes: the local media participant, the call's members, then those
// known to the media alone, with `seen` keeping an identity from a second pass. For local A and
// remote C in the media and members A and B, the result is A, B (`inMedia` false), C.
void MatrixCallSession::publishViews() {
    if (_left) return;
    matrix::Client& client = _room.client();
    const QString ownIdentity = livekitIdentity(client.userId(), client.deviceId());
    QList<CallParticipantView> views;
    QSet<QString> seen;
    const auto add = [&](const QString& identity, const matrix::UserId& user, const MediaParticipant* media) {
        const auto member = _room.members().find(user);
        CallParticipantView view{.identity = identity,
                                 .userId = user,
                                 .displayName = member ? member->name() : user.localpart(),
                                 .avatarUrl = member ? member->avatarUrl : QUrl(),
                                 .isLocal = media ? media->isLocal : identity == ownIdentity,
                                 .inMedia = media != nullptr};
        if (media) {
            view.muted = media->muted;
            view.speaking = media->speaking;
            view.audioLevel = media->audioLevel;
            view.camera = media->camera;
            view.screen = media->screen;
            view.encrypted = media->encrypted;
            view.undecryptable = media->undecryptable;
        }
        views.append(view);
        seen.insert(identity);
    };
    const auto mediaOf = [&](const QString& identity) -> const MediaParticipant* {
        const auto found = std::ranges::find(_mediaParticipants, identity, &MediaParticipant::identity);
        return found == _mediaParticipants.end() ? nullptr : &*found;
    };
    const auto local = std::ranges::find_if(_mediaParticipants, &MediaParticipant::isLocal);
    if (local != _mediaParticipants.end()) add(local->identity, client.userId(), &*local);
    for (const CallMember& member : _members) {
        if (!seen.contains(member.identity()))
            add(member.identity(), member.sender, mediaOf(member.identity()));
    }
    for (const MediaParticipant& participant : _mediaParticipants) {
        if (seen.contains(participant.identity)) continue;
        // An identity that yields no user id is used whole as one, so the participant still shows.
        add(participant.identity,
            userIdOfIdentity(participant.identity).value_or(matrix::UserId(participant.identity)),
            &participant);
    }
    emit participantsChanged(views);
}

Detached MatrixCallSession::ring(bool video) {
    co_await sendRing(video);
}

Task<> MatrixCallSession::sendRing(bool video) {
    // The ring refers to the own membership event, so there is none to send before join() has it.
    if (!_membershipEvent) co_return;
    try {
        _ownRing = co_await sendRoomEvent(
            _room, QString::fromLatin1(kRingType),
            buildRingContent(*_membershipEvent, _clock.now().toMSecsSinceEpoch(), video));
    } catch (...) {
        warn(QStringLiteral("Ostrel: ring not sent (%1)"), std::current_exception());
    }
}

void MatrixCallSession::takeTimelineEvent(const matrix::EventPtr& event) {
    // The sync signal is the client's, not the room's, hence the room check. Declines are ignored
    // until the id of the own ring is known.
    if (event->roomId != _room.id() || event->type != QLatin1String(kDeclineType) || !_ownRing) return;
    const JsonView relation = event->content["m.relates_to"];
    if (relation.isObject() && relation["event_id"].toString() == _ownRing->toString())
        emit declined(event->sender);
}

Task<> MatrixCallSession::disconnectMedia() {
    // Failures are logged and not thrown, so that leave() goes on to withdraw the membership.
    try {
        co_await _media->disconnect();
    } catch (...) {
        warn(QStringLiteral("Ostrel: call media teardown failed (%1)"), std::current_exception());
    }
}

Task<> MatrixCallSession::leave() {
    if (_left) co_return;
    // Set before the first wait, so that a join() still running stops at its next check and a
    // second leave() returns at once.
    _left = true;
    _refresh.stop();
    for (const auto& subscription : std::exchange(_subscriptions, {})) disconnect(subscription);
    co_await disconnectMedia();
    if (_keys) _keys->stop();
    if (_publisher) co_await _publisher->leave();
}

}  // namespace ostrel::call
