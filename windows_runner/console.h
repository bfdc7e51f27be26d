#pragma once

namespace ostrel {

/// Lets the program write to the prompt that started it. False if there is none.
bool AttachParentConsole();

/// Gives the process a console of its own.
void AttachDebugConsole();

}  // namespace ostrel
