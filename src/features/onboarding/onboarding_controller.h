#pragma once

#include <QColor>
#include <QPointF>

#include "base/task.h"
#include "core/onboarding/onboarding_state.h"
#include "core/router/route.h"
#include "features/settings/chat/preference_choice.h"
#include "matrix/forward.h"

namespace ostrel {

class AiSettingsController;
class BridgePort;
class Overlays;
class Router;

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
    Q_PROPERTY(ostrel::View bridgeTiles MEMBER _bridgeTiles CONSTANT)
    Q_PROPERTY(bool chatsConnected READ chatsConnected NOTIFY chatsConnectedChanged)
    Q_PROPERTY(ostrel::PreferenceChoice* homeLayout READ homeLayout CONSTANT)
    Q_PROPERTY(int chatCount READ chatCount NOTIFY chatCountChanged)
    Q_PROPERTY(bool savingKey READ isSavingKey NOTIFY savingKeyChanged)
    /// The chosen AI service has no address of its own, so the step asks for one.
    Q_PROPERTY(bool aiNeedsAddress READ aiNeedsAddress NOTIFY aiChanged)
    Q_PROPERTY(QString aiBaseUrl READ aiBaseUrl NOTIFY aiChanged)
    Q_PROPERTY(QString aiModel READ aiModel NOTIFY aiChanged)
    Q_PROPERTY(QString aiDefaultModel READ aiDefaultModel NOTIFY aiChanged)

public:
    struct Services {
        NeedsOnboardingController& pending;
        OnboardingStepController& steps;
        Router& router;
        ChatPrefsController& chatPrefs;
        matrix::Rooms& rooms;
        AiSettingsController& ai;
        Overlays& overlays;
        BridgePort& bridges;
    };

    OnboardingController(Services services, View accessList);

    QString stepName() const { return idOf(step()); }
    int position() const;
    int stepCount() const;
    GlowPlacement firstGlow() const;
    GlowPlacement secondGlow() const;
    PreferenceChoice* homeLayout() { return &_homeLayout; }
    int chatCount() const;
    /// Whether the user has connected chats of another network, on the step that brings them along.
    bool chatsConnected() const;

    Q_INVOKABLE void advance();
    Q_INVOKABLE void back();
    Q_INVOKABLE void finish();
    Q_INVOKABLE void openSecurity();
    bool isSavingKey() const { return _savingKey; }
    bool aiNeedsAddress() const;
    QString aiBaseUrl() const;
    QString aiModel() const;
    QString aiDefaultModel() const;
    /// Saves what was typed, the address first so that the key is bound to it, then goes on; empty fields
    /// leave what is stored alone.
    Q_INVOKABLE void saveAiAndContinue(const QString& key, const QString& baseUrl, const QString& model);
    void handleBack() override { back(); }

signals:
    void stepChanged();
    void chatCountChanged();
    void chatsConnectedChanged();
    void savingKeyChanged();
    void aiChanged();

private:
    OnboardingStep step() const;
    /// The bridges' step is passed over while no bridges can be connected.
    bool isOffered(OnboardingStep step) const;
    std::optional<OnboardingStep> offeredFrom(std::optional<OnboardingStep> step,
                                              decltype(&nextStep) move) const;
    Task<> saveAi(QString key, QString baseUrl, QString model);
    Task<> storeAi(QString key, QString baseUrl, QString model);

    Services _services;
    View _accessList;
    View _bridgeTiles;
    bool _savingKey = false;
    PreferenceChoice _homeLayout{_services.chatPrefs, &ChatPrefs::homeLayout,
                                 &ChatPrefsController::setHomeLayout};
};

}  // namespace ostrel
