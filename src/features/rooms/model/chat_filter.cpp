/*
 * Provides the chosen filter and space as observables and maps filters to networks, labels and
 * chips. The label and chip functions both rely on networkOf() to link a filter to its network.
 */
#include "features/rooms/model/chat_filter.h"

#include "features/rooms/rooms_strings.h"

namespace ostrel {

const Provider<Observable<ChatFilter>> chatFilterProvider([](ProviderScope&) {
    return std::make_unique<Observable<ChatFilter>>(ChatFilter::all);
});
const Provider<Observable<matrix::RoomId>> selectedSpaceIdProvider([](ProviderScope&) {
    return std::make_unique<Observable<matrix::RoomId>>();
});

std::optional<BridgeNetwork> networkOf(ChatFilter filter) {
    switch (filter) {
        case ChatFilter::whatsapp: return BridgeNetwork::whatsapp;
        case ChatFilter::telegram: return BridgeNetwork::telegram;
        case ChatFilter::signal: return BridgeNetwork::signal;
        // A network filter without a case of its own would land here, and offeredFilters() would
        // then keep its chip whatever is bridged.
        default: return std::nullopt;
    }
}

QString chatFilterLabel(ChatFilter filter, Strings strings) {
    const RoomsStrings texts(strings);
    switch (filter) {
        case ChatFilter::all: return texts.all();
        case ChatFilter::whatsapp:
        case ChatFilter::telegram:
        // The dereference holds because networkOf() has a value for exactly these three filters.
        case ChatFilter::signal: return infoOf(*networkOf(filter)).label;
        case ChatFilter::unread: return texts.unread();
        case ChatFilter::people: return texts.people();
        case ChatFilter::rooms: return texts.rooms();
        case ChatFilter::favourites: return texts.favourites();
        case ChatFilter::archived: return texts.archived();
        case ChatFilter::spaces: return texts.space();
    }
    Q_UNREACHABLE();
}

QList<ChatFilter> offeredFilters(ChatFilter current, const QList<BridgeNetwork>& bridged) {
    using enum ChatFilter;
    QList filters = {all, whatsapp, telegram, signal, unread, people, rooms, favourites, archived, spaces};
    // With signal in force and only whatsapp bridged, telegram is removed, whatsapp and signal
    // stay, and filters without a network are untouched.
    filters.removeIf([&](ChatFilter filter) {
        const auto network = networkOf(filter);
        return network && filter != current && !bridged.contains(*network);
    });
    return filters;
}

}  // namespace ostrel
