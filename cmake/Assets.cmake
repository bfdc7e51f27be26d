# The assets, of which none by a third party is committed. They are packed into data/assets.rcc beside the program and
# read as ":/assets/...". Nothing here is compiled, and the pack is the same for every target system.

if(DEFINED ENV{XDG_CACHE_HOME})
    set(cache_home $ENV{XDG_CACHE_HOME})
else()
    set(cache_home $ENV{HOME}/.cache)
endif()
set(OSTREL_ASSET_CACHE ${cache_home}/ostrel/npm CACHE PATH "Where downloaded asset packages are kept")
set(OSTREL_SYSTEM_SHARE /usr/share CACHE PATH "Where the build machine's font packages are installed")

# Sets `variable` to the unpacked npm package NAME@VERSION, which is fetched once and checked against `sha256`.
function(ostrel_fetch_npm_package variable package sha256)
    string(MAKE_C_IDENTIFIER ${package} name)
    set(folder ${OSTREL_ASSET_CACHE}/${name})
    file(LOCK ${OSTREL_ASSET_CACHE} DIRECTORY GUARD FUNCTION)
    if(NOT EXISTS ${folder})
        find_program(NPM npm REQUIRED NO_CMAKE_FIND_ROOT_PATH)
        set(download ${folder}.download)
        file(REMOVE_RECURSE ${download})
        file(MAKE_DIRECTORY ${download})
        execute_process(COMMAND ${NPM} pack --silent ${package} WORKING_DIRECTORY ${download}
            OUTPUT_VARIABLE archive OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        file(SHA256 ${download}/${archive} actual)
        if(NOT actual STREQUAL sha256)
            message(FATAL_ERROR "${package} has the SHA-256 ${actual}, not ${sha256}")
        endif()
        file(ARCHIVE_EXTRACT INPUT ${download}/${archive} DESTINATION ${download})
        file(RENAME ${download}/package ${folder})
        file(REMOVE_RECURSE ${download})
    endif()
    set(${variable} ${folder} PARENT_SCOPE)
endfunction()

# Makes the file `source` the asset ":/assets/<name>".
function(ostrel_add_asset name source)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "${source} is missing. Are the packages of scripts/packages/build.txt installed?")
    endif()
    set_property(GLOBAL APPEND_STRING PROPERTY OSTREL_ASSETS "<file alias=\"${name}\">${source}</file>\n")
endfunction()

# Adds the files of `folder` that match the further arguments under ":/assets/<prefix>/".
function(ostrel_add_assets prefix folder)
    list(TRANSFORM ARGN PREPEND ${folder}/)
    file(GLOB names RELATIVE ${folder} ${ARGN})
    if(NOT names)
        message(FATAL_ERROR "Nothing matches ${ARGN}")
    endif()
    list(TRANSFORM names REPLACE "^(.+)$" "<file alias=\"${prefix}/\\1\">${folder}/\\1</file>\n")
    list(JOIN names "" entries)
    set_property(GLOBAL APPEND_STRING PROPERTY OSTREL_ASSETS "${entries}")
endfunction()

# Lists the text in `source` on the licence page, under `title`.
function(ostrel_add_licence title source)
    ostrel_add_asset("licences/${title}.txt" ${source})
endfunction()

foreach(weight IN ITEMS Regular Italic Medium SemiBold Bold BoldItalic)
    ostrel_add_asset(fonts/inter/Inter-${weight}.otf ${OSTREL_SYSTEM_SHARE}/fonts/opentype/inter/Inter-${weight}.otf)
endforeach()
ostrel_add_licence("Inter" ${OSTREL_SYSTEM_SHARE}/doc/fonts-inter/copyright)
ostrel_add_asset(fonts/emoji/NotoColorEmoji.ttf ${OSTREL_SYSTEM_SHARE}/fonts/truetype/noto/NotoColorEmoji.ttf)
ostrel_add_licence("Noto Color Emoji" ${OSTREL_SYSTEM_SHARE}/doc/fonts-noto-color-emoji/copyright)

ostrel_fetch_npm_package(icons @material-design-icons/svg@0.14.15
    ad2e66e39dce7fd92a290b5dd8e8268cd0a471baa588f41b184782d6546202ed)
