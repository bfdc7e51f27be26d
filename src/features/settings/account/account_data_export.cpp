/*
 * Gathers one JSON document about the signed-in account, partly from requests to the homeserver
 * and the bridges, partly from what the client already holds. collectAccountData awaits its
 * sections one after another and sets them in that order, which becomes the order of the keys. The
 * small helpers each build one section and share the rule that an unknown value is written as
 * null, so its key stays in place. Failures stay inside their section: some become an error object
 * through part, while the profile and the network list fall back to values of their own.
 */
#include "features/settings/account/account_data_export.h"

#include <algorithm>

#include "base/deployment.h"
#include "base/error.h"
#include "core/ports/bridge_port.h"
#include "matrix/account/account.h"
#include "matrix/account/account_data.h"
#include "matrix/account/users.h"
#include "matrix/api/api.h"
#include "matrix/client.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"

namespace ostrel {
namespace {

using matrix::Client;

Json errorPart(const std::exception_ptr& error) {
    return Json::object({{"error", errorMessage(error)}});
}

/// The part that `collect` yields, or its error.
template <typename Collect>
Task<Json> part(Collect collect) {
    try {
        // The await has to happen inside the try. Handing the task on unawaited would let a failed
        // request throw past this catch and end the whole export.
        co_return co_await collect();
    } catch (const std::exception&) {
        co_return errorPart(std::current_exception());
    }
}

Json textOrNull(const QString& text) {
    // An empty string counts as unknown here, so a reader of the file meets null and never "".
    return text.isEmpty() ? Json() : Json(text);
}

QString utcTime(const QDateTime& time) {
    // Converting first makes times from different zones comparable: 14:30 at UTC+2 is written as
    // 12:30 with milliseconds and a trailing Z.
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QString membershipName(matrix::Membership membership) {
    using enum matrix::Membership;
    switch (membership) {
        case join: return "join";
        case invite: return "invite";
        case knock: return "knock";
        case ban: return "ban";
        // Leaves the switch for the shared return below, which also answers for a value outside
        // the enumerators. There is no default case, so compilers can warn when an enumerator is
        // added.
        case leave: break;
    }
    return "leave";
}

Task<Json> profile(Client& client) {
    // Both keys exist before the request, so a failure still yields a complete object.
    Json profile = Json::object({{"anzeigename", nullptr}, {"avatar", nullptr}});
    try {
        const matrix::Profile own = co_await client.users().profile(client.userId());
        profile.set("anzeigename", textOrNull(own.displayName));
        profile.set("avatar", textOrNull(own.avatarUrl.toString()));
    } catch (const std::exception&) {
        // The Matrix client reports no profile then; both stay null.
    }
    co_return profile;
}

Task<Json> linkedAddresses(Client& client) {
    const Json answer = co_await client.api().get(matrix::Path("v3/account/3pid"));
    Json addresses = Json::array();
    for (const JsonView threepid : answer["threepids"].elements())
        addresses.append(Json::object(
            {{"art", threepid["medium"].toString()}, {"adresse", threepid["address"].toString()}}));
    co_return addresses;
}

Task<Json> sessions(Client& client) {
    // Each entry carries the same four keys; a session without a name, a last-seen time or an
    // address gets null there.
    Json sessions = Json::array();
    for (const matrix::Device& device : co_await client.account().devices())
        sessions.append(
            Json::object({{"id", device.id},
                          {"name", textOrNull(device.displayName)},
                          {"zuletzt_gesehen", device.lastSeen ? Json(utcTime(*device.lastSeen)) : Json()},
                          {"letzte_ip", textOrNull(device.lastSeenIp)}}));
    co_return sessions;
}

Task<Json> pushTargets(Client& client) {
    Json targets = Json::array();
    for (const matrix::Pusher& pusher : co_await client.account().pushers()) {
        // A pusher need not have a URL in its data, and then the gateway is null while the target
        // is still listed.
        const std::optional<QString> gateway = pusher.data["url"].asString();
        targets.append(Json::object({{"app", pusher.appId},
                                     {"geraet", pusher.deviceDisplayName},
                                     {"gateway", gateway ? Json(*gateway) : Json()}}));
    }
    co_return targets;
}

Json accountSettings(const Client& client) {
    const matrix::AccountDataMap& all = client.accountData().all();
    QStringList types = all.keys();
    // Sorting the types keeps two exports of the same settings in the same order, whatever order
    // the map gives its keys in.
    std::ranges::sort(types);
    Json settings = Json::object();
    for (const QString& type : types) settings.set(type, all[type]);
    return settings;
}

Json chats(const Client& client) {
    Json chats = Json::array();
    // The rooms of all() come first, then the archived ones; the status field tells them apart by
    // membership.
    for (const QList<matrix::Room*>* rooms : {&client.rooms().all(), &client.rooms().archive()}) {
        for (const matrix::Room* room : *rooms) {
            // The test further down asks whether a count is present, not whether it is above zero:
            // a known count of 0 is written as 0, an unknown one as null.
            const std::optional<int> members = room->summary().joinedMemberCount;
            chats.append(Json::object({{"id", room->id()},
                                       {"name", room->displayName()},
                                       {"status", membershipName(room->membership())},
                                       {"direktchat", room->isDirect()},
                                       {"verschluesselt", room->isEncrypted()},
                                       {"mitglieder", members ? Json(*members) : Json()}}));
        }
    }
    return chats;
}

Task<Json> connectedNetworks(BridgePort& bridges) {
    Json networks = Json::object();
    QList<BridgeLogins> all;
    try {
        all = co_await bridges.bridgeLogins();
    } catch (const std::exception&) {
        co_return networks;  // An unreadable directory lists no bridge.
    }
    for (const BridgeLogins& bridge : all) {
        // The error is tested first, so a bridge that failed is never mistaken for one without a
        // login list. The outcomes stay distinct: an error object, null for an absent list, and []
        // for a list that is present but empty.
        if (bridge.error) {
            networks.set(bridge.network, errorPart(bridge.error));
        } else if (!bridge.logins) {
            networks.set(bridge.network, nullptr);
        } else {
            Json logins = Json::array();
            for (const BridgeLogins::Login& login : *bridge.logins)
                logins.append(Json::object({{"id", login.id},
                                            {"name", login.name},
                                            {"status", login.state ? Json(*login.state) : Json()}}));
            networks.set(bridge.network, std::move(logins));
        }
    }
    co_return networks;
}

}  // namespace

QString accountDataFileName(const QDateTime& now) {
    // Uses the local date, unlike the UTC time inside the document: at UTC+2, an export made at
    // 23:30 UTC is named after the next day.
    return "ostrel-kontodaten-" + now.toLocalTime().toString("yyyy-MM-dd") + ".json";
}

// Client and bridges are held by reference across every wait, so both must outlive the task.
Task<Json> collectAccountData(Client& client, BridgePort& bridges, QDateTime now) {
    const matrix::UserId user = client.userId();
    // Checked before the first request, since every section describes this user.
    if (user.isEmpty()) throw Error("Not signed in");
    const QString app = "Ostrel " + deployment::version + "+" + QString::number(deployment::buildNumber);
    const QUrl homeserver = client.homeserver();

    Json document =
        Json::object({{"exportiert", utcTime(now)},
                      {"app", app},
                      {"konto", user},
                      {"homeserver", homeserver.isEmpty() ? Json() : Json(homeserver.toString())}});
    // Needs no part around it, because profile catches its own failure and answers with nulls.
    document.set("profil", co_await profile(client));
    document.set("verknuepfte_adressen", co_await part([&client] { return linkedAddresses(client); }));
    document.set("sitzungen", co_await part([&client] { return sessions(client); }));
    document.set("push_ziele", co_await part([&client] { return pushTargets(client); }));
    // The settings, the ignored users and the chats are read from the client without waiting, as
    // they stand once the requests above have ended.
    document.set("kontoeinstellungen", accountSettings(client));
    document.set("ignorierte_nutzer", Json::arrayOf(client.users().ignored()));
    document.set("chats", chats(client));
    document.set("verbundene_netzwerke", co_await connectedNetworks(bridges));
    co_return document;
}

}  // namespace ostrel
