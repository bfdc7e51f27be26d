#pragma once

#include <QObject>
#include <QQmlEngine>

#include "base/provider.h"

namespace ostrel {

class PreferenceStore;

/// Whether a wide window shows only a rail in place of the chat list.
class SidebarCollapsedController : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Sidebar)
    QML_SINGLETON
    Q_PROPERTY(bool collapsed READ isCollapsed NOTIFY changed)

public:
    explicit SidebarCollapsedController(PreferenceStore& preferences);
    static SidebarCollapsedController* create(QQmlEngine* engine, QJSEngine*);

    bool isCollapsed() const;
    void set(bool collapsed);
    Q_INVOKABLE void toggle() { set(!isCollapsed()); }

signals:
    void changed();

private:
    PreferenceStore& _preferences;
};

extern const Provider<SidebarCollapsedController> sidebarCollapsedProvider;

}  // namespace ostrel
