#pragma once

#include "base/observable.h"
#include "base/provider.h"
#include "core/bridges/bridge_network.h"
#include "core/l10n/catalogue.h"
#include "matrix/ids.h"

namespace ostrel {

/// In the order of the chips.
enum class ChatFilter {
    all,
    whatsapp,
    telegram,
    signal,
    unread,
    people,
    rooms,
    favourites,
    archived,
    spaces
};

std::optional<BridgeNetwork> networkOf(ChatFilter filter);
QString chatFilterLabel(ChatFilter filter, Strings strings);

/// The filters that get a chip: that of a network only if some room is bridged to it, or it is in force.
QList<ChatFilter> offeredFilters(ChatFilter current, const QList<BridgeNetwork>& bridged);

/// Both last for the run, whichever account is active.
extern const Provider<Observable<ChatFilter>> chatFilterProvider;
extern const Provider<Observable<matrix::RoomId>> selectedSpaceIdProvider;

}  // namespace ostrel
