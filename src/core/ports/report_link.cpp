#include "core/ports/report_link.h"

#include "core/view/qml_scope.h"

namespace ostrel {

ReportLink::ReportLink(ReportPort& port) : _port(port) {
    connect(&port, &Port::changed, this, &ReportLink::changed);
}

ReportLink* ReportLink::create(QQmlEngine* engine, QJSEngine*) {
    return new ReportLink(scopeOf(*engine).get(reportPortProvider));
}

}  // namespace ostrel
