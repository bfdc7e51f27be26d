set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

add_compile_options(
    -Wall -Wextra -Werror -Wimplicit-fallthrough -Wnon-virtual-dtor -Wsuggest-override
    # Option structs are filled with designated initializers, which name only what differs from the default.
    -Wno-missing-field-initializers
    # Clang 19 blames every use of std::stable_sort for a deprecated call inside libstdc++ 12.
    -Wno-deprecated-declarations
    "SHELL:-Xclang -fno-pch-timestamp")
add_compile_definitions(QT_NO_FOREACH QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY QT_RESTRICTED_CAST_FROM_ASCII)

# One code model for libraries and programs, so that they can share precompiled headers.
if(NOT WIN32)
    add_compile_options(-fPIC -pthread -fstack-protector-strong)
    # The static initializers of all files side by side: each among its own file's code, they made every start
    # map half of the application library's code.
    add_link_options(LINKER:-z,keep-text-section-prefix)
endif()

if(OSTREL_SANITIZERS)
    add_compile_options(-fsanitize=${OSTREL_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${OSTREL_SANITIZERS})
endif()

find_program(CCACHE ccache)
if(CCACHE)
    # Without these settings ccache passes on everything that uses a precompiled header.
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_DEPEND=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

# moc needs neither the standard library nor Boost, and the one of Qt 6.4 cannot parse <concepts>.
list(FILTER CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES EXCLUDE REGEX "/c\\+\\+")
set(CMAKE_AUTOMOC_MOC_OPTIONS -DBOOST_JSON_VALUE_HPP)
