#include "features/settings/chat/preference_choice.h"

namespace ostrel {

QVariantList PreferenceChoice::options() const {
    QVariantList options;
    for (int index = 0; index < _count; ++index) options.append(QVariant::fromValue(_optionAt(index)));
    return options;
}

void PreferenceChoice::choose(int index) {
    if (index >= 0 && index < _count) _write(index);
}

void PreferenceChoice::follow(const ChatPrefsController& prefs) {
    connect(&prefs, &ChatPrefsController::changed, this, &PreferenceChoice::currentChanged);
    Strings::installed().watch(this, [this](Strings) {
        emit optionsChanged();
        emit currentChanged();
    });
}

}  // namespace ostrel
