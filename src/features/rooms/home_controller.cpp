/*
 * Joins the room list, the status cards and several services into the state that the home screen
 * binds to. Most getters read their service at each call, and the constructor links the services'
 * change signals to the property signals that make QML read again. The spaces overview and the
 * connect-chats prompt are cached in members instead, so a change of their ports has to update the
 * member before it signals.
 */
#include "features/rooms/home_controller.h"

#include "core/matrix/catch_up.h"
#include "core/matrix/display_names.h"
#include "core/matrix/mxc_image.h"
#include "core/matrix/own_profile.h"
#include "core/matrix/sync_health.h"
#include "core/ports/bridge_port.h"
#include "core/ports/report_port.h"
#include "core/ports/spaces_port.h"
#include "core/prefs/chat_prefs.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "matrix/client.h"

namespace ostrel {

HomeController::HomeController(Services services, std::unique_ptr<RoomListController> list,
                               std::vector<std::unique_ptr<CardController>> cards)
    : _services(services),
      _list(std::move(list)),
      _cards(std::move(cards)),
      _connectChatsPrompt(services.bridges.connectChatsPrompt()) {
    connect(&services.profile, &ObservableBase::changed, this, &HomeController::profileChanged);
    connect(&services.reconnecting, &ObservableBase::changed, this, &HomeController::connectionChanged);
    // showsReconnecting() depends on both sources, so either one raises the same signal.
    connect(&services.catchUp, &ObservableBase::changed, this, &HomeController::connectionChanged);
    connect(&services.prefs, &ChatPrefsController::changed, this, &HomeController::followLayout);
    connect(&services.reports, &Port::changed, this, &HomeController::portsChanged);
    connect(&services.bridges, &Port::changed, this, &HomeController::followPorts);
    connect(&services.spaces, &Port::changed, this, [this] {
        // Emptied first because followLayout() returns early while the spaces-first layout already
        // holds an overview; the former view would otherwise stay.
        _spacesOverview = {};
        emit layoutChanged();
        followLayout();
    });
    followLayout();
}

void HomeController::follow(const RouteMatch& match) {
    if (assign(_selectedRoomId, match["roomId"])) emit selectionChanged();
}

QVariantList HomeController::cards() const {
    QVariantList cards;
    for (const auto& card : _cards) cards.append(QVariant::fromValue(card.get()));
    return cards;
}

QString HomeController::ownName() const {
    return ownDisplayName(_services.client, _services.profile.get());
}

QString HomeController::ownUserId() const {
    return _services.client.userId().toString();
}

QUrl HomeController::ownAvatar() const {
    const auto& profile = _services.profile.get();
    return profile ? avatarSource(_services.client, profile->avatarUrl) : QUrl();
}

bool HomeController::showsReconnecting() const {
    return _services.reconnecting.get() && _services.catchUp.get().phase == CatchUpPhase::idle;
}

bool HomeController::canSearchEverything() const {
    return _services.router.knows(kSearchLocation);
}

bool HomeController::canReportProblem() const {
    return _services.reports.isInstalled();
}

void HomeController::showAccounts() {
    _services.showAccountSwitcher();
}

Detached HomeController::reportProblem() {
    // Without an installed port the result is an empty Detached and the port is not called.
    return canReportProblem() ? _services.reports.reportProblem() : Detached();
}

void HomeController::searchEverything() {
    _services.router.push(kSearchLocation);
}

void HomeController::reconnect() {
    _services.reconnecting.reconnect();
}

void HomeController::followLayout() {
    const bool spacesFirst = _services.prefs.prefs().homeLayout == HomeLayout::spacesFirst;
    // Returns when layout and cached view already agree: spaces first with a view held, or another
    // layout with none. With spacesFirst true and no view, true != true is false and the overview
    // is fetched; with spacesFirst false and a view held, false != false is false too and the view
    // is dropped.
    if (spacesFirst != _spacesOverview.isEmpty()) return;
    if (assign(_spacesOverview, spacesFirst ? _services.spaces.overview() : View())) emit layoutChanged();
}

void HomeController::followPorts() {
    _connectChatsPrompt = _services.bridges.connectChatsPrompt();
    emit portsChanged();
}

}  // namespace ostrel
