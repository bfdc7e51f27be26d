/*
 * Holds what is known of one room and derives its name, picture, links and permissions from that
 * on each call. Changes enter through `apply`, which stores the whole update before it emits
 * signals, so that listeners see a consistent room. A joined room may hold just the part of its
 * state that a list needs until `load` fetches the rest from the store. The outbox, the actions
 * and the members are created on first use.
 */
#include "matrix/rooms/room.h"

#include <algorithm>
#include <ranges>

#include "matrix/account/account_data.h"
#include "matrix/client.h"
#include "matrix/media/mxc.h"
#include "matrix/rooms/last_event.h"
#include "matrix/rooms/listed_state.h"
#include "matrix/rooms/room_actions.h"
#include "matrix/rooms/room_members.h"
#include "matrix/rooms/rooms.h"
#include "matrix/store/store.h"
#include "matrix/store/stored_room.h"
#include "matrix/timeline/outbox.h"
#include "matrix/timeline/timeline.h"

namespace ostrel::matrix {

namespace {

constexpr qsizetype kMaxNamesInTitle = 5;

/// A link between a space and a room counts only while it names servers to join through.
QList<EventPtr> liveLinks(QList<EventPtr> links) {
    // Clearing a link's content is how it is removed, and "via" then has size 0 as well.
    links.removeIf([](const EventPtr& link) { return link->content["via"].size() == 0; });
    return links;
}

QList<RoomId> linkedRooms(const QList<EventPtr>& links) {
    QList<RoomId> rooms;
    // The state key can be dereferenced because the links come from `_state`, where each event was
    // filed under it.
    for (const EventPtr& link : links) rooms.append(RoomId(*link->stateKey));
    return rooms;
}

/// Lets go of the state of a room, held by type and state key, that a restart would not load.
template <typename State>
void keepListedState(State& state, const RoomSummary& summary, const Client& client) {
    QList<UserId> members = listedMembers(summary, summary.lastEvent, client.userId());
    if (isSmallRoom(summary)) {
        QList<QStringView> keys;
        // The state is ordered by type and then key, so the members lie next to each other and the
        // walk can stop at the first other type.
        for (auto held = state.lower_bound(std::pair(QAnyStringView(event_type::kMember), QStringView()));
             held != state.end() && held->first.first == event_type::kMember; ++held)
            keys.append(held->first.second);
        // Sorting as the store does picks the members that a restart would load. Of nine members,
        // the ninth goes unless `listedMembers` has named it.
        std::ranges::sort(keys, isStoredBefore);
        for (const QStringView key : keys.mid(0, kSmallRoomMemberLimit))
            members.append(UserId(key.toString()));
    }
    const QStringList& important = client.config().importantStateTypes;
    // The ids were copied out of `keys` above, as its views refer to strings of entries that may
    // be erased here. Members are judged by user alone, so listing their type as important does
    // not keep them.
    std::erase_if(state, [&](const auto& held) {
        const auto& [type, key] = held.first;
        return type == event_type::kMember ? !members.contains(UserId(key))
                                           : !isListedStateType(type, important);
    });
}

}  // namespace

Room::Room(Client& client, RoomId id) : _client(client), _id(std::move(id)) {}

Room::~Room() = default;

Task<> Room::load() {
    if (_loaded) co_return;
    // Set before the first wait, so that a sync arriving meanwhile does not cut the state down
    // again. `_loaded` is set only at the end, so a load that threw can be tried again.
    _holdsAllState = true;
    auto details = co_await _client.store().transact([id = _id](StoreContext& context) {
        const std::optional<StoredRoom> room = StoredRoom::find(context, id);
        // A room that is not in the store gives an empty list, and the load then succeeds without
        // adding anything.
        return room ? QList{room->details()} : QList<RoomUpdate>();
    });
    co_await _client.rooms().apply(std::move(details));
    _loaded = true;
}

Task<std::unique_ptr<Timeline>> Room::openTimeline() {
    co_await load();
    std::unique_ptr<Timeline> timeline(new Timeline(*this));
    co_await timeline->loadStored();
    co_return timeline;
}

Outbox& Room::outbox() {
    if (!_outbox) {
        _outbox = std::make_unique<Outbox>(*this);
        // An echo can be the room's last event, so a change to one may move the room in the list.
        connect(_outbox.get(), &Outbox::echoChanged, this, &Room::announceChange);
        connect(_outbox.get(), &Outbox::echoRemoved, this, &Room::announceChange);
    }
    return *_outbox;
}

RoomActions& Room::actions() {
    if (!_actions) _actions = std::make_unique<RoomActions>(*this);
    return *_actions;
}

RoomMembers& Room::members() const {
    // The members are the room's own part, which reads and fetches on its behalf.
    if (!_members) _members = std::make_unique<RoomMembers>(const_cast<Room&>(*this));
    return *_members;
}

EventPtr Room::lastEvent() const {
    const EventPtr& synced = _summary.lastEvent;
    const QList<EventPtr> echoes = _outbox ? _outbox->echoes() : QList<EventPtr>();
    // Goes from the newest echo to the oldest. A failed echo from time 100 gives way to a synced
    // event from time 200, but one that has not failed stays in front whatever its time. The
    // outbox is not created merely to look.
    for (const EventPtr& echo : echoes | std::views::reverse) {
        const bool isOvertaken =
            echo->status == SendStatus::failed && synced && synced->originServerTs > echo->originServerTs;
        if (isConversation(*echo) && !isOvertaken) return echo;
    }
    return synced;
}

EventPtr Room::state(QAnyStringView type, QStringView stateKey) const {
    // Before `load`, null can also mean that the event is in the store but not held in memory.
    const auto found = _state.find(StateKeyView(type, stateKey));
    return found != _state.end() ? found->second : nullptr;
}

JsonView Room::stateContent(QAnyStringView type, QStringView stateKey) const {
    const EventPtr event = state(type, stateKey);
    return event ? event->content.view() : JsonView();
}

QList<EventPtr> Room::states(QAnyStringView type) const {
    QList<EventPtr> events;
    // The empty key sorts before all others, so this finds the first event of the type.
    for (auto it = _state.lower_bound(StateKeyView(type, {}));
         it != _state.end() && QAnyStringView::equal(it->first.first, type); ++it)
        events.append(it->second);
    return events;
}

bool Room::hasStateKeyStartingWith(QAnyStringView type, QStringView prefix) const {
    // Keys that start with the prefix sort from the prefix onwards without a gap, so looking at
    // the first one is enough.
    const auto first = _state.lower_bound(StateKeyView(type, prefix));
    return first != _state.end() && QAnyStringView::equal(first->first.first, type) &&
           first->first.second.startsWith(prefix);
}

QString Room::displayName() const {
    if (const QString own = name().trimmed(); !own.isEmpty()) return own;
    if (const QString alias = canonicalAlias(); !alias.isEmpty()) return alias;
    return nameFromMembers();
}

QString Room::nameFromMembers() const {
    QList<Member> others;
    for (const UserId& hero : _summary.heroes) others.append(members().get(hero));
    // Without heroes the name is built from whichever members are known.
    if (others.isEmpty()) others = members().known();
    others.removeIf([this](const Member& member) { return member.id == _client.userId(); });
    // A bridged direct chat also holds the bridge's bot.
    if (const std::optional<UserId> partner = directPartner()) others = {members().get(*partner)};
    // With no state held at all it is too early to call the room empty, so the name stays blank.
    if (others.isEmpty()) return _state.empty() ? QString() : QStringLiteral("Empty chat");

    QStringList names;
    for (const Member& member : others.mid(0, kMaxNamesInTitle)) names.append(member.name());
    const QString list = names.join(QStringLiteral(", "));
    // Without a joined count the number of unnamed members cannot be told, and a direct chat is
    // named after the partner alone.
    if (!_summary.joinedMemberCount || isDirect()) return list;

    // Everyone but the own user. Example: 8 joined and 1 invited make 8; with five names listed, "
    // and 3 others" follows. At 0 the others have gone, and the names tell who they were.
    const int company = *_summary.joinedMemberCount + _summary.invitedMemberCount.value_or(0) - 1;
    if (company <= 0) return QStringLiteral("Empty chat (was %1)").arg(list);
    const qsizetype unnamed = company - names.size();
    // More names than company can occur, since the names may include people who have left.
    if (unnamed <= 0) return list;
    return list +
           (unnamed == 1 ? QStringLiteral(" and 1 other") : QStringLiteral(" and %1 others").arg(unnamed));
}

QString Room::name() const {
    return stateContent(event_type::kName)["name"].toString();
}

QString Room::topic() const {
    return stateContent(event_type::kTopic)["topic"].toString();
}

QString Room::canonicalAlias() const {
    return stateContent(event_type::kCanonicalAlias)["alias"].toString();
}

QUrl Room::avatarUrl() const {
    // A picture set for the room wins; the partner's stands in for it in a direct chat only.
    if (const QUrl own = mxcUrl(stateContent(event_type::kAvatar)["url"]); !own.isEmpty()) return own;
    const std::optional<UserId> partner = directPartner();
    return partner ? members().get(*partner).avatarUrl : QUrl();
}

QList<EventId> Room::pinnedEvents() const {
    const QStringList ids = stateContent(event_type::kPinnedEvents)["pinned"].toStringList();
    return {ids.begin(), ids.end()};
}

QString Room::roomType() const {
    return stateContent(event_type::kCreate)["type"].toString();
}

bool Room::isSpace() const {
    // Compared as it is stored: every room of the list is asked.
    return stateContent(event_type::kCreate)["type"].utf8() == "m.space";
}

QList<RoomId> Room::spaceChildren() const {
    QList<EventPtr> links = liveLinks(states(event_type::kSpaceChild));
    std::ranges::stable_sort(links, {}, [](const EventPtr& link) {
        const JsonView order = link->content["order"];
        // False sorts before true, so links with an "order" text come first, by its bytes; the
        // others follow. Equal orders fall back on the time of the link, and the stable sort
        // leaves full ties in the order of the state.
        return std::tuple(!order.isString(), order.utf8(), link->originServerTs);
    });
    return linkedRooms(links);
}

QList<RoomId> Room::spaceParents() const {
    return linkedRooms(liveLinks(states(event_type::kSpaceParent)));
}

std::optional<UserId> Room::directPartner() const {
    if (auto partner = _client.accountData().directPartnerOf(_id)) return partner;
    // An invitation may not be listed in the account data yet. The own member event then tells
    // whether the chat is direct, and its sender, the inviter, is the partner.
    if (membership() != Membership::invite) return std::nullopt;
    const EventPtr invitation = state(event_type::kMember, _client.userId().toString());
    return invitation && invitation->content["is_direct"].toBool() ? std::optional(invitation->sender)
                                                                   : std::nullopt;
}

PowerLevels Room::powerLevels() const {
    return {state(event_type::kPowerLevels), state(event_type::kCreate)};
}

Permissions Room::permissions() const {
    return {powerLevels(), _client.userId(), membership()};
}

JsonView Room::accountData(const QString& type) const {
    const auto found = _accountData.constFind(type);
    return found != _accountData.cend() ? found->view() : JsonView();
}

bool Room::hasTag(const QString& tag) const {
    return accountData(event_type::kTag)["tags"][tag].exists();
}

bool Room::isMarkedUnread() const {
    const bool legacy = accountData(QStringLiteral("com.famedly.marked_unread"))["unread"].toBool();
    // The older key is just the fallback: once the current one has an "unread" value, even false,
    // it decides.
    return accountData(event_type::kMarkedUnread)["unread"].toBool(legacy);
}

EventId Room::fullyReadEventId() const {
    return EventId(accountData(event_type::kFullyRead)["event_id"].toString());
}

void Room::apply(const RoomUpdate& update) {
    if (update.summary) _summary = *update.summary;
    // Must follow the summary, because trimming the state reads the heroes, the counts and the
    // last event from it.
    applyState(update);
    // Merges by type: types that the update does not mention keep their content.
    _accountData.insert(update.accountData);
    for (const Receipt& receipt : update.receipts) _receipts.add(receipt);
    if (update.typingUsers) _typingUsers = *update.typingUsers;

    // Timelines first, so that they can turn an echo into its server copy before the echo goes.
    emit applied(update);
    for (const auto& [transactionId, id] : update.delivered.asKeyValueRange())
        outbox().markDelivered(transactionId, id);

    // State that `load` brings from the store is not announced one by one, only through `applied`
    // and `changed`.
    for (const EventPtr& event : update.state) emit stateChanged(event);
    if (!update.receipts.isEmpty()) emit receiptsChanged();
    if (update.typingUsers) emit typingChanged();
    announceChange();
}

void Room::announceChange() {
    // Reordered first, so that whoever reacts to `changed` finds the room in its new place.
    _client.rooms().reorder(*this);
    emit changed();
}

void Room::applyState(const RoomUpdate& update) {
    if (update.replacesState) _state.clear();
    for (const EventPtr& event : update.state) _state[{event->type, *event->stateKey}] = event;
    // A joined room that is new or starts afresh holds what it would hold after a restart; `load` brings the
    // rest from the store.
    if (update.replacesState && !_holdsAllState && membership() == Membership::join)
        keepListedState(_state, _summary, _client);
    // Runs after the trimming, which would otherwise drop what was just loaded.
    for (const EventPtr& event : update.loadedState) {
        // An event that is held already keeps its identity, by which views tell that nothing has changed.
        EventPtr& held = _state[{event->type, *event->stateKey}];
        // The lookup above creates a null entry for a key not yet held, which is filled here.
        if (!held || held->id != event->id) held = event;
    }
}

}  // namespace ostrel::matrix
