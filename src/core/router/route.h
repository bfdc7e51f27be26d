#pragma once

#include <functional>
#include <optional>

#include <QHash>
#include <QString>

#include "core/view/view.h"

namespace ostrel {

/// What a location says to the route that it matches.
struct RouteMatch {
    QString location;
    QHash<QString, QString> parameters;  ///< Of the path and of the query, decoded.

    QString operator[](const QString& name) const { return parameters.value(name); }
    bool flag(const QString& name) const { return parameters.value(name) == u"1"; }
};

/// One line of the route table.
struct Route {
    /// A path whose segments may be parameters: "/rooms/:roomId/details". The routes that match the path's
    /// beginnings are its parents.
    QString pattern;
    std::function<View(const RouteMatch&)> page;

    /// Neighbours on the stack with the same non-empty group share one page, whose controller is a
    /// `RouteFollower`.
    QString group;

    /// Another location to go to instead, if any.
    std::function<std::optional<QString>(const RouteMatch&)> redirect;
};

/// The controller of a page that stays while the location changes within its group.
class RouteFollower {
public:
    virtual ~RouteFollower() = default;
    virtual void follow(const RouteMatch& match) = 0;
};

/// The controller of a first page that has a step of its own to go back to, where another page would offer to
/// exit.
class BackHandler {
public:
    virtual ~BackHandler() = default;
    virtual void handleBack() = 0;
};

/// The location without its query.
QString pathOf(const QString& location);

std::optional<RouteMatch> matchRoute(const QString& pattern, const QString& location);

}  // namespace ostrel
