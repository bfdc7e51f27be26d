# The three kinds of target that the tree is made of. Each takes all sources in and below its folder, but for
# those of a folder below that is a target of its own.

set(OSTREL_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
set(QT_QML_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/qml)

add_library(ostrel_include_paths INTERFACE)
target_include_directories(ostrel_include_paths INTERFACE ${PROJECT_SOURCE_DIR}/src ${OSTREL_GENERATED_DIR})

# Third-party headers are parsed once per kind of target. Ours are not in here: they change too often.
function(ostrel_add_precompiled_header name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;DEPENDS")
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/empty.cpp CONTENT "")
    add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/empty.cpp)
    target_link_libraries(${name} PRIVATE ${arg_DEPENDS})
    target_precompile_headers(${name} PRIVATE ${arg_HEADERS})
endfunction()

set(OSTREL_CORE_HEADERS
    <algorithm> <chrono> <coroutine> <deque> <functional> <list> <map> <memory> <optional> <ranges> <set> <span>
    <stop_token> <unordered_map> <variant> <vector> <boost/json/value.hpp> <QAbstractListModel> <QCoreApplication>
    <QDateTime> <QDebug> <QDir> <QHash> <QObject> <QPointer> <QRegularExpression> <QSet> <QThreadPool> <QUrl>)
set(OSTREL_QUICK_HEADERS ${OSTREL_CORE_HEADERS} <QColor> <QImage> <QQmlEngine> <QQuickItem> <QQuickWindow>)
ostrel_add_precompiled_header(pch_core HEADERS ${OSTREL_CORE_HEADERS} DEPENDS Qt6::Core Boost::json)
ostrel_add_precompiled_header(pch_quick HEADERS ${OSTREL_QUICK_HEADERS} DEPENDS Qt6::Quick Boost::json)

# Drops from the list `variable` the files of the folders below this one that are targets of their own.
function(ostrel_leave_out_inner_targets variable)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} */CMakeLists.txt)
    set(files ${${variable}})
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        list(FILTER files EXCLUDE REGEX "^${folder}/")
    endforeach()
    set(${variable} ${files} PARENT_SCOPE)
endfunction()

# Sets `sources` to the C++ files in and below this folder, leaving out the other system's and those of the
# folders below that are targets of their own.
function(ostrel_find_sources)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.h *.cpp)
    ostrel_leave_out_inner_targets(sources)
    list(FILTER sources EXCLUDE REGEX "^${OSTREL_OTHER_SYSTEM}/")
    list(FILTER sources EXCLUDE REGEX "(^|/)modules/.*\\.cpp$")  # libraries of their own, loaded at run time
    return(PROPAGATE sources)
endfunction()
if(WIN32)
    set(OSTREL_OTHER_SYSTEM linux)
else()
    set(OSTREL_OTHER_SYSTEM windows)
endif()

