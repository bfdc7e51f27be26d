/*
 * Answers the few requests that a client needs to sign in and sync, through rules of the base
 * class. Rules that a test adds later are newer and win over these. Syncs take queued bodies in
 * order; with none queued, a long poll is parked until one comes.
 */
#include "support/scripted_homeserver.h"

namespace ostrel::test {

ScriptedHomeserver::ScriptedHomeserver() {
    on("GET", "/versions$", script::json(Json::object({{"versions", QStringList{"v1.11"}}})));
    on("GET", "/login$", script::json(Json::parse(R"({"flows": [{"type": "m.login.password"}]})")));
    on("POST", "/login$",
       script::json(Json::object(
           {{"user_id", QString(kUserId)}, {"device_id", "DEVICE"}, {"access_token", "token"}})));
    on("GET", "/sync$", [this](Exchange& exchange) { serveSync(exchange); });
}

RawUser ScriptedHomeserver::user() const {
    return {.homeserver = url(), .id = kUserId, .name = "me", .password = "any", .accessToken = "token"};
}

void ScriptedHomeserver::queueSync(QByteArray body) {
    _syncs.push_back(std::move(body));
    // If the waiting connection has died, the pointer is null and the body stays queued for the
    // next sync.
    if (Exchange* waiting = std::exchange(_longPoll, nullptr)) serveSync(*waiting);
}

void ScriptedHomeserver::serveSync(Exchange& exchange) {
    const QString since = exchange.request.query("since");
    // A queued body goes out whatever `since` says. The empty answer echoes `since`, so the
    // client's position stays where it was.
    if (!_syncs.empty()) {
        exchange.answer({.body = std::move(_syncs.front())});
        _syncs.pop_front();
    } else if (since.isEmpty() || exchange.request.query("timeout") == u"0") {
        exchange.answer(
            Answer::json(Json::object({{"next_batch", since.isEmpty() ? QString("start") : since}})));
    } else {
        _longPoll = &exchange;
    }
}

}  // namespace ostrel::test
