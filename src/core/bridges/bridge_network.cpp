/*
 * Holds the fixed facts about each supported chat network and works out which network a room is
 * bridged to. Bridge state events are looked at first, and the members' ids only if no event names
 * a known network.
 */
#include "core/bridges/bridge_network.h"

#include "matrix/event_types.h"
#include "matrix/rooms/room.h"

namespace ostrel {

const BridgeNetworkInfo& infoOf(BridgeNetwork network) {
    // Indexed by the enum's value, so the entries must stay in the order of `BridgeNetwork`.
    static const std::array<BridgeNetworkInfo, kBridgeNetworks.size()> kInfos = {{
        {.id = "whatsapp",
         .label = "WhatsApp",
         .botLocalpart = "whatsappbot",
         .icon = "forum",
         .unofficial = true},
        {.id = "telegram", .label = "Telegram", .botLocalpart = "telegrambot", .icon = "send"},
        {.id = "signal",
         .label = "Signal",
         .botLocalpart = "signalbot",
         .icon = "chat_bubble",
         .externalOnly = true,
         .unofficial = true},
    }};
    return kInfos[static_cast<std::size_t>(network)];
}

std::optional<BridgeNetwork> bridgeNetworkById(const QString& id) {
    for (const BridgeNetwork network : kBridgeNetworks) {
        if (infoOf(network).id == id) return network;
    }
    return std::nullopt;
}

std::optional<BridgeNetwork> bridgedNetworkOf(const matrix::Room& room) {
    for (const QLatin1StringView type : matrix::event_type::kBridgeStates) {
        for (const matrix::EventPtr& event : room.states(type)) {
            // An event with an unknown or missing protocol id is passed over, and the search goes
            // on.
            if (const auto network = bridgeNetworkById(event->content["protocol"]["id"].toString()))
                return network;
        }
    }
    // Made once: this is asked of every room.
    static const auto kBotPrefixes = [] {
        std::array<QString, kBridgeNetworks.size()> prefixes;
        // The closing colon ends the localpart: "@telegrambot:" matches the bot on any server, but
        // not a user called @telegrambot2.
        for (const BridgeNetwork network : kBridgeNetworks)
            prefixes[static_cast<std::size_t>(network)] = '@' + infoOf(network).botLocalpart + ':';
        return prefixes;
    }();
    for (const BridgeNetwork network : kBridgeNetworks) {
        if (room.hasStateKeyStartingWith(matrix::event_type::kMember,
                                         kBotPrefixes[static_cast<std::size_t>(network)]))
            return network;
    }
    return std::nullopt;
}

}  // namespace ostrel
