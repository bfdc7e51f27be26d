/*
 * Signs in as a Matrix user, follows the user's rooms by long polling and joins calls that others
 * start in unencrypted rooms. Each sync is folded into _rooms, after which settle compares the
 * rooms with the call in progress and lets act answer or hang up, one step at a time. _busy keeps
 * those steps from overlapping, and _inCall names the room whose membership has to be withdrawn. A
 * media connection that ends also leads to settle, and stop waits for a running step before it
 * hangs up and signs out.
 */
#include "call_answerer.h"

#include <QDateTime>

#include "features/call/media/helper_call_media.h"
#include "features/call/rtc/call_member.h"

namespace ostrel::test {
namespace {

using namespace call;

// A fixed device, so that a membership left behind by a run that was killed is found and withdrawn by the
// next.
constexpr auto kDeviceId = "CALLANSWERER";
// How long the homeserver may hold a sync open when nothing happens.
constexpr auto kPollTimeout = 30s;
constexpr auto kRetryAfter = 5s;

// Slashes are escaped too, so a room id or state key stays one path segment: !a:b becomes
// %21a%3Ab.
QString encoded(const QString& part) {
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

void say(const QString& line) {
    qInfo().noquote() << "call answerer:" << line;
}

}  // namespace

CallAnswerer::CallAnswerer(Options options) : _options(std::move(options)) {}

CallAnswerer::~CallAnswerer() = default;

Detached CallAnswerer::run() {
    try {
        // Only a failed sign-in is reported through the signal. Once rooms are being followed,
        // failed syncs are logged and retried.
        co_await signIn();
    } catch (const Error& error) {
        emit failed(error.message());
        co_return;
    }
    say(QStringLiteral("%1 answers calls, on %2").arg(_userId, _focus.livekitServiceUrl));
    co_await followRooms();
}

Task<> CallAnswerer::stop() {
    // Set before waiting, so that settle starts no further step. The step under way may still be
    // answering or hanging up, and only after it is _inCall final. A step that failed also sleeps
    // for kRetryAfter while busy, so this can take some seconds.
    _stopping = true;
    while (_busy) co_await _clock.sleep(100ms);
    // Withdrawing the membership needs the access token, so it has to come before the logout.
    if (!_inCall.isEmpty()) co_await hangUp();
    // Without a token the sign-in never succeeded, and there is no session to end.
    if (_token.isEmpty()) co_return;
    try {
        co_await request("POST", "v3/logout", Json::object());
    } catch (const Error&) {
        // The homeserver may be gone first; the device stays and is signed in again next time.
    }
}

// The path is put into the URL as given, so callers must have encoded the ids in it.
Task<Json> CallAnswerer::request(QByteArray method, QString path, Json body, Duration timeout) {
    HttpRequest request{.method = method,
                        .url = QUrl(_options.homeserver.toString() + "/_matrix/client/" + path),
                        .totalTimeout = timeout};
    // Empty only until signIn has stored the token, so the login request itself goes out without
    // the header.
    if (!_token.isEmpty()) request.headers.insert("authorization", "Bearer " + _token.toUtf8());
    if (method != "GET") {
        request.headers.insert("content-type", "application/json");
        request.body = body.serialize();
    }
    const HttpResponse answer = co_await _http.send(std::move(request));
    if (!answer.isSuccess())
        throw Error(QStringLiteral("%1 %2 answered %3: %4")
                        .arg(QString::fromLatin1(method), path.section(u'?', 0, 0))
                        .arg(answer.status)
                        .arg(QString::fromUtf8(answer.body)));
    // A successful answer that is not JSON becomes an empty object, not an error.
    co_return Json::tryParse(answer.body).value_or(Json::object());
}

Task<> CallAnswerer::signIn() {
    const Json session = co_await request(
        "POST", "v3/login",
        Json::object({{"type", "m.login.password"},
                      {"identifier", Json::object({{"type", "m.id.user"}, {"user", _options.user}})},
                      {"password", _options.password},
                      {"device_id", kDeviceId},
                      {"initial_device_display_name", "Answers calls"}}));
    _token = session["access_token"].toString();
    _userId = session["user_id"].toString();
    _deviceId = session["device_id"].toString();

    // Sent without request(), which would put the client API prefix before the path and add the
    // access token. The status is not looked at: an answer that does not parse yields no media
    // server and ends in the error below.
    const HttpResponse discovery = co_await _http.send(
        {.url = _options.homeserver.resolved(QUrl("/.well-known/matrix/client")), .totalTimeout = 15s});
    const QList<LivekitFocus> foci = parseRtcFoci(Json::tryParse(discovery.body).value_or(Json::object()));
    if (foci.isEmpty()) throw Error("The homeserver announces no media server");
    _focus = foci.first();
}

Task<> CallAnswerer::followRooms() {
    // Up to 50 timeline events per room, and an empty list of presence types, so that presence
    // does not wake the poll.
    const QString filter = encoded(
        QString::fromUtf8(Json::object({{"room", Json::object({{"timeline", Json::object({{"limit", 50}})}})},
                                        {"presence", Json::object({{"types", Json::array()}})}})
                              .serialize()));
    QString since;
    while (!_stopping) {
        QString path = "v3/sync?timeout=" + QString::number(std::chrono::milliseconds(kPollTimeout).count()) +
                       "&filter=" + filter;
        // Without since the homeserver sends the full current state. Each later sync brings only
        // what changed after that token.
        if (!since.isEmpty()) path += "&since=" + encoded(since);
        std::optional<Json> sync;
        try {
            // The request may last 60 s in all, 30 s longer than the homeserver may hold it, so
            // that a quiet poll is not cut off on this side.
            sync = co_await request("GET", path, {}, kPollTimeout + 30s);
        } catch (const Error& error) {
            say(error.message());
        }
        // The wait is out here because co_await is not allowed in a catch handler. since is
        // unchanged, so the next attempt asks for the same span and no event is lost.
        if (!sync) {
            co_await _clock.sleep(kRetryAfter);
            continue;
        }
        // Has to be read before since is overwritten.
        const bool first = since.isEmpty();
        since = (*sync)["next_batch"].toString();
        take(*sync);
        // Must finish before the first settle: afterwards the membership under the same state key
        // could be that of a call just answered, and would be withdrawn with the old ones.
        if (first) co_await withdrawLeftovers();
        settle();
    }
}

void CallAnswerer::take(JsonView sync) {
    for (const auto& [id, joined] : sync["rooms"]["join"].members()) {
        Room& room = _rooms[id];
        const auto takeEvent = [&room](JsonView event) {
            // Only state events have a state key. An empty key is still a key, and is what
            // m.room.encryption uses.
            const auto stateKey = event["state_key"].asString();
            if (!stateKey) return;
            const QString type = event["type"].toString();
            // Never set back, since encryption in a Matrix room cannot be turned off again.
            if (type == u"m.room.encryption") room.encrypted = true;
            if (type != QLatin1String(kCallMemberType)) return;
            room.members.insert(*stateKey, {.sender = event["sender"].toString(),
                                            .content = Json(event["content"]),
                                            .sentTs = event["origin_server_ts"].toInt()});
        };
        // The state block describes the room before the timeline, so it is taken first and newer
        // events replace older ones under the same state key.
        for (const JsonView event : joined["state"]["events"].elements()) takeEvent(event);
        for (const JsonView event : joined["timeline"]["events"].elements()) takeEvent(event);
    }
    for (const auto& [id, left] : sync["rooms"]["leave"].members()) _rooms.remove(id);
    for (const auto& [id, invited] : sync["rooms"]["invite"].members()) accept(id);
}

Detached CallAnswerer::accept(QString room) {
    say("joining " + room);
    try {
        co_await request("POST", "v3/join/" + encoded(room), Json::object());
    } catch (const Error& error) {
        say(error.message());
    }
}

// kDeviceId is fixed, so a run that was killed left its membership under the very state key
// computed here. The iterator may be kept across the wait because only take adds or removes rooms,
// and followRooms does not call it until this returns.
Task<> CallAnswerer::withdrawLeftovers() {
    const QString ownKey = membershipStateKey(matrix::UserId(_userId), _deviceId, std::nullopt);
    for (auto room = _rooms.cbegin(); room != _rooms.cend(); ++room) {
        const auto own = room->members.find(ownKey);
        // Empty content means the membership has already been withdrawn.
        if (own == room->members.end() || own->content.view().size() == 0) continue;
        say("withdrawing an earlier run's membership in " + room.key());
        co_await setMembership(room.key(), Json::object());
    }
}

bool CallAnswerer::othersInCall(const QString& id) const {
    const auto room = _rooms.find(id);
    if (room == _rooms.end()) return false;
    QList<CallMember> members;
    for (auto member = room->members.cbegin(); member != room->members.cend(); ++member) {
        if (auto parsed = parseCallMember(member->content, member.key(), matrix::UserId(member->sender),
                                          member->sentTs))
            members.append(std::move(*parsed));
    }
    const matrix::UserId self(_userId);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return std::ranges::any_of(activeCallMembers(members, now), [&](const CallMember& member) {
        // Another device of the same user counts as somebody else; only this very device is left
        // out.
        return member.sender != self || member.deviceId != _deviceId;
    });
}

Detached CallAnswerer::settle() {
    // A call that arrives during a step returns at once. Nothing is missed by that: after a step
    // that did something, settle runs again, and act returns false only before its first wait,
    // when nothing can have changed meanwhile.
    if (_busy || _stopping) co_return;
    _busy = true;
    const bool acted = co_await act();
    _busy = false;
    // Things may have changed meanwhile.
    if (acted) settle();
}

Task<bool> CallAnswerer::act() {
    QString failure;
    try {
        if (!_inCall.isEmpty()) {
            // Stay while the media run and somebody else is in the call. Either one ending leads
            // to a hang-up.
            if (!_mediaEnded && othersInCall(_inCall)) co_return false;
            co_await hangUp();
            co_return true;
        }
        const QString next = nextToAnswer();
        if (next.isEmpty()) co_return false;
        co_await answer(next);
        co_return true;
    } catch (const Error& error) {
        failure = error.message();
    }
    say(failure);
    // A call that could not be answered is left, and tried again a little later.
    try {
        // answer sets _inCall before its first request, so one that failed halfway is undone here.
        // hangUp clears _inCall first of all, so if it was hangUp that failed, it is not repeated.
        if (!_inCall.isEmpty()) co_await hangUp();
    } catch (const Error& error) {
        say(error.message());
    }
    // _busy is still set during this sleep, which keeps syncs from starting another attempt too
    // early. Returning true then makes settle look again.
    co_await _clock.sleep(kRetryAfter);
    co_return true;
}

QString CallAnswerer::nextToAnswer() {
    for (auto room = _rooms.begin(); room != _rooms.end(); ++room) {
        if (!othersInCall(room.key())) continue;
        if (!room->encrypted) return room.key();
        // The exchange lets the notice through once per room, though each settle may come past
        // here.
        if (!std::exchange(room->toldEncrypted, true))
            say("leaving the call in " + room.key() + " unanswered: the room is encrypted");
    }
    return {};
}

Task<> CallAnswerer::answer(QString room) {
    say("answering the call in " + room);
    // Set before the membership is sent, so that act withdraws it if anything further down throws.
    _inCall = room;
    const matrix::RoomId roomId(room);
    co_await setMembership(room, buildMembershipContent(std::nullopt, _deviceId, kMembershipExpiryMs, _focus,
                                                        roomId, matrix::UserId(_userId), true));
    // The OpenID token proves the user's identity to the token service, which gives out the media
    // server's credentials without seeing the Matrix access token.
    const Json openId =
        co_await request("POST", "v3/user/" + encoded(_userId) + "/openid/request_token", Json::object());
    const HttpResponse answer =
        co_await _http.send({.method = "POST",
                             .url = QUrl(_focus.livekitServiceUrl + "/sfu/get"),
                             .headers = {{"content-type", "application/json"}},
                             .body = sfuGetRequestBody(_deviceId, openId, roomId).serialize(),
                             .totalTimeout = 15s});
    const auto credentials = answer.isSuccess()
                                 ? parseSfuResponse(Json::tryParse(answer.body).value_or(Json::object()))
                                 : std::nullopt;
    if (!credentials)
        throw Error(QStringLiteral("The token service answered %1: %2")
                        .arg(answer.status)
                        .arg(QString::fromUtf8(answer.body)));
    // Left over as true from an earlier call, this would make act hang up the new one at once.
    _mediaEnded = false;
    _media = std::make_unique<HelperCallMedia>(HelperCallMedia::Options{.program = _options.mediaProgram});
    connect(_media.get(), &CallMedia::connectionChanged, this, [this](MediaConnection connection) {
        if (connection != MediaConnection::disconnected) return;
        say("the media connection ended");
        _mediaEnded = true;
        // If this comes while answer is still running, settle returns at once, but the settle that
        // follows answer sees _mediaEnded and hangs up.
        settle();
    });
    co_await _media->connect(false, {.micOn = true, .cameraOn = true}, credentials->jwt, credentials->url);
    say("in the call");
}

Task<> CallAnswerer::hangUp() {
    // Emptied before the first wait, so that no failure below can lead to a second hang-up of the
    // same call.
    const QString room = std::exchange(_inCall, {});
    say("leaving the call in " + room);
    if (const std::unique_ptr<CallMedia> media = std::move(_media)) {
        try {
            // A failure here is only logged, since the membership must still be withdrawn or the
            // others would go on seeing this user in the call.
            co_await media->disconnect();
        } catch (const Error& error) {
            say(error.message());
        }
    }
    co_await setMembership(room, Json::object());
}

Task<> CallAnswerer::setMembership(QString room, Json content) {
    // Joining and leaving write to the same state key, so each replaces the other: full content
    // joins, an empty object leaves.
    const QString stateKey = membershipStateKey(matrix::UserId(_userId), _deviceId, std::nullopt);
    co_await request(
        "PUT",
        "v3/rooms/" + encoded(room) + "/state/" + QLatin1String(kCallMemberType) + "/" + encoded(stateKey),
        std::move(content));
}

}  // namespace ostrel::test
