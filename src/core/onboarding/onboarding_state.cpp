/*
 * Keeps in the preferences whether onboarding is due and which step it has reached. The
 * controllers hold no copy: they read the store on each call, and `changed` comes from a watch on
 * the key rather than from the setters.
 */
#include "core/onboarding/onboarding_state.h"

#include "platform/preference_store.h"

namespace ostrel {
namespace {

const QString kPendingKey = "ostrel.onboarding.needsOnboarding";
const QString kStepKey = "ostrel.onboarding.step";

}  // namespace

const Provider<NeedsOnboardingController> needsOnboardingProvider([](ProviderScope& scope) {
    return std::make_unique<NeedsOnboardingController>(scope.get(sharedPreferencesProvider));
});

const Provider<OnboardingStepController> onboardingStepProvider([](ProviderScope& scope) {
    return std::make_unique<OnboardingStepController>(scope.get(sharedPreferencesProvider));
});

std::optional<OnboardingStep> nextStep(OnboardingStep step) {
    if (step == OnboardingStep::done) return std::nullopt;
    // Relies on consecutive enumerators with `done` as the last; a step added after it would not
    // be reached.
    return static_cast<OnboardingStep>(static_cast<int>(step) + 1);
}

std::optional<OnboardingStep> previousStep(OnboardingStep step) {
    // The counterpart at the other end: `welcome` has to stay the first enumerator, or this would
    // block the steps before it.
    if (step == OnboardingStep::welcome) return std::nullopt;
    return static_cast<OnboardingStep>(static_cast<int>(step) - 1);
}

NeedsOnboardingController::NeedsOnboardingController(PreferenceStore& preferences)
    : _preferences(preferences) {
    preferences.watch(kPendingKey, this, [this] { emit changed(); });
}

bool NeedsOnboardingController::isPending() const {
    // A missing value counts as pending, so a new profile starts with onboarding.
    return _preferences.getBool(kPendingKey).value_or(true);
}

void NeedsOnboardingController::markDone() {
    _preferences.setBool(kPendingKey, false);
}

void NeedsOnboardingController::markNeeded() {
    _preferences.setBool(kPendingKey, true);
}

OnboardingStepController::OnboardingStepController(PreferenceStore& preferences) : _preferences(preferences) {
    preferences.watch(kStepKey, this, [this] { emit changed(); });
}

OnboardingStep OnboardingStepController::step() const {
    // Stored by id and not by number, so reordering the steps leaves saved values valid.
    return fromId<OnboardingStep>(_preferences.getString(kStepKey).value_or(QString()));
}

void OnboardingStepController::goTo(OnboardingStep step) {
    _preferences.rewrite(kStepKey, idOf(step));
}

}  // namespace ostrel
