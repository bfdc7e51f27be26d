/*
 * Turns account operations into single requests to the homeserver's client API and its JSON
 * answers into plain structs. Nothing is cached, so each listing reflects the server at the time
 * of the call, and failures reach the caller as the exceptions the API layer throws. Deactivation
 * is the exception in both respects: it accepts one kind of failure as success and then drops the
 * local session.
 */
#include "matrix/account/account.h"

#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/session/auth.h"

namespace ostrel::matrix {

namespace {

// Leaves the key out entirely when there is no `auth`, as in the first attempt, which serves to
// learn the flows. The caller then repeats the call with the completed data.
Json withAuth(Json body, std::optional<Json> auth) {
    if (auth) body.set("auth", std::move(*auth));
    return body;
}

Device deviceFromJson(JsonView json) {
    // Filled by position, so these values must follow the order of Device's fields.
    Device device{json["device_id"].toString(), json["display_name"].toString(),
                  json["last_seen_ip"].toString()};
    // Without a timestamp `lastSeen` stays empty, rather than becoming the start of 1970.
    if (const auto lastSeen = json["last_seen_ts"].asInt())
        device.lastSeen = QDateTime::fromMSecsSinceEpoch(*lastSeen);
    return device;
}

Pusher pusherFromJson(JsonView json) {
    return {.appId = json["app_id"].toString(),
            .pushKey = json["pushkey"].toString(),
            .kind = json["kind"].toString(),
            .appDisplayName = json["app_display_name"].toString(),
            .deviceDisplayName = json["device_display_name"].toString(),
            .language = json["lang"].toString(),
            .data = json["data"]};
}

}  // namespace

Task<> Account::setDisplayName(QString name) {
    co_await _client.api().put(Path("v3/profile/{}/displayname", _client.userId()),
                               Json::object({{"displayname", name}}));
}

Task<> Account::setAvatar(QUrl mxc) {
    co_await _client.api().put(Path("v3/profile/{}/avatar_url", _client.userId()),
                               Json::object({{"avatar_url", mxc.toString()}}));
}

Task<QList<Device>> Account::devices() {
    const Json answer = co_await _client.api().get(Path("v3/devices"));
    QList<Device> devices;
    for (const JsonView device : answer["devices"].elements()) {
        // The id is what renaming and deleting need, so entries without a textual one are left
        // out.
        if (device["device_id"].isString()) devices.append(deviceFromJson(device));
    }
    co_return devices;
}

Task<> Account::renameDevice(QString deviceId, QString name) {
    co_await _client.api().put(Path("v3/devices/{}", deviceId), Json::object({{"display_name", name}}));
}

Task<> Account::deleteDevice(QString deviceId, std::optional<Json> auth) {
    co_await _client.api().remove(Path("v3/devices/{}", deviceId), withAuth(Json::object(), std::move(auth)));
}

Task<> Account::deleteDevices(QStringList deviceIds, std::optional<Json> auth) {
    co_await _client.api().post(Path("v3/delete_devices"),
                                withAuth(Json::object({{"devices", deviceIds}}), std::move(auth)));
}

Task<QList<Pusher>> Account::pushers() {
    const Json answer = co_await _client.api().get(Path("v3/pushers"));
    QList<Pusher> pushers;
    for (const JsonView pusher : answer["pushers"].elements()) pushers.append(pusherFromJson(pusher));
    co_return pushers;
}

Task<> Account::setPusher(Pusher pusher) {
    co_await _client.api().post(Path("v3/pushers/set"),
                                Json::object({{"app_id", pusher.appId},
                                              {"pushkey", pusher.pushKey},
                                              {"kind", pusher.kind},
                                              {"app_display_name", pusher.appDisplayName},
                                              {"device_display_name", pusher.deviceDisplayName},
                                              {"lang", pusher.language},
                                              {"data", pusher.data}}));
}

// The protocol has no separate call for removal: posting to the same endpoint with a null `kind`
// deletes the pusher that `app_id` and `pushkey` identify. setPusher() can't do this, as it sends
// `kind` as a string.
Task<> Account::deletePusher(Pusher pusher) {
    co_await _client.api().post(
        Path("v3/pushers/set"),
        Json::object({{"app_id", pusher.appId}, {"pushkey", pusher.pushKey}, {"kind", nullptr}}));
}

Task<Json> Account::openIdToken() {
    // No body is passed; Api::post() fills in an empty object.
    co_return co_await _client.api().post(Path("v3/user/{}/openid/request_token", _client.userId()));
}

Task<> Account::changePassword(QString password, OtherDevices others, std::optional<Json> auth) {
    // `logout_devices` is sent in both cases, because the Matrix specification lets it default to
    // true: leaving it out for OtherDevices::keep would sign the other devices out.
    Json body =
        Json::object({{"new_password", password}, {"logout_devices", others == OtherDevices::logOut}});
    co_await _client.api().post(Path("v3/account/password"), withAuth(std::move(body), std::move(auth)));
}

Task<> Account::deactivate(Messages messages, std::optional<Json> auth) {
    const Json body = withAuth(Json::object({{"erase", messages == Messages::erase}}), std::move(auth));
    try {
        co_await _client.api().post(Path("v3/account/deactivate"), body);
    } catch (const SessionEndedError&) {
        // The sync learned of it first.
    }
    // Reached after success only. Other errors, such as a demand for authentication, leave through
    // the exception and keep the session usable for another attempt.
    co_await _client.auth().forgetSession();
}

}  // namespace ostrel::matrix
