/*
 * Loads libmpv at run time and fills a table with its functions; the first one that cannot be
 * found ends the load with `LibraryMissing`, so a caller never gets a partly filled table.
 */
#include "core/media/mpv_library.h"

#include <QLibrary>

namespace ostrel::mpv {
namespace {

constexpr int kInterfaceVersion = 2;

template <typename Function>
void resolve(QLibrary& library, const char* name, Function*& function) {
    function = reinterpret_cast<Function*>(library.resolve(name));
    if (!function) throw LibraryMissing(library.errorString());
}

}  // namespace

Library Library::load(const QString& name) {
    // "libmpv.so.2" on Linux, "libmpv-2.dll" on Windows.
    QLibrary file(name, kInterfaceVersion);
    // The new name is not loaded here: `QLibrary::resolve` loads on demand, so if both names fail,
    // the first `resolve` below throws.
    if (!file.load()) file.setFileName(QStringLiteral("lib%1-%2").arg(name).arg(kInterfaceVersion));

    // The pointers start out uninitialized, so a function added to `Library` needs its own line
    // here.
    Library library;
    resolve(file, "mpv_create", library.create);
    resolve(file, "mpv_initialize", library.initialize);
    resolve(file, "mpv_terminate_destroy", library.destroy);
    resolve(file, "mpv_error_string", library.errorText);
    resolve(file, "mpv_set_option_string", library.setOption);
    resolve(file, "mpv_command_async", library.commandAsync);
    resolve(file, "mpv_observe_property", library.observeProperty);
    resolve(file, "mpv_wait_event", library.waitEvent);
    resolve(file, "mpv_set_wakeup_callback", library.setWakeupCallback);
    resolve(file, "mpv_stream_cb_add_ro", library.addStreamProtocol);
    resolve(file, "mpv_render_context_create", library.createRenderer);
    resolve(file, "mpv_render_context_free", library.destroyRenderer);
    resolve(file, "mpv_render_context_set_update_callback", library.setFrameCallback);
    resolve(file, "mpv_render_context_render", library.render);
    return library;
}

}  // namespace ostrel::mpv