ostrel_add_assets(icons ${icons} round/*.svg outlined/*.svg)
ostrel_add_licence("Material Icons" ${icons}/LICENSE)

ostrel_fetch_npm_package(emoji emojibase-data@17.0.0
    d01d0e2ca4e22cb402679532155342c71e2e871f25c32223c013b8b166ebdf5a)
ostrel_add_assets(emoji ${emoji} de/data.json en/data.json)
ostrel_add_licence("Emojibase" ${emoji}/LICENSE)

ostrel_fetch_npm_package(artwork @twemoji/svg@15.0.0
    1d2907557a422c7c4e3feca50ef915c39da1db3d76b4a4d7e73fb59bce4403c3)
# Each built-in sticker's shortcode, and the code point that it pictures.
foreach(sticker IN ITEMS
        joy=1f602 rofl=1f923 heart_eyes=1f60d smiling_hearts=1f970 kiss=1f618 cool=1f60e star_struck=1f929
        party=1f973 sob=1f62d cry=1f622 angry=1f621 rage=1f92c scream=1f631 flushed=1f633 pleading=1f97a
        sleeping=1f634 thinking=1f914 eye_roll=1f644 smirk=1f60f grimace=1f62c mind_blown=1f92f hug=1f917
        giggle=1f92d melting=1fae0 innocent=1f607 zany=1f92a wink_tongue=1f61c drool=1f924 vomit=1f92e cold=1f976
        hot=1f975 devil=1f608 skull=1f480 ghost=1f47b thumbs_up=1f44d thumbs_down=1f44e clap=1f44f
        raised_hands=1f64c pray=1f64f muscle=1f4aa handshake=1f91d wave=1f44b heart=2764 broken_heart=1f494
        fire=1f525 sparkles=2728 tada=1f389 hundred=1f4af)
    string(REGEX MATCH "(.+)=(.+)" sticker ${sticker})
    ostrel_add_asset(stickers/ostrel/${CMAKE_MATCH_1}.svg ${artwork}/${CMAKE_MATCH_2}.svg)
endforeach()
ostrel_add_licence("Twemoji graphics" ${PROJECT_SOURCE_DIR}/assets/stickers/ATTRIBUTION.txt)
ostrel_add_licence("Twemoji SVG package" ${artwork}/license)

# The Windows package has the licences of its own libraries in a folder, which the licence page lists too.
if(NOT WIN32)
    set(doc ${OSTREL_SYSTEM_SHARE}/doc)
    ostrel_add_licence("Boost" ${doc}/libboost-json1.81-dev/copyright)
    ostrel_add_licence("libolm" ${doc}/libolm-dev/copyright)
    ostrel_add_licence("LiveKit client library" ${OSTREL_SYSTEM_SHARE}/common-licenses/Apache-2.0)
    ostrel_add_licence("Protocol Buffers" ${doc}/libprotobuf-dev/copyright)
    ostrel_add_licence("libsecret" ${doc}/libsecret-1-dev/copyright)
    ostrel_add_licence("MD4C" ${doc}/libmd4c-dev/copyright)
    ostrel_add_licence("OpenSSL" ${doc}/libssl-dev/copyright)
    ostrel_add_licence("Opus" ${doc}/libopus-dev/copyright)
    ostrel_add_licence("QR Code generator" ${doc}/libqrcodegencpp-dev/copyright)
    ostrel_add_licence("Qt Base" ${doc}/qt6-base-dev/copyright)
    ostrel_add_licence("Qt Image Formats" ${doc}/qt6-image-formats-plugins/copyright)
    ostrel_add_licence("Qt Multimedia" ${doc}/qt6-multimedia-dev/copyright)
    ostrel_add_licence("Qt Quick" ${doc}/qt6-declarative-dev/copyright)
    ostrel_add_licence("Qt SVG" ${doc}/qt6-svg-dev/copyright)
    # Those files only refer to the common licences.
    foreach(name IN ITEMS Apache-2.0 GPL-3 LGPL-2.1 LGPL-3)
        ostrel_add_licence(${name} ${OSTREL_SYSTEM_SHARE}/common-licenses/${name})
    endforeach()
endif()

ostrel_add_licence("SQLCipher" ${OSTREL_SQLCIPHER}/LICENSE.txt)

ostrel_add_assets(brand ${PROJECT_SOURCE_DIR}/assets/brand *.svg)

ostrel_fetch_npm_package(protocol @matrix-org/spec@1.16.0
    ca08caad50cb830c577155d4dd7f80ee58fc30c7d2133b8ce71dc9549d344c49)
ostrel_add_assets(verification ${protocol} sas-emoji.json)
ostrel_add_licence("Matrix verification emoji" ${OSTREL_SYSTEM_SHARE}/common-licenses/Apache-2.0)

# The sounds of calls are ours, made by the build.
set(sounds ${PROJECT_BINARY_DIR}/sounds)
execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/make_sounds.py ${sounds} COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_sounds.py)
ostrel_add_assets(sounds ${sounds} *.wav)

get_property(entries GLOBAL PROPERTY OSTREL_ASSETS)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/assets.qrc
    CONTENT "<RCC><qresource prefix=\"/assets\">\n${entries}</qresource></RCC>\n" @ONLY)
set(OSTREL_ASSET_PACK ${PROJECT_BINARY_DIR}/data/assets.rcc)
# The tests and benchmarks, in bin/, find it beside themselves too.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/data ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/data)
file(CREATE_LINK ../../data/assets.rcc ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/data/assets.rcc SYMBOLIC)
# Uncompressed, so that the program maps the pack and reads only what it shows.
add_custom_command(OUTPUT ${OSTREL_ASSET_PACK}
    COMMAND Qt6::rcc --binary --no-compress --output ${OSTREL_ASSET_PACK} ${PROJECT_BINARY_DIR}/assets.qrc
    DEPENDS ${PROJECT_BINARY_DIR}/assets.qrc
    COMMENT "Packing the assets")
add_custom_target(ostrel_assets DEPENDS ${OSTREL_ASSET_PACK})
