#pragma once

#include <QQmlEngine>

#include "core/ports/report_port.h"

namespace ostrel {

/// The report port as QML sees it, for the view that stands in for a screen that could not be built: it
/// offers a report of that failure while reports exist.
class ReportLink : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool available READ isAvailable NOTIFY changed FINAL)

public:
    explicit ReportLink(ReportPort& port);
    static ReportLink* create(QQmlEngine* engine, QJSEngine*);

    bool isAvailable() const { return _port.isInstalled(); }
    Q_INVOKABLE Detached reportFailedView() { return _port.reportFailedView(); }

signals:
    void changed();

private:
    ReportPort& _port;
};

}  // namespace ostrel
