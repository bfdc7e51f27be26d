#pragma once

#include <QColor>
#include <QPointF>

#include "core/onboarding/onboarding_state.h"
#include "core/router/route.h"
#include "features/settings/chat/preference_choice.h"

namespace ostrel {

class Router;

namespace matrix {
class Rooms;
}

/// One glow of the backdrop. `alignment` runs from (-1, -1), the top left corner, to (1, 1).
struct GlowPlacement {
    Q_GADGET
    QML_VALUE_TYPE(glowPlacement)
    Q_PROPERTY(QPointF alignment MEMBER alignment CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(double opacity MEMBER opacity CONSTANT)

public:
    QPointF alignment;
    QColor color;
    double opacity = 0;
};

/// Leads through the first-run flow.
class OnboardingController : public QObject, public BackHandler {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    Q_PROPERTY(QString step READ stepName NOTIFY stepChanged)
    Q_PROPERTY(int position READ position NOTIFY stepChanged)
    Q_PROPERTY(int stepCount READ stepCount CONSTANT)
    Q_PROPERTY(ostrel::GlowPlacement firstGlow READ firstGlow NOTIFY stepChanged)
    Q_PROPERTY(ostrel::GlowPlacement secondGlow READ secondGlow NOTIFY stepChanged)
    Q_PROPERTY(ostrel::View accessList MEMBER _accessList CONSTANT)
    Q_PROPERTY(ostrel::PreferenceChoice* homeLayout READ homeLayout CONSTANT)
    Q_PROPERTY(int chatCount READ chatCount NOTIFY chatCountChanged)

public:
    struct Services {
        NeedsOnboardingController& pending;
        OnboardingStepController& steps;
        Router& router;
        ChatPrefsController& chatPrefs;
        matrix::Rooms& rooms;
    };

    OnboardingController(Services services, View accessList);

    QString stepName() const { return idOf(step()); }
    int position() const;
    int stepCount() const;
    GlowPlacement firstGlow() const;
    GlowPlacement secondGlow() const;
    PreferenceChoice* homeLayout() { return &_homeLayout; }
    int chatCount() const;

    Q_INVOKABLE void advance();
    Q_INVOKABLE void back();
    Q_INVOKABLE void finish();
    Q_INVOKABLE void openSecurity();
    void handleBack() override { back(); }

signals:
    void stepChanged();
    void chatCountChanged();

private:
    OnboardingStep step() const;

    Services _services;
    View _accessList;
    PreferenceChoice _homeLayout{_services.chatPrefs, &ChatPrefs::homeLayout,
                                 &ChatPrefsController::setHomeLayout};
};

}  // namespace ostrel
