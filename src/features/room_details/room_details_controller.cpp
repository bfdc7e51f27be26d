/*
 * Gathers one room's facts, setting rows and pinned messages for display, and carries out the
 * changes the user asks for. follow() binds to the room once the client knows it, and refresh()
 * then rebuilds the setting rows, starts loading pins that have changed and emits changed. Aliases
 * and pins arrive through coroutines that keep their results in the room's RoomFactsCache and
 * check after waiting that they are still wanted. Edits run from activateSetting() through a
 * dialog or sheet to a room action with feedback; they do not touch the rows themselves.
 */
#include "features/room_details/room_details_controller.h"

#include <QFile>
#include <QFileInfo>

#include "base/error.h"
#include "core/matrix/display_names.h"
#include "core/matrix/event_preview.h"
#include "core/matrix/mxc_image.h"
#include "core/matrix/permalinks.h"
#include "core/matrix/room_status.h"
#include "core/overlays/overlays.h"
#include "core/ports/call_port.h"
#include "core/ports/room_files_port.h"
#include "core/prefs/room_levels.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/utils/format.h"
#include "features/room_details/avatar_history.h"
#include "features/room_details/room_details_strings.h"
#include "features/room_details/room_facts_cache.h"
#include "features/room_details/room_member_list.h"
#include "features/room_details/room_settings.h"
#include "features/rooms/actions/room_commands.h"
#include "matrix/client.h"
#include "matrix/event_types.h"
#include "matrix/media/media.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/room_actions.h"
#include "matrix/rooms/room_members.h"
#include "matrix/rooms/rooms.h"
#include "matrix/timeline/history.h"
#include "platform/file_dialogs.h"

