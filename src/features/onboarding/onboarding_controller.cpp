/*
 * Leads through the onboarding steps and supplies what each shows. The current step lives in the
 * step controller; this class lays a filter over it that leaves out steps not on offer, and
 * position, count and both directions of movement go through that filter. Most other values are
 * read from the services when asked, whose signals are passed on so that QML reads them again. The
 * AI step saves its fields before it moves on.
 */
#include "features/onboarding/onboarding_controller.h"

#include "core/ai/ai_settings.h"
#include "core/overlays/overlays.h"
#include "core/ports/bridge_port.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"

namespace ostrel {
namespace {

struct Glows {
    QPointF first;
    QRgb firstColor;
    QPointF second;
    QRgb secondColor;
};

// The colours are fully opaque; the strength is added by `firstGlow` and `secondGlow`.
Glows glowsOf(OnboardingStep step) {
    constexpr QRgb kIndigo = 0xFF3B2F7A;
    constexpr QRgb kTeal = 0xFF2DD4BF;
    constexpr QRgb kPink = 0xFFD6409F;
    switch (step) {
        case OnboardingStep::welcome: return {{-0.9, -0.8}, kIndigo, {0.8, 0.9}, kTeal};
        case OnboardingStep::whatsapp: return {{0.2, -0.9}, kTeal, {-0.2, 0.9}, kPink};
        case OnboardingStep::permissions: return {{-0.3, -0.9}, kIndigo, {0.4, 0.8}, kPink};
        case OnboardingStep::ai: return {{0.9, -0.7}, kTeal, {-0.7, 0.8}, kIndigo};
        case OnboardingStep::layout: return {{-0.8, 0.7}, kPink, {0.7, -0.8}, kIndigo};
        case OnboardingStep::security: return {{0.8, 0.8}, kIndigo, {-0.9, -0.6}, kPink};
        case OnboardingStep::done: return {{-0.6, -0.6}, kPink, {0.6, 0.6}, kTeal};
    }
    // Reaching this is undefined behaviour, so a new step needs its own case above.
    Q_UNREACHABLE();
}

}  // namespace

OnboardingController::OnboardingController(Services services, View accessList)
    : _services(services), _accessList(std::move(accessList)), _bridgeTiles(services.bridges.networkTiles()) {
    connect(&services.bridges, &BridgePort::connectionsChanged, this,
            &OnboardingController::chatsConnectedChanged);
    connect(&services.steps, &OnboardingStepController::changed, this, &OnboardingController::stepChanged);
    connect(&services.ai, &AiSettingsController::changed, this, &OnboardingController::aiChanged);
    connect(&services.rooms, &matrix::Rooms::roomChanged, this, &OnboardingController::chatCountChanged);
    connect(&services.rooms, &matrix::Rooms::roomRemoved, this, &OnboardingController::chatCountChanged);
}

bool OnboardingController::isOffered(OnboardingStep step) const {
    return step != OnboardingStep::whatsapp || _services.bridges.isInstalled();
}

// Returns `step` itself if it is on offer, otherwise the nearest one that is, in the direction of
// `move`. None means that the steps ran out on the way.
std::optional<OnboardingStep> OnboardingController::offeredFrom(std::optional<OnboardingStep> step,
                                                                decltype(&nextStep) move) const {
    while (step && !isOffered(*step)) step = move(*step);
    return step;
}

OnboardingStep OnboardingController::step() const {
    // Dereferenced unchecked: this holds because only `whatsapp` can be left out, as long as
    // another step follows it.
    return *offeredFrom(_services.steps.step(), nextStep);
}

int OnboardingController::position() const {
    // Counts from 0 and relies on the enum's values being in step order. With three steps before
    // the current one, one of them not offered, it gives 2.
    return std::ranges::count_if(allChoices<OnboardingStep>(),
                                 [&](auto each) { return each < step() && isOffered(each); });
}

int OnboardingController::stepCount() const {
    return std::ranges::count_if(allChoices<OnboardingStep>(), [this](auto each) { return isOffered(each); });
}

GlowPlacement OnboardingController::firstGlow() const {
    const Glows glows = glowsOf(step());
    return {glows.first, glows.firstColor, step() == OnboardingStep::done ? 0.32 : 0.22};
}

GlowPlacement OnboardingController::secondGlow() const {
    const Glows glows = glowsOf(step());
    return {glows.second, glows.secondColor, step() == OnboardingStep::done ? 0.30 : 0.20};
}

int OnboardingController::chatCount() const {
    return static_cast<int>(_services.rooms.all().size());
}

bool OnboardingController::chatsConnected() const {
    return _services.bridges.connectsAnyNetwork();
}

void OnboardingController::advance() {
    // Starts from the filtered step, not the stored one, so a step that was left out is not
    // visited. None after the last step means that onboarding is finished.
    const auto next = offeredFrom(nextStep(step()), nextStep);
    next ? _services.steps.goTo(*next) : finish();
}

void OnboardingController::back() {
    // Does nothing on the first step, where there is no previous one.
    if (const auto previous = offeredFrom(previousStep(step()), previousStep))
        _services.steps.goTo(*previous);
}

void OnboardingController::finish() {
    // Marked before the navigation, so whatever that triggers already finds onboarding done.
    _services.pending.markDone();
    _services.router.go(kRoomsLocation);
}

bool OnboardingController::aiNeedsAddress() const {
    return _services.ai.presetId() == kCustomAiPreset;
}

QString OnboardingController::aiBaseUrl() const {
    return _services.ai.baseUrl();
}

QString OnboardingController::aiModel() const {
    return _services.ai.model();
}

QString OnboardingController::aiDefaultModel() const {
    return _services.ai.config().preset().defaultModel;
}

void OnboardingController::saveAiAndContinue(const QString& key, const QString& baseUrl,
                                             const QString& model) {
    if (_savingKey) return;
    // Three blank fields mean going on without AI, so nothing is stored and no saving state
    // appears.
    if (key.trimmed().isEmpty() && baseUrl.trimmed().isEmpty() && model.trimmed().isEmpty()) return advance();
    saveAi(key, baseUrl, model).detach();
}

Task<> OnboardingController::saveAi(QString key, QString baseUrl, QString model) {
    _savingKey = true;
    emit savingKeyChanged();
    co_await _services.overlays.runWithFeedback(this, storeAi(key, baseUrl, model));
    // Lowered before `advance`, so the following step does not begin in the saving state.
    _savingKey = false;
    emit savingKeyChanged();
    advance();
}

// The texts are taken by value because the coroutine still needs them after its waits.
Task<> OnboardingController::storeAi(QString key, QString baseUrl, QString model) {
    AiSettingsController& ai = _services.ai;
    // A blank field leaves the stored setting as it is instead of emptying it. The writes run one
    // after another, so if one throws, those after it do not happen; the key comes last.
    if (!baseUrl.trimmed().isEmpty()) co_await ai.setBaseUrl(baseUrl);
    if (!model.trimmed().isEmpty()) co_await ai.setModel(model);
    if (!key.trimmed().isEmpty()) co_await ai.setApiKey(key);
}

void OnboardingController::openSecurity() {
    _services.router.push(settingsLocation("security"));
}

}  // namespace ostrel
