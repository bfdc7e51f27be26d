#pragma once

#include <vector>

#include <QObject>
#include <QQmlEngine>

#include "base/provider.h"
#include "core/router/forward_history.h"
#include "core/router/route.h"
#include "matrix/ids.h"

namespace ostrel {

/// The stack of locations, and the pages that stand for them. `app/` supplies the routes; `PageStack` shows
/// the pages.
class Router : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool canPop READ canPop NOTIFY changed)
    Q_PROPERTY(bool wide READ isWide NOTIFY wideChanged)

public:
    /// From this window width on, the chat list and the chat stand side by side.
    static constexpr int kWideWidth = 900;

    struct Table {
        std::vector<Route> routes;
        std::function<View(const QString& location)> unknownPage;
        /// Asked, with the path, before every navigation and on `refresh`.
        std::function<std::optional<QString>(const QString& path)> redirect;
    };

    struct Page {
        int id = 0;  ///< Lasts as long as the page.
        View view;
    };

    explicit Router(QObject* parent) : QObject(parent) {}
    static Router* create(QQmlEngine* engine, QJSEngine*);

    void start(Table table, const QString& location);

    /// Drops every page. The pages' controllers use services that are younger than the router, so this comes
    /// first when the application ends.
    void stop();

    /// Replaces the stack by the location and its parents. Pages that are on both stacks stay as they are.
    Q_INVOKABLE void go(const QString& location);
    /// Lays the location over the current one.
    Q_INVOKABLE void push(const QString& location);
    /// Pushes the location unless a page of its path is on top already, which then keeps its state.
    Q_INVOKABLE void pushOnce(const QString& location);
    /// Removes the top location, unless it is the only one.
    Q_INVOKABLE void pop();
    /// What a back button does: pops, or else goes to the chat list.
    Q_INVOKABLE void back();

    bool canPop() const { return _entries.size() > 1; }
    bool canGoForward() const { return _forward.next().has_value(); }
    void goForward();

    /// Opens a chat beside the list in a wide window, and over the current page in a narrow one.
    void openRoom(const matrix::RoomId& room);
    void openRoomAtEvent(const matrix::RoomId& room, const matrix::EventId& event);

    /// Asks the redirect again, because something that it depends on has changed.
    void refresh();
    /// Builds every page anew and forgets the forward history: the active account has changed.
    void rebuild();

    /// Whether some route matches. A control that leads to a location is shown only if it does.
    Q_INVOKABLE bool knows(const QString& location) const { return routeFor(location) != nullptr; }

    QString location() const;
    QString currentRoutePath() const { return pathOf(location()); }
    /// From the bottom up.
    std::vector<Page> pages() const;

    /// While `changed` is told: the stack starts over because the user has signed in or out, or switched to
    /// another account, and the pages that were there make way for those of another session.
    bool startsOver() const { return _startingOver; }

    bool isWide() const { return _wide; }
    void setWindowWidth(int width);

signals:
    void changed();
    void wideChanged();

private:
    struct Entry {
        QString location;
        const Route* route = nullptr;  ///< Null for an unknown location.
        Page page;                     ///< The same within a group.
        bool stale = false;            ///< Its page is not to be kept.
    };

    enum class Arrival { fresh, returning };

    const Route* routeFor(const QString& location) const;
    QString resolve(QString location) const;
    QStringList paths() const;
    QStringList locations() const;
    void show(QStringList locations, Arrival arrival);
    std::vector<Entry> entriesFor(const QStringList& locations);
    void tellFollowers(Arrival arrival) const;
    View build(const Entry& entry) const;

    Table _table;
    std::vector<Entry> _entries;
    ForwardHistory _forward;
    int _lastPageId = 0;
    bool _wide = true;
    bool _navigating = false;
    bool _startingOver = false;
};

extern const Provider<Router> routerProvider;

}  // namespace ostrel
