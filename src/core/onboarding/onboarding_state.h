/*
 * Declares the steps of the first-run flow and two controllers, one for whether the flow is
 * pending and one for the step it is on. Neither has a field for its state, only a reference to
 * the preference store, and each announces changes through its own signal.
 */
#pragma once

#include <optional>

#include <QObject>

#include "base/provider.h"
#include "core/prefs/choice_ids.h"

namespace ostrel {

class PreferenceStore;

enum class OnboardingStep { welcome, whatsapp, permissions, ai, layout, security, done };

// The ids stand in the order of the enumerators, so a step that is added or moved needs the same
// change here: `layout` has index 4, and so has its id.
template <>
inline constexpr std::array kChoiceIds<OnboardingStep> = {"welcome", "whatsapp", "permissions", "ai",
                                                          "layout",  "security", "done"};

std::optional<OnboardingStep> nextStep(OnboardingStep step);
std::optional<OnboardingStep> previousStep(OnboardingStep step);

/// Whether the first-run flow is pending on this installation.
class NeedsOnboardingController : public QObject {
    Q_OBJECT

public:
    explicit NeedsOnboardingController(PreferenceStore& preferences);

    bool isPending() const;
    void markDone();
    void markNeeded();

signals:
    void changed();

private:
    // Held by reference, so the store must outlive the controller.
    PreferenceStore& _preferences;
};

/// The step that the flow is on. It outlasts a restart.
class OnboardingStepController : public QObject {
    Q_OBJECT

public:
    explicit OnboardingStepController(PreferenceStore& preferences);

    OnboardingStep step() const;
    void goTo(OnboardingStep step);

signals:
    void changed();

private:
    PreferenceStore& _preferences;
};

extern const Provider<NeedsOnboardingController> needsOnboardingProvider;
extern const Provider<OnboardingStepController> onboardingStepProvider;

}  // namespace ostrel
