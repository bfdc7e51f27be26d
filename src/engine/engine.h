#pragma once

/* The C interface through which a host program runs Ostrel. All calls come from the process's main thread,
 * and there is one engine per process. No call lets an exception out. */

#include <stdbool.h>
#include <stdint.h>

#if !defined(OSTREL_BUILDING_ENGINE)
#define OSTREL_ENGINE_API
#elif defined(_WIN32)
#define OSTREL_ENGINE_API __declspec(dllexport)
#else
#define OSTREL_ENGINE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OstrelEngine OstrelEngine;

/* A window of the system: an HWND or an X11 window. */
typedef uintptr_t OstrelWindowHandle;

typedef struct OstrelEngineSettings {
    /* The arguments after the program's name, in UTF-8. They are copied. */
    int argument_count;
    const char* const* arguments;

    /* The folder with the toolkit's "plugins" and "qml", in UTF-8, or null to use those of the system. */
    const char* asset_folder;

    /* Each callback may be null, and gets `host` back. */
    void* host;
    /* The application has drawn its first frame. */
    void (*on_first_frame)(void* host);
    /* The application wants the process to end: it could not start, and has told the user so (1), or another
     * process already runs on this data folder, and has been given the arguments (0). */
    void (*on_exit_requested)(void* host, int exit_code);
} OstrelEngineSettings;

/* Null on failure. */
OSTREL_ENGINE_API OstrelEngine* ostrel_engine_create(const OstrelEngineSettings* settings);

/* Creates the view, `width` by `height` pixels, as a child of `parent`, or as a window of its own if that is
 * 0. The application starts in it once the thread's message loop runs. 0 on failure. */
OSTREL_ENGINE_API OstrelWindowHandle ostrel_engine_create_view(OstrelEngine* engine,
                                                               OstrelWindowHandle parent, int width,
                                                               int height);

/* For a host that needs no handle: opens the view, `width` by `height` pixels, as a window of its own, in
 * which the application starts once the thread's message loop runs. The window may be made only once the
 * first screen is built, so that the graphics driver loads meanwhile. False on failure. */
OSTREL_ENGINE_API bool ostrel_engine_open_window(OstrelEngine* engine, int width, int height);

/* For a host without a message loop of its own: runs until the view's window is closed or the application
 * wants to exit, and returns the exit code. */
OSTREL_ENGINE_API int ostrel_engine_run(OstrelEngine* engine);

/* Saves what is unsaved, stops syncing, closes the stores and frees the engine with its view. */
OSTREL_ENGINE_API void ostrel_engine_shutdown(OstrelEngine* engine);

#ifdef __cplusplus
}
#endif
