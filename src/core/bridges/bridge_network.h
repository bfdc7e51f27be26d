#pragma once

#include <array>
#include <optional>

#include <QString>

#include "matrix/forward.h"

namespace ostrel {

/// The chat networks that a homeserver may bridge, in the order in which they are shown.
enum class BridgeNetwork { whatsapp, telegram, signal };

inline constexpr std::array kBridgeNetworks = {BridgeNetwork::whatsapp, BridgeNetwork::telegram,
                                               BridgeNetwork::signal};

struct BridgeNetworkInfo {
    QString id;
    QString label;
    QString botLocalpart;
    QString icon;
    bool externalOnly = false;  ///< The operator's server does not offer it.
    bool unofficial = false;    ///< Connecting it needs the user's consent first.
};

const BridgeNetworkInfo& infoOf(BridgeNetwork network);
std::optional<BridgeNetwork> bridgeNetworkById(const QString& id);

/// The network that the room's bridge state names, else the one whose bot is among its members.
std::optional<BridgeNetwork> bridgedNetworkOf(const matrix::Room& room);

}  // namespace ostrel