# AUTOMOC watches only the files that it knew when it last ran.
function(ostrel_wake_moc_for_new_files target)
    file(GLOB_RECURSE inputs *.h *.cpp *.strings)
    string(MD5 inputs "${inputs}")
    if(NOT inputs STREQUAL "${${target}_MOC_INPUTS}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
        set(${target}_MOC_INPUTS ${inputs} CACHE INTERNAL "")
    endif()
endfunction()

# ostrel_add_library(NAME DEPENDS ...): the static library ostrel_NAME, without QML.
function(ostrel_add_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PCH" "DEPENDS")
    if(NOT arg_PCH)
        set(arg_PCH pch_core)
    endif()
    ostrel_find_sources()
    add_library(ostrel_${name} STATIC ${sources})
    set_target_properties(ostrel_${name} PROPERTIES AUTOMOC ON)
    ostrel_wake_moc_for_new_files(ostrel_${name})
    target_link_libraries(ostrel_${name} PUBLIC ostrel_include_paths ${arg_DEPENDS})
    target_precompile_headers(ostrel_${name} REUSE_FROM ${arg_PCH})
endfunction()

# Turns each NAME.strings into the C++ class and the QML singleton NameStrings.
function(ostrel_generate_strings target)
    set(generator ${PROJECT_SOURCE_DIR}/cmake/generate_strings.py)
    file(GLOB_RECURSE tables CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.strings)
    ostrel_leave_out_inner_targets(tables)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    list(TRANSFORM tables PREPEND ${folder}/)
    foreach(table IN LISTS tables)
        string(REGEX REPLACE "\\.strings$" "_strings" stem ${OSTREL_GENERATED_DIR}/${table})
        set(outputs ${stem}.h ${stem}_qml.h ${stem}.cpp)
        add_custom_command(OUTPUT ${outputs}
            COMMAND Python3::Interpreter ${generator} ${PROJECT_SOURCE_DIR}/src ${table} ${OSTREL_GENERATED_DIR}
            DEPENDS ${generator} ${PROJECT_SOURCE_DIR}/src/${table}
            COMMENT "Generating texts from ${table}")
        target_sources(${target} PRIVATE ${outputs})
    endforeach()
endfunction()

# Writes views/PATH.h for the module Ostrel.PATH: a `ViewName` for each of its QML files, so that a view that is
# named wrongly fails the build. For Ostrel.RoomDetails that is views/room_details.h, with
# `views::room_details::RoomDetailsScreen`.
function(ostrel_generate_view_names target uri)
    string(REGEX REPLACE "^Ostrel\\." "" path ${uri})
    string(REPLACE "." "/" path ${path})
    string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" header ${path})
    string(TOLOWER ${header} header)
    string(REPLACE "/" "::" namespace ${header})
    set(constants "")
    foreach(file IN LISTS ARGN)
        cmake_path(GET file STEM name)
        string(APPEND constants "inline constexpr ViewName ${name}{u\"${path}/${name}\"};\n")
    endforeach()
    string(CONCAT content "// The QML views of ${uri}, made by the build.\n#pragma once\n\n"
        "#include \"core/view/view.h\"\n\nnamespace ostrel::views::${namespace} {\n\n${constants}\n"
        "}  // namespace ostrel::views::${namespace}\n")
    file(CONFIGURE OUTPUT ${OSTREL_GENERATED_DIR}/views/${header}.h CONTENT "${content}" @ONLY)
    target_sources(${target} PRIVATE ${OSTREL_GENERATED_DIR}/views/${header}.h)
endfunction()

# A QML file that has gone to another module leaves its copy in this one's build folder, where the lint would
# still read it.
function(ostrel_remove_moved_copies uri)
    set(names "")
    foreach(file IN LISTS ARGN)
        cmake_path(GET file FILENAME name)
        list(APPEND names ${name})
    endforeach()
    string(REPLACE "." "/" folder ${uri})
    file(GLOB copies ${QT_QML_OUTPUT_DIRECTORY}/${folder}/*.qml)
    foreach(copy IN LISTS copies)
        cmake_path(GET copy FILENAME name)
        if(NOT name IN_LIST names)
            file(REMOVE ${copy})
        endif()
    endforeach()
endfunction()

# Qt's generated type registration includes our headers by their bare names.
function(ostrel_let_registration_find_headers target)
    get_target_property(headers ${target} SOURCES)
    list(FILTER headers INCLUDE REGEX "\\.h$")
    foreach(header IN LISTS headers)
        cmake_path(ABSOLUTE_PATH header)
        cmake_path(GET header PARENT_PATH folder)
        list(APPEND options -idirafter${folder})
    endforeach()
    list(REMOVE_DUPLICATES options)
    set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}_qmltyperegistrations.cpp
        APPEND PROPERTY COMPILE_OPTIONS ${options})
endfunction()

# ostrel_add_module(NAME URI Ostrel.Name [PASS_ON_IMPORTS] DEPENDS ...): the static library ostrel_NAME with its QML
# module and texts. The module is flat: a QML file's name is unique in it, whatever folder it lies in. With
# PASS_ON_IMPORTS, whoever imports it imports the modules that it depends on too, as if they were part of it.
function(ostrel_add_module name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "PASS_ON_IMPORTS" "URI" "DEPENDS")
    set(target ostrel_${name})
    ostrel_add_library(${name} PCH pch_quick DEPENDS Qt6::Quick ${arg_DEPENDS})
    ostrel_generate_strings(${target})

    file(GLOB_RECURSE qml_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.qml)
    ostrel_leave_out_inner_targets(qml_files)
    set(views "")
    foreach(file IN LISTS qml_files)
        cmake_path(GET file FILENAME alias)
        file(STRINGS ${file} pragma REGEX "^pragma Singleton")
        set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${alias})
        if(pragma)
            set_source_files_properties(${file} PROPERTIES QT_QML_SINGLETON_TYPE ON)
        else()
            list(APPEND views ${file})
        endif()
    endforeach()
    ostrel_generate_view_names(${target} ${arg_URI} ${views})
    ostrel_remove_moved_copies(${arg_URI} ${qml_files})

    set(imports DEPENDENCIES QtQuick)
    set(passed_on "")
    foreach(dependency IN LISTS arg_DEPENDS)
        if(TARGET ${dependency}plugin)
            get_target_property(uri ${dependency} QT_QML_MODULE_URI)
            if(arg_PASS_ON_IMPORTS)
                list(APPEND passed_on ${uri}/auto)
            else()
                list(APPEND imports ${uri})
            endif()
        endif()
    endforeach()
    if(passed_on)
        list(APPEND imports IMPORTS ${passed_on})
    endif()
    if(OSTREL_PRECOMPILE_QML)
        set_target_properties(${target} PROPERTIES QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
    else()
        set(no_cachegen NO_CACHEGEN)
    endif()
    qt_add_qml_module(${target} URI ${arg_URI} VERSION 1.0 RESOURCE_PREFIX /qt/qml NO_LINT NO_IMPORT_SCAN
        ${no_cachegen} ${imports} QML_FILES ${qml_files})
    ostrel_let_registration_find_headers(${target})
    # Qt's plugin and its loader are two small files per module that would otherwise parse Qt's headers each.
    foreach(helper IN ITEMS ${target}plugin ${target}plugin_init)
        target_precompile_headers(${helper} REUSE_FROM pch_quick)
    endforeach()
    set_property(GLOBAL APPEND PROPERTY OSTREL_QML_PLUGINS ${target}plugin)
endfunction()

# Adds every folder below this one that has a CMakeLists.txt.
function(ostrel_add_subdirectories)
    file(GLOB lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} */CMakeLists.txt)
    list(FILTER lists EXCLUDE REGEX "^${OSTREL_OTHER_SYSTEM}/")
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()
