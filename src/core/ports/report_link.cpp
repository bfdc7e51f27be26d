/*
 * Connects the report port to QML: the engine's scope yields the port, and its `changed` is passed
 * on so that bindings on `available` are read again.
 */
#include "core/ports/report_link.h"

#include <string_view>

#include "core/view/qml_scope.h"
#include "views/core.h"

namespace ostrel {
namespace {

// Views the UTF-16 data without copying it, which lets the comparison below run at compile time.
constexpr std::u16string_view pathOf(ViewName name) {
    return {name.path.utf16(), size_t(name.path.size())};
}
static_assert(pathOf(kFailedView) == pathOf(views::core::OstrelErrorWidget),
              "the view that stands in for a failed one has moved: name it anew in core/view/view.h");

}  // namespace

ReportLink::ReportLink(ReportPort& port) : _port(port) {
    connect(&port, &Port::changed, this, &ReportLink::changed);
}

ReportLink* ReportLink::create(QQmlEngine* engine, QJSEngine*) {
    return new ReportLink(scopeOf(*engine).get(reportPortProvider));
}

}  // namespace ostrel