namespace ostrel {
namespace {

namespace type = matrix::event_type;

constexpr qsizetype kStackedAvatars = 5;
// More pins are resolved than shown, because unreadable ones drop out in loadPins(). If 3 of 20
// fail, 17 remain and the first 5 of those become rows.
constexpr qsizetype kResolvedPins = 20;
constexpr qsizetype kShownPins = 5;
const QString kFavouriteTag = QStringLiteral("m.favourite");
const QStringList kPictureExtensions = {"png", "jpg", "jpeg", "gif", "webp"};

enum class Setting { name, topic, notifications, addresses, joinRule, history, encryption, version };

// The keys must match the row ids that refreshSettings() assigns: activateSetting() looks up the
// same string in both places and ignores an id that either one lacks.
const QHash<QString, Setting> kSettingIds = {
    {"name", Setting::name},
    {"topic", Setting::topic},
    {"notifications", Setting::notifications},
    {"addresses", Setting::addresses},
    {"joinRule", Setting::joinRule},
    {"history", Setting::history},
    {"encryption", Setting::encryption},
    {"version", Setting::version},
};

QString stateString(const matrix::Room& room, QLatin1StringView type, const char* key) {
    return room.stateContent(type)[key].toString();
}

}  // namespace

RoomDetailsController::RoomDetailsController(Services services, std::unique_ptr<RoomCommands> commands,
                                             matrix::RoomId room)
    : _services(services), _commands(std::move(commands)), _roomId(std::move(room)) {
    matrix::Rooms& rooms = services.client.rooms();
    connect(&rooms, &matrix::Rooms::roomChanged, this, [this](matrix::Room* changed) {
        // The client may not know the room yet when the controller is made; it is then taken up
        // here at its first report. The test for an empty _room keeps later reports from
        // connecting the same signals again.
        if (!_room && changed->id() == _roomId) follow(changed);
    });
    connect(&rooms, &matrix::Rooms::roomRemoved, this, [this](const matrix::RoomId& id) {
        if (id == _roomId) _refresh.request();
    });
    connect(&services.filesPort, &Port::changed, this, &RoomDetailsController::refreshPorts);
    connect(&services.callPort, &Port::changed, this, &RoomDetailsController::refreshPorts);
    // The setting rows store finished texts, so a new language means building them again.
    Strings::installed().watch(this, [this](Strings) { refresh(); });
    follow(services.client.room(_roomId));
    refreshPorts();
}

// A std::unique_ptr<RoomCommands> can only be destroyed where RoomCommands is a complete type,
// which its include ensures here.
RoomDetailsController::~RoomDetailsController() = default;

void RoomDetailsController::follow(matrix::Room* room) {
    _room = room;
    // Without a room, refresh() still empties the setting rows and emits changed.
    if (!room) return refresh();
    // Connected before load() starts, so that a change reported during the load is not missed.
    connect(room, &matrix::Room::changed, this, [this] { _refresh.request(); });
    // The room loads all its state once, so that the rows know every setting.
    room->load().detach();
    _members = &RoomMemberList::of(*room);
    connect(_members, &RoomMemberList::changed, this, &RoomDetailsController::changed);
    // A task starts as soon as it exists. With cached aliases this one finishes before the
    // refresh() below; otherwise the addresses row makes do with its fallbacks until the answer is
    // in.
    loadAliases().detach();
    refresh();
}

void RoomDetailsController::refresh() {
    refreshSettings();
    if (_room) {
        QList<matrix::EventId> pins = _room->pinnedEvents().mid(0, kResolvedPins);
        // The lists are compared with their order, so going from pins A, B to B, A loads again,
        // while an unrelated change of the room does not. When the last pin is removed, the empty
        // list differs too, and loadPins() clears the rows.
        if (pins != _requestedPins) {
            // Noted before the load ends, so that a refresh in the meantime does not request the
            // same pins twice. The raised generation tells a load that is still waiting that it
            // has been overtaken.
            _requestedPins = pins;
            loadPins(pins, ++_pinsGeneration).detach();
        }
    }
    emit changed();
}

void RoomDetailsController::refreshPorts() {
    // Both ports are asked again whichever of them has changed. The grid also decides whether
    // showsAllMedia() holds.
    _mediaGrid = _services.filesPort.mediaGrid(_roomId);
    _exportRows = _services.filesPort.exportRows(_roomId);
    _callRows = _services.callPort.roomDetailsRows(_roomId);
    emit portsChanged();
}

QString RoomDetailsController::displayName() const {
    return _room ? roomDisplayName(*_room) : QString();
}

QUrl RoomDetailsController::avatarUrl() const {
    return _room ? _room->avatarUrl() : QUrl();
}

QUrl RoomDetailsController::avatarSource() const {
    // The qualification is needed: inside the class, the plain name finds this method and hides
    // the free function.
    return ostrel::avatarSource(_services.client, avatarUrl());
}

QString RoomDetailsController::address() const {
    if (!_room) return {};
    const QString alias = _room->canonicalAlias();
    // The room id stands in for a missing alias, so share() and copyAddress() have something to
    // copy for a room without one.
    return alias.isEmpty() ? _roomId.toString() : alias;
}

QString RoomDetailsController::topic() const {
    return _room ? _room->topic().trimmed() : QString();
}

bool RoomDetailsController::longTopic() const {
    return isLongTopic(topic());
}

bool RoomDetailsController::encrypted() const {
    return _room && _room->isEncrypted();
}

QString RoomDetailsController::memberCountText() const {
    if (!_room) return {};
    // Without the server's count, everyone who is or may soon be in the room counts, not only who has joined.
    const std::optional<int> joined = _room->summary().joinedMemberCount;
    // With 3 joined, 1 invited and 1 knocking member known, the text says 5 until the server's
    // count is there; a count of 3 then replaces it. A server count of 0 is taken as it is, since
    // only its absence triggers the fallback.
    const int count = joined ? *joined
                             : int(_room->members()
                                       .known({matrix::Membership::join, matrix::Membership::invite,
                                               matrix::Membership::knock})
                                       .size());
    return formatMemberCount(count, Strings::current());
}

bool RoomDetailsController::canChangePicture() const {
    return _room && _room->permissions().canSendState(type::kAvatar);
}

bool RoomDetailsController::muted() const {
    return _room && isMuted(*_room);
}

bool RoomDetailsController::favourite() const {
    return _room && _room->hasTag(kFavouriteTag);
}

QString RoomDetailsController::peopleSubtitle() const {
    const qsizetype count = _members ? _members->presentCount() : 0;
    const RoomDetailsStrings texts;
    // Zero is read as a list that has not arrived yet, not as an empty room.
    return count == 0 ? texts.loading() : texts.personCount(static_cast<int>(count));
}

QList<AvatarStackEntry> RoomDetailsController::avatarStack() const {
    QList<AvatarStackEntry> stack;
    if (!_members) return stack;
    for (const MemberInfo& member : _members->members()) {
        // The limit applies to the entries taken, not to the members visited, so banned ones use
        // up no place. If the second of seven members is banned, the stack holds members 1, 3, 4,
        // 5 and 6.
        if (stack.size() == kStackedAvatars) break;
        if (member.membership == matrix::Membership::ban) continue;
        stack.append({member.displayName, ostrel::avatarSource(_services.client, member.avatarUrl),
                      member.userId.toString()});
    }
    return stack;
}

bool RoomDetailsController::hasPins() const {
    return _room && !_room->pinnedEvents().isEmpty();
}

QString RoomDetailsController::dangerTitle() const {
    const RoomDetailsStrings texts;
    // This must use the same membership test as dangerSubtitle() and leaveOrForget(), or the label
    // would promise a different action from the one that runs.
    return _room && _room->membership() == matrix::Membership::leave ? texts.forgetRoom() : texts.leaveRoom();
}

QString RoomDetailsController::dangerSubtitle() const {
    const RoomDetailsStrings texts;
    if (!_room) return {};
    return _room->membership() == matrix::Membership::leave ? texts.forgetRoomHint()
                                                            : texts.leaveRoomHint(displayName());
}

bool RoomDetailsController::showsAllMedia() const {
    // Needs both something in the grid and a router that knows the location. openAllMedia() tests
    // this again before it navigates.
    return !_mediaGrid.isEmpty() && _services.router.knows(roomMediaLocation(_roomId));
}

// Rebuilds the whole list from the room's present state. The `tappable` flags are more than looks:
// activateSetting() turns away a row without one, so the permission tests here decide which edits
// can start.
void RoomDetailsController::refreshSettings() {
    if (!_room) return _settingsRows.setRows({});
    const matrix::Room& room = *_room;
    const matrix::Permissions rights = room.permissions();
    const RoomDetailsStrings texts;
    const Strings strings = Strings::current();

    const QString name = room.name();
    const QString topicText = room.topic();
    // A text about a running mute takes precedence; the notification level is shown only when
    // there is none.
    QString level = _commands->mutedUntilText(room);
    if (level.isEmpty()) level = notifyLevelLabel(_services.levels.levelOf(room), strings);
    // Three sources in order: the loaded aliases, then the canonical alias, then a placeholder.
    // Aliases #a and #b appear as "#a, #b", and the canonical alias is then not added.
    QString addresses = _aliases.join(", ");
    if (addresses.isEmpty()) addresses = room.canonicalAlias();
    if (addresses.isEmpty()) addresses = texts.noPublishedAddress();
    const bool isEncrypted = room.isEncrypted();
    // Encryption can only be turned on from here. Once it is on, the row stops being tappable,
    // even for a user with the right to send that state.
    const bool mayEncrypt = !isEncrypted && rights.canSendState(type::kEncryption);
    const QString version = stateString(room, type::kCreate, "room_version");
    const bool mayName = rights.canSendState(type::kName);
    const bool mayTopic = rights.canSendState(type::kTopic);

    std::vector<DetailsRow> rows;
    rows.push_back(DetailsRow{.id = "name",
                              .icon = "badge",
                              .title = texts.name(),
                              .subtitle = name.isEmpty() ? texts.notSet() : name,
                              .tappable = mayName,
                              .chevron = mayName});
    rows.push_back(DetailsRow{.id = "topic",
                              .icon = "subject",
                              .title = texts.topic(),
                              .subtitle = topicText.isEmpty() ? texts.notSet() : topicText,
                              .tappable = mayTopic,
                              .chevron = mayTopic});
    rows.push_back(DetailsRow{.id = "notifications",
                              .icon = "notifications",
                              .title = texts.notifications(),
                              .value = level,
                              .tappable = true,
                              .chevron = true});
    rows.push_back(
        DetailsRow{.id = "addresses", .icon = "tag", .title = texts.addresses(), .subtitle = addresses});
    rows.push_back(DetailsRow{.id = "joinRule",
                              .icon = "key",
                              .title = texts.whoCanJoin(),
                              .chip = joinRuleLabel(stateString(room, type::kJoinRules, "join_rule")),
                              .tappable = rights.canSendState(type::kJoinRules)});
    rows.push_back(DetailsRow{
        .id = "history",
        .icon = "history",
        .title = texts.history(),
        .chip = historyVisibilityLabel(stateString(room, type::kHistoryVisibility, "history_visibility")),
        .tappable = rights.canSendState(type::kHistoryVisibility)});
    rows.push_back(DetailsRow{.id = "encryption",
                              .icon = isEncrypted ? QStringLiteral("lock") : QStringLiteral("lock_open"),
                              .title = texts.encryption(),
                              .subtitle = isEncrypted ? texts.encryptionOn() : texts.encryptionOff(),
                              .tappable = mayEncrypt,
                              .chevron = mayEncrypt});
    rows.push_back(DetailsRow{.id = "version",
                              .icon = "info",
                              .title = texts.roomVersion(),
                              .value = version.isEmpty() ? texts.unknownVersion() : version,
                              .subdued = true});
    _settingsRows.setRows(std::move(rows));
}

// Must be called with _room set, because the cache is looked up by the room itself.
Task<> RoomDetailsController::loadAliases() {
    // This copy remembers which room was asked, to be compared with _room after the wait.
    QPointer<matrix::Room> room = _room;
    RoomFactsCache& cache = RoomFactsCache::of(*room);
    // An empty list is an answer as well; only an unset value leads to a request.
    if (!cache.aliases) {
        try {
            cache.aliases = co_await room->actions().localAliases();
        } catch (const std::exception&) {
            // The canonical alias stands in, for the rest of the run as a list would: a server that failed
            // once is not asked again at every visit.
            cache.aliases = QStringList();
        }
    }
    // The controller may follow another room by now, and these aliases would end up in the wrong
    // rows.
    if (room != _room) co_return;
    _aliases = *cache.aliases;
    refreshSettings();
}

Task<> RoomDetailsController::loadPins(QList<matrix::EventId> ids, int generation) {
    QPointer<matrix::Room> room = _room;
    RoomFactsCache& cache = RoomFactsCache::of(*room);
    // The cached events serve only for exactly the same ids in the same order. In any other case
    // the list is put together anew, with loading shown meanwhile.
    if (cache.pinnedIds != ids || !cache.pinned) {
        _pinsLoading = true;
        emit changed();
        QHash<matrix::EventId, matrix::EventPtr> known;
        // Events fetched for the former pins are used again: when the pins go from A, B to B, C,
        // only C is requested.
        for (const matrix::EventPtr& event : cache.pinned.value_or(QList<matrix::EventPtr>()))
            known.insert(event->id, event);
        QList<matrix::EventPtr> events;
        // One after another: a room pins few, and the server is asked only for what the store lacks.
        for (const matrix::EventId& id : ids) {
            if (const matrix::EventPtr event = known.value(id)) {
                events.append(event);
                continue;
            }
            try {
                // A null result is skipped just like a failed request, so `events` may be shorter
                // than `ids`, but it keeps their order.
                if (matrix::EventPtr event = co_await _services.client.history().fetchEvent(_roomId, id))
                    events.append(event);
            } catch (const std::exception&) {
                // A pin that cannot be read is left out.
            }
            // Newer pins have taken over.
            if (!room || generation != _pinsGeneration) co_return;
        }
        // Written only after the full loop, so an overtaken load leaves the cache as it was. Pins
        // that could not be read are remembered by their absence: they are not requested again
        // until the list of ids changes.
        cache.pinnedIds = ids;
        cache.pinned = events;
    }
    // The check in the loop is passed over when each event was already at hand, so it is made once
    // more before the rows are touched.
    if (generation != _pinsGeneration || !_room) co_return;
    // An overtaken load never gets this far, so it cannot end the loading state while its
    // successor is still waiting.
    _pinsLoading = false;
    std::vector<DetailsRow> rows;
    for (const matrix::EventPtr& event : cache.pinned->mid(0, kShownPins)) {
        rows.push_back({.id = event->id.toString(),
                        .icon = "push_pin",
                        .title = previewForEvent(*_room, event, Strings::current()),
                        .tappable = true});
    }
    _pinnedRows.setRows(std::move(rows));
    emit changed();
}

void RoomDetailsController::share() {
    if (_room) _services.overlays.copyToClipboard(matrixToLink(address()), RoomDetailsStrings().roomLink());
}

void RoomDetailsController::copyAddress() {
    if (_room) _services.overlays.copyToClipboard(address(), RoomDetailsStrings().address());
}

Detached RoomDetailsController::toggleMuted() {
    if (_room) co_await _commands->toggleMuted(*_room);
}

void RoomDetailsController::toggleFavourite() {
    if (!_room) return;
    const RoomDetailsStrings texts;
    matrix::RoomActions& actions = _room->actions();
    // Nothing is flipped locally: favourite() goes on reading the room's tag and so changes only
    // when the room does.
    if (favourite()) {
        _services.overlays
            .runWithFeedback(this, actions.removeTag(kFavouriteTag), texts.removedFromFavourites())
            .detach();
    } else {
        _services.overlays.runWithFeedback(this, actions.addTag(kFavouriteTag), texts.addedToFavourites())
            .detach();
    }
}

void RoomDetailsController::searchInRoom() {
    _services.router.go(roomLocation(_roomId, {.openSearch = true}));
}

void RoomDetailsController::openMembers() {
    _services.router.push(roomDetailsLocation(_roomId) + "/members");
}

void RoomDetailsController::openAllMedia() {
    if (showsAllMedia()) _services.router.push(roomMediaLocation(_roomId));
}

Detached RoomDetailsController::changePicture() {
    // The right is tested at the moment of the call, not taken from what was last displayed.
    if (canChangePicture()) co_await changeRoomAvatar();
}

Detached RoomDetailsController::openAvatar() {
    if (!_room) co_return;
    co_await _services.showAvatar(
        {.name = displayName(), .avatarUrl = avatarUrl(), .seed = _roomId.toString()},
        avatarHistorySubject(*_room));
}

void RoomDetailsController::activateSetting(const QString& id) {
    if (!_room) return;
    const auto setting = kSettingIds.find(id);
    const auto row = std::ranges::find(_settingsRows.rows(), id, &DetailsRow::id);
    // The id has to be known, its row present, and the row tappable as of the last
    // refreshSettings(). Without the right to send the topic, for example, the id "topic" ends
    // here and no prompt opens.
    if (setting == kSettingIds.end() || row == _settingsRows.rows().end() || !row->tappable) return;
    const RoomDetailsStrings texts;
    switch (*setting) {
        case Setting::name:
            // The title is passed as a function so that the dialog can ask for it in a given
            // language, whereas the success text is fixed now. The last argument is the number of
            // lines, 1 for a name and 5 for a topic.
            return editRoomText([](Strings strings) { return RoomDetailsStrings(strings).roomName(); },
                                _room->name(), type::kName, "name", texts.nameUpdated(), 1)
                .detach();
        case Setting::topic:
            return editRoomText([](Strings strings) { return RoomDetailsStrings(strings).roomTopic(); },
                                _room->topic(), type::kTopic, "topic", texts.topicUpdated(), 5)
                .detach();
        case Setting::notifications: return _commands->showNotifyLevelSheet(*_room).detach();
        case Setting::joinRule: return editJoinRule().detach();
        case Setting::history: return editHistoryVisibility().detach();
        case Setting::encryption: return enableRoomEncryption().detach();
        // These two rows only display a value. Naming them instead of using a default lets the
        // compiler warn when a new Setting is left unhandled.
        case Setting::addresses:
        case Setting::version: return;
    }
}

void RoomDetailsController::openPinned(const QString& eventId) {
    _services.router.openRoomAtEvent(_roomId, matrix::EventId(eventId));
}

Detached RoomDetailsController::leaveOrForget() {
    if (!_room) co_return;
    if (_room->membership() == matrix::Membership::leave) co_return co_await confirmAndForget();
    co_await _commands->confirmAndLeave(*_room);
}

void RoomDetailsController::backToChats() {
    _services.router.go(kRoomsLocation);
}

Task<> RoomDetailsController::editRoomText(std::function<QString(Strings)> title, QString current,
                                           QString stateType, QString key, QString done, int lines) {
    // The builder copies what it needs, so it does not depend on the controller while the prompt
    // is open.
    const auto typed = co_await _services.overlays.showTextPromptDialog([=](Strings strings) {
        return TextPromptOptions{
            .title = title(strings), .initialValue = current, .maxLines = lines, .allowEmpty = true};
    });
    // No value means that the prompt was dismissed, while an empty text is a valid answer and is
    // sent to clear the name or topic. The comparison uses the trimmed old text: with " Lobby "
    // stored, typing "Lobby" counts as no change.
    if (!typed || !_room || *typed == current.trimmed()) co_return;
    co_await _services.overlays.runWithFeedback(
        this, _room->actions().setState(stateType, Json::object({{key, *typed}})), done);
}

Task<> RoomDetailsController::changeRoomAvatar() {
    const RoomDetailsStrings texts;
    QStringList paths;
    try {
        paths = co_await _services.files.pickFiles({.title = texts.chooseRoomPicture(),
                                                    .filterLabel = texts.images(),
                                                    .extensions = kPictureExtensions});
    } catch (const std::exception&) {
        _services.overlays.showInfoSnack(texts.filePickerFailed());
        co_return;
    }
    // Picking nothing ends quietly, unlike a picker that fails, which is reported above. The room
    // is tested here because it may have gone while the picker was open.
    if (paths.isEmpty() || !_room) co_return;
    // Reading, uploading and setting the state form one task, so a single feedback covers them
    // all. The lambda captures nothing: a coroutine keeps its parameters in its own frame, whereas
    // captures would stay behind in the lambda object.
    co_await _services.overlays.runWithFeedback(
        this,
        [](QPointer<matrix::Room> room, QString path) -> Task<> {
            QFile file(path);
            // Thrown instead of shown here, so that the failure reaches runWithFeedback() the same
            // way as one from the upload.
            if (!file.open(QIODevice::ReadOnly)) throw Error(file.errorString());
            const QByteArray bytes = file.readAll();
            file.close();
            if (!room) co_return;
            const QUrl url = co_await room->client().media().upload(bytes, QFileInfo(path).fileName());
            // The upload can take long enough for the room to disappear, hence another test before
            // its state is set.
            if (room)
                co_await room->actions().setState(QString(type::kAvatar),
                                                  Json::object({{"url", url.toString()}}));
        }(_room, paths.first()),
        texts.pictureUpdated());
}

Task<> RoomDetailsController::enableRoomEncryption() {
    const bool confirmed = co_await _services.overlays.showConfirmDialog([](Strings strings) {
        const RoomDetailsStrings texts(strings);
        return ConfirmOptions{.title = texts.turnOnEncryption(),
                              .message = texts.turnOnEncryptionMessage(),
                              .confirmLabel = texts.turnOnForGood()};
    });
    // Built after the dialog has closed, so that a language switched in the meantime applies to
    // the feedback too.
    const RoomDetailsStrings texts;
    if (!confirmed || !_room) co_return;
    co_await _services.overlays.runWithFeedback(this, _room->actions().enableEncryption(),
                                                texts.encryptionIsOn());
}

Task<> RoomDetailsController::editHistoryVisibility() {
    // _room is used without a test because activateSetting() has just made one and a task runs at
    // once up to its first wait. After the sheet it has to be tested again.
    const QString current = stateString(*_room, type::kHistoryVisibility, "history_visibility");
    // The values and the builder of their rows are handed over separately. Both follow
    // kHistoryVisibilities, so each row must stay at the position of its value.
    const auto picked = co_await _services.overlays.showOstrelSheet(
        kHistoryVisibilities,
        [current](Strings strings) {
            QList<SheetAction> rows;
            for (const QString& value : kHistoryVisibilities) {
                rows.append({.icon = historyVisibilityIcon(value),
                             .label = historyVisibilityLabel(value, strings),
                             .subtitle = value == current ? RoomDetailsStrings(strings).currentSetting()
                                                          : QString()});
            }
            return rows;
        },
        [](Strings strings) { return RoomDetailsStrings(strings).whoCanReadHistory(); });
    const RoomDetailsStrings texts;
    // Dismissing the sheet or picking the setting already in force sends nothing.
    if (!picked || *picked == current || !_room) co_return;
    setStateWithFeedback(type::kHistoryVisibility, "history_visibility", *picked,
                         texts.historySet(historyVisibilityLabel(*picked)));
}

Task<> RoomDetailsController::editJoinRule() {
    // Runs like editHistoryVisibility() and relies on the same test in activateSetting(). The old
    // value is kept from before the sheet opens, both to mark its row and to recognise a pick that
    // changes nothing.
    const QString current = stateString(*_room, type::kJoinRules, "join_rule");
    const auto picked = co_await _services.overlays.showOstrelSheet(
        kJoinRules,
        [current](Strings strings) {
            QList<SheetAction> rows;
            for (const QString& value : kJoinRules) {
                rows.append({.icon = joinRuleIcon(value),
                             .label = joinRuleLabel(value, strings),
                             .subtitle = value == current ? RoomDetailsStrings(strings).currentSetting()
                                                          : QString()});
            }
            return rows;
        },
        [](Strings strings) { return RoomDetailsStrings(strings).whoCanJoin(); });
    const RoomDetailsStrings texts;
    if (!picked || *picked == current || !_room) co_return;
    setStateWithFeedback(type::kJoinRules, "join_rule", *picked, texts.joinRuleSet(joinRuleLabel(*picked)));
}

// The content sent has this one key only: picking a join rule v sends {"join_rule": v}. Callers do
// not wait for the result and must have tested _room, which is used here at once.
Detached RoomDetailsController::setStateWithFeedback(QString type, QString key, QString value, QString done) {
    co_await _services.overlays.runWithFeedback(
        this, _room->actions().setState(type, Json::object({{key, value}})), done);
}

Task<> RoomDetailsController::confirmAndForget() {
    // Kept from the start, so that the question and the closing message show the same name;
    // displayName() would be empty once the room is gone.
    const QString name = displayName();
    const bool confirmed = co_await _services.overlays.showConfirmDialog([name](Strings strings) {
        const RoomDetailsStrings texts(strings);
        return ConfirmOptions{.title = texts.forgetQuestion(name),
                              .message = texts.forgetMessage(),
                              .confirmLabel = texts.forget()};
    });
    const RoomDetailsStrings texts;
    if (!confirmed || !_room) co_return;
    // Goes through the client's room list by id, unlike the other edits, which act on the room
    // itself.
    co_await _services.overlays.runWithFeedback(this, _services.client.rooms().forget(_roomId),
                                                texts.forgot(name));
}

}  // namespace ostrel
