#include "features/onboarding/onboarding_controller.h"

#include "core/router/locations.h"
#include "core/router/router.h"
#include "matrix/rooms/room.h"
#include "matrix/rooms/rooms.h"

namespace ostrel {
namespace {

/// Ostrel can set up neither bridges nor an AI service, so it passes over their steps.
bool isOffered(OnboardingStep step) {
    return step != OnboardingStep::whatsapp && step != OnboardingStep::ai;
}

/// The first offered step from `step` on, in the direction of `move`.
std::optional<OnboardingStep> offeredFrom(std::optional<OnboardingStep> step, decltype(&nextStep) move) {
    while (step && !isOffered(*step)) step = move(*step);
    return step;
}

struct Glows {
    QPointF first;
    QRgb firstColor;
    QPointF second;
    QRgb secondColor;
};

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
    Q_UNREACHABLE();
}

}  // namespace

OnboardingController::OnboardingController(Services services, View accessList)
    : _services(services), _accessList(std::move(accessList)) {
    connect(&services.steps, &OnboardingStepController::changed, this, &OnboardingController::stepChanged);
    connect(&services.rooms, &matrix::Rooms::roomChanged, this, &OnboardingController::chatCountChanged);
    connect(&services.rooms, &matrix::Rooms::roomRemoved, this, &OnboardingController::chatCountChanged);
}

OnboardingStep OnboardingController::step() const {
    return *offeredFrom(_services.steps.step(), nextStep);
}

int OnboardingController::position() const {
    return std::ranges::count_if(allChoices<OnboardingStep>(),
                                 [&](auto each) { return each < step() && isOffered(each); });
}

int OnboardingController::stepCount() const {
    return std::ranges::count_if(allChoices<OnboardingStep>(), isOffered);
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

void OnboardingController::advance() {
    const auto next = offeredFrom(nextStep(step()), nextStep);
    next ? _services.steps.goTo(*next) : finish();
}

void OnboardingController::back() {
    if (const auto previous = offeredFrom(previousStep(step()), previousStep))
        _services.steps.goTo(*previous);
}

void OnboardingController::finish() {
    _services.pending.markDone();
    _services.router.go(kRoomsLocation);
}

void OnboardingController::openSecurity() {
    _services.router.push(settingsLocation("security"));
}

}  // namespace ostrel
