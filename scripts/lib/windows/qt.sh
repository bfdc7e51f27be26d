# Qt 6.8 for Windows. Debian packages none, so it is cross-built from Debian 13's sources.

# moc, qmlcachegen, qsb and the like must be of the version that is being built.
recipe_qt_tools() {
    local packages
    packages=$(trixie_closure qt6-base-dev-tools qt6-declarative-dev-tools qt6-shader-baker)
    trixie_unpack "$prefix" $packages qmake6 qmake6-bin qt6-base-dev qt6-declarative-dev qt6-shadertools-dev
    trixie_adopt "$prefix" "$prefix"/usr/lib/qt6/{bin,libexec}/*
}

# Debian 12's UI Automation headers are too old for Qt's accessibility bridge.
recipe_uia_headers() {
    trixie_unpack . mingw-w64-common
    cp usr/share/mingw-w64/include/uiautomation*.h "$prefix"
}

qt_options() {
    local tools=${built[qt_tools]}/usr
    printf '%s\n' -DQT_HOST_PATH="$tools" -DQT_HOST_PATH_CMAKE_DIR="$tools/lib/x86_64-linux-gnu/cmake" \
        -DQT_GENERATE_SBOM=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
}

recipe_qtbase() {
    local options
    mapfile -t options < <(qt_options)
    trixie_source qt6-base
    mkdir build
    (cd build && ../source/configure -prefix "$prefix" -release -shared -unity-build -no-pch \
        -xplatform win32-g++ -device-option CROSS_COMPILE=$triplet- \
        -no-widgets -no-dbus -no-icu -no-pkg-config -opengl dynamic -no-openssl -schannel \
        -qt-{zlib,pcre,libpng,libjpeg,freetype,harfbuzz} \
        -no-feature-{sql,testlib,xml,printsupport,vulkan,tabletevent,pdf,textodfwriter} \
        -no-feature-{androiddeployqt,stack_clash_protection} \
        -- "${cross_options[@]}" "${options[@]}" -DCMAKE_CXX_FLAGS="-isystem ${built[uia_headers]}")
    ninja_install
    keep_licence qtbase source/debian/copyright source/LICENSES/{LGPL,GPL}-3.0-only.txt
}

# qt_module_install OPTION...: builds ./source against qtbase, but into a prefix of its own.
qt_module_install() {
    local options
    mapfile -t options < <(qt_options)
    cmake -S source -B build "${cross_options[@]}" "${options[@]}" "$@" -DQT_UNITY_BUILD=ON \
        -DCMAKE_PREFIX_PATH="${built[qtbase]}" -DCMAKE_INSTALL_PREFIX="$prefix"
    ninja_install
}

recipe_qtdeclarative() {
    trixie_upstream_source qt6-declarative
    keep_licence qtdeclarative source/LICENSES/LGPL-3.0-only.txt source/src/3rdparty/masm/LICENSE
    sed -i 's/<< missingIdentifiers;/<< missingIdentifiers.join(u'"' '"');/' source/src/core/qqmlsettings.cpp
    # Parts that we do not use, and that have no switch of their own.
    local unused='qmlcompiler|qmldom|qmllint|tooling|qmlnetwork|effects|quicknativestyle'
    unused+='|settings|animation|platform|wavefrontmesh|sharedimage'
    sed -i -E "/add_subdirectory\(($unused)\)/d" source/src/{,plugins/,imports/,labs/}CMakeLists.txt
    qt_module_install \
        -DFEATURE_quickcontrols2_{fusion,imagine,material,universal,fluentwinui3,macos,ios,windows}=OFF \
        -DFEATURE_qml_{debug,profiler,preview,xmllistmodel}=OFF -DFEATURE_quick_{designer,particles}=OFF
}

recipe_qtsvg() {
    trixie_source qt6-svg
    keep_licence qtsvg source/debian/copyright
    qt_module_install
}

# Only this one plugin of the module is wanted. It uses public interfaces alone, so Debian 12's source serves.
recipe_qtwebp() {
    bookworm_source qt6-imageformats
    keep_licence qtimageformats source/LICENSES/LGPL-3.0-only.txt
    cat >source/CMakeLists.txt <<'END'
cmake_minimum_required(VERSION 3.25)
project(qwebp CXX)
find_package(Qt6 REQUIRED Gui)
file(GLOB sources src/plugins/imageformats/webp/*.cpp)
add_library(qwebp MODULE ${sources})
set_target_properties(qwebp PROPERTIES AUTOMOC ON PREFIX "")
target_include_directories(qwebp PRIVATE ${WEBP}/include)
target_link_directories(qwebp PRIVATE ${WEBP}/lib)
target_link_libraries(qwebp PRIVATE Qt6::Gui webpdemux webpmux webp)
install(TARGETS qwebp DESTINATION plugins/imageformats)
END
    qt_module_install -DWEBP="${built[libwebp]}"
}
