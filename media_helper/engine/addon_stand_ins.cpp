// The media library is built as a Node addon and names the functions of Node's addon interface, though a
// program that drives it through its C functions never reaches them. These stand-ins let it load; each one
// ends the process, so a call that did reach one could not go unnoticed.
#include <cstdio>
#include <cstdlib>

#define OSTREL_STAND_IN(name)                                                     \
    extern "C" [[noreturn, gnu::visibility("default")]] void name() {             \
        std::fputs("ostrel-media: the media library called " #name "\n", stderr); \
        std::abort();                                                             \
    }

OSTREL_STAND_IN(napi_add_env_cleanup_hook)
OSTREL_STAND_IN(napi_call_function)
OSTREL_STAND_IN(napi_call_threadsafe_function)
OSTREL_STAND_IN(napi_coerce_to_string)
OSTREL_STAND_IN(napi_create_arraybuffer)
OSTREL_STAND_IN(napi_create_bigint_words)
OSTREL_STAND_IN(napi_create_error)
OSTREL_STAND_IN(napi_create_external_arraybuffer)
OSTREL_STAND_IN(napi_create_function)
OSTREL_STAND_IN(napi_create_object)
OSTREL_STAND_IN(napi_create_promise)
OSTREL_STAND_IN(napi_create_reference)
OSTREL_STAND_IN(napi_create_string_utf8)
OSTREL_STAND_IN(napi_create_threadsafe_function)
OSTREL_STAND_IN(napi_create_typedarray)
OSTREL_STAND_IN(napi_define_class)
OSTREL_STAND_IN(napi_delete_reference)
OSTREL_STAND_IN(napi_fatal_exception)
OSTREL_STAND_IN(napi_get_and_clear_last_exception)
OSTREL_STAND_IN(napi_get_cb_info)
OSTREL_STAND_IN(napi_get_global)
OSTREL_STAND_IN(napi_get_named_property)
OSTREL_STAND_IN(napi_get_prototype)
OSTREL_STAND_IN(napi_get_reference_value)
OSTREL_STAND_IN(napi_get_typedarray_info)
OSTREL_STAND_IN(napi_get_undefined)
OSTREL_STAND_IN(napi_get_value_bigint_words)
OSTREL_STAND_IN(napi_get_value_bool)
OSTREL_STAND_IN(napi_get_value_string_utf8)
OSTREL_STAND_IN(napi_get_value_uint32)
OSTREL_STAND_IN(napi_is_error)
OSTREL_STAND_IN(napi_is_exception_pending)
OSTREL_STAND_IN(napi_reference_unref)
OSTREL_STAND_IN(napi_reject_deferred)
OSTREL_STAND_IN(napi_release_threadsafe_function)
OSTREL_STAND_IN(napi_remove_env_cleanup_hook)
OSTREL_STAND_IN(napi_resolve_deferred)
OSTREL_STAND_IN(napi_set_named_property)
OSTREL_STAND_IN(napi_strict_equals)
OSTREL_STAND_IN(napi_throw)
OSTREL_STAND_IN(napi_throw_error)
OSTREL_STAND_IN(napi_typeof)
OSTREL_STAND_IN(napi_unref_threadsafe_function)
OSTREL_STAND_IN(napi_unwrap)
OSTREL_STAND_IN(napi_wrap)
