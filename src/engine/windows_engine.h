#pragma once

/* What the engine offers in addition to a host that owns a Win32 window and its message loop. */

#include <stdbool.h>

#include "engine/engine.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Loads a plugin, named as "kind/name", from the asset folder. False if it is missing or broken. */
OSTREL_ENGINE_API bool ostrel_engine_register_plugin(OstrelEngine* engine, const char* name);

/* Lets the engine see a message of the host's top-level window. If it returns true, `result` is the answer.
 */
OSTREL_ENGINE_API bool ostrel_engine_offer_message(OstrelEngine* engine, OstrelWindowHandle window,
                                                   unsigned message, uintptr_t wparam, intptr_t lparam,
                                                   intptr_t* result);

/* Fonts were installed or removed. */
OSTREL_ENGINE_API void ostrel_engine_reload_fonts(OstrelEngine* engine);

#ifdef __cplusplus
}
#endif
