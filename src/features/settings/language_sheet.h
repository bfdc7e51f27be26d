#pragma once

#include "base/task.h"

namespace ostrel {

class LocaleController;
class Overlays;

/// Lets the user choose the language of the interface. Finishes when the sheet closes.
Task<> showLanguagePickerSheet(Overlays& overlays, LocaleController& locale);

}  // namespace ostrel
