/*
 * Matches a location against a route pattern, segment by segment, and collects the decoded
 * parameters. The number of segments must be equal; empty ones, as from a trailing slash, do not
 * count.
 */
#include "core/router/route.h"

#include "base/text.h"

namespace ostrel {

QString pathOf(const QString& location) {
    return location.section(u'?', 0, 0);
}

std::optional<RouteMatch> matchRoute(const QString& pattern, const QString& location) {
    const QStringList expected = pattern.split(u'/', Qt::SkipEmptyParts);
    // Split before decoding, so "a%2Fb" stays one segment and becomes "a/b" only as a parameter.
    const QStringList segments = pathOf(location).split(u'/', Qt::SkipEmptyParts);
    if (segments.size() != expected.size()) return std::nullopt;

    RouteMatch match{location};
    for (const QString& pair : location.section(u'?', 1).split(u'&', Qt::SkipEmptyParts)) {
        match.parameters.insert(percentDecoded(pair.section(u'=', 0, 0)),
                                percentDecoded(pair.section(u'=', 1)));
    }
    // Path parameters come after those of the query and overwrite any of the same name.
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (expected[i].startsWith(u':')) {
            match.parameters.insert(expected[i].sliced(1), percentDecoded(segments[i]));
        } else if (expected[i] != segments[i]) {
            return std::nullopt;
        }
    }
    return match;
}

}  // namespace ostrel
