/*
 * Turns locations into a stack of entries with the pages that stand for them. Navigation runs its
 * target through resolve, which follows redirects, and hands a whole list of locations to show.
 * There entriesFor keeps or builds pages, the forward history notes the change, followers learn
 * their location, and changed is emitted last. Entries point into _table.routes, so the table must
 * not change while they exist.
 */
#include "core/router/router.h"

#include <QScopedValueRollback>

#include "base/error.h"
#include "base/event_loop.h"
#include "base/observable.h"
#include "core/router/locations.h"
#include "core/view/qml_scope.h"

namespace ostrel {
namespace {

constexpr int kMaxRedirects = 5;

bool shareGroup(const Route* left, const Route* right) {
    return left && right && !left->group.isEmpty() && left->group == right->group;
}

}  // namespace

const Provider<Router> routerProvider([](ProviderScope&) { return std::make_unique<Router>(nullptr); });

Router* Router::create(QQmlEngine* engine, QJSEngine*) {
    return singletonFrom(*engine, routerProvider);
}

void Router::start(Table table, const QString& location) {
    _table = std::move(table);
    go(location);
}

void Router::stop() {
    _entries.clear();
    _table = {};
    emit changed();
}

void Router::go(const QString& location) {
    const QString target = resolve(location);
    QStringList stack = {target};
    if (knows(target)) {
        // For "/rooms/a/details" this tries "/rooms/a" and then "/rooms", and puts those that have
        // a route underneath. The parents carry no query, and an unknown target stands alone.
        for (QString parent = pathOf(target).section(u'/', 0, -2); !parent.isEmpty();
             parent = parent.section(u'/', 0, -2)) {
            if (knows(parent)) stack.prepend(parent);
        }
    }
    show(std::move(stack), Arrival::fresh);
}

void Router::push(const QString& location) {
    const QString target = resolve(location);
    // Sent elsewhere by the guard, the user must not be able to go back to what it protects.
    if (_table.redirect && _table.redirect(pathOf(location))) return go(target);
    QStringList stack = locations();
    // Pushing "/rooms/a?search=1" over "/rooms/a" replaces the top entry, so going back does not
    // lead through the same path twice.
    if (currentRoutePath() == pathOf(target)) stack.removeLast();
    show(stack << target, Arrival::fresh);
}

void Router::pushOnce(const QString& location) {
    if (currentRoutePath() != pathOf(resolve(location))) push(location);
}

void Router::pop() {
    if (!canPop()) return;
    const QStringList stack = locations().first(std::ssize(_entries) - 1);
    // The location below may be redirected by now; then the stack is built afresh for the new
    // target.
    const QString target = resolve(stack.last());
    target == stack.last() ? show(stack, Arrival::returning) : go(target);
}

void Router::back() {
    canPop() ? pop() : go(kRoomsLocation);
}

void Router::goForward() {
    // The entry is not removed here: the push reaches ForwardHistory::record, which recognises it.
    if (const auto next = _forward.next()) push(*next);
}

void Router::openRoom(const matrix::RoomId& room) {
    _wide ? go(roomLocation(room)) : push(roomLocation(room));
}

void Router::openRoomAtEvent(const matrix::RoomId& room, const matrix::EventId& event) {
    go(roomEventLocation(room, event));
}

void Router::refresh() {
    if (_entries.empty()) return;
    const QString target = resolve(location());
    if (target == location()) return;
    const QScopedValueRollback startingOver(_startingOver, true);
    go(target);
    // Follows go, because show may just have recorded the pages that fell away.
    _forward.clear();
}

void Router::rebuild() {
    if (_entries.empty()) return;
    // Stale entries keep their locations, but entriesFor builds new pages for them even where the
    // location is the same.
    for (Entry& entry : _entries) entry.stale = true;
    const QScopedValueRollback startingOver(_startingOver, true);
    const QString target = resolve(location());
    target == location() ? show(locations(), Arrival::returning) : go(target);
    _forward.clear();
}

QString Router::location() const {
    return _entries.empty() ? QString() : _entries.back().location;
}

std::vector<Router::Page> Router::pages() const {
    std::vector<Page> pages;
    for (const Entry& entry : _entries) {
        // Neighbours that share a page count once, so a move within a group leaves the page list
        // unchanged.
        if (pages.empty() || pages.back().id != entry.page.id) pages.push_back(entry.page);
    }
    return pages;
}

void Router::setWindowWidth(int width) {
    if (assign(_wide, width >= kWideWidth)) emit wideChanged();
}

const Route* Router::routeFor(const QString& location) const {
    // The first match in table order wins, so a fixed path must stand before a pattern with a
    // parameter in the same place.
    const auto route = std::ranges::find_if(_table.routes, [&](const Route& candidate) {
        return matchRoute(candidate.pattern, location).has_value();
    });
    return route == _table.routes.end() ? nullptr : &*route;
}

QString Router::resolve(QString location) const {
    // The table's redirect goes first and sees only the path; the route's own is asked when that
    // gives nothing. The limit ends a circle of redirects with the location reached by then.
    for (int step = 0; step < kMaxRedirects; ++step) {
        std::optional<QString> other = _table.redirect ? _table.redirect(pathOf(location)) : std::nullopt;
        if (const Route* route = routeFor(location); !other && route && route->redirect) {
            other = route->redirect(*matchRoute(route->pattern, location));
        }
        if (!other) break;
        location = *other;
    }
    return location;
}

QStringList Router::locations() const {
    QStringList locations;
    for (const Entry& entry : _entries) locations.append(entry.location);
    return locations;
}

QStringList Router::paths() const {
    QStringList paths = locations();
    std::ranges::transform(paths, paths.begin(), pathOf);
    return paths;
}

void Router::show(QStringList locations, Arrival arrival) {
    if (_table.routes.empty()) return;
    // A page that navigates while it is being built has to wait until the stack is whole.
    if (_navigating) {
        // startingOver is captured because the caller's rollback has already reset the member when
        // the posted call runs.
        return post(*this, [=, this, startingOver = _startingOver] {
            const QScopedValueRollback later(_startingOver, startingOver);
            show(locations, arrival);
        });
    }
    const QScopedValueRollback navigating(_navigating, true);

    // Taken before _entries is replaced. Comparing paths keeps a mere change of query from
    // touching the forward history.
    const QStringList previousPaths = paths();
    _entries = entriesFor(locations);
    _forward.record(previousPaths, paths());
    tellFollowers(arrival);
    emit changed();
}

/// Keeps the pages of the current stack as far up as it agrees with `locations`, and builds the rest.
std::vector<Router::Entry> Router::entriesFor(const QStringList& locations) {
    std::vector<Entry> entries;
    bool agrees = true;
    for (const QString& location : locations) {
        Entry entry{location, routeFor(location)};
        const Entry* old = entries.size() < _entries.size() ? &_entries[entries.size()] : nullptr;
        // Once one level differs, agrees stays false for all above it. Going from "/rooms",
        // "/rooms/a" to "/rooms", "/rooms/b" keeps the first page and builds the second, unless
        // both rooms' routes share a group.
        agrees = agrees && old && !old->stale &&
                 (old->location == location || shareGroup(old->route, entry.route));
        if (!entries.empty() && shareGroup(entries.back().route, entry.route)) {
            entry.page = entries.back().page;
        } else {
            entry.page = agrees ? old->page : Page{++_lastPageId, build(entry)};
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

View Router::build(const Entry& entry) const {
    // Remains the result if the page function fails before it returns a view.
    View view(kFailedView);
    runGuarded([&] {
        view = entry.route ? entry.route->page(*matchRoute(entry.route->pattern, entry.location))
                           : _table.unknownPage(entry.location);
    });
    return view;
}

/// A shared page follows the topmost of its locations. What a query asks for, such as a jump to an event, is
/// done on each fresh arrival and not again when the user returns.
void Router::tellFollowers(Arrival arrival) const {
    for (auto entry = _entries.begin(); entry != _entries.end(); ++entry) {
        const bool isTop = std::next(entry) == _entries.end();
        // The next entry up has the same page, so the follower is told there instead.
        if (!isTop && std::next(entry)->page.id == entry->page.id) continue;
        auto* follower = dynamic_cast<RouteFollower*>(entry->page.view.controller());
        if (!follower) continue;
        const QString location =
            isTop && arrival == Arrival::fresh ? entry->location : pathOf(entry->location);
        runGuarded([&] { follower->follow(*matchRoute(entry->route->pattern, location)); });
    }
}

}  // namespace ostrel
