# The zip that users unpack and start.

qt_plugins=(platforms/qwindows networkinformation/qnetworklistmanager tls/qschannelbackend
    imageformats/q{gif,jpeg,svg,webp})

imports_of() { $triplet-objdump -p "$@" | sed -n 's/^\tDLL Name: //p' | sort -u; }

# add_libraries FOLDER: adds every DLL of ours that something in it needs. The others belong to Windows.
add_libraries() {
    local folder=$1 binaries added=1 name place
    while ((added)); do
        added=0
        mapfile -t binaries < <(find "$folder" -name '*.dll' -o -name '*.exe' -o -name '*.so')
        for name in $(imports_of "${binaries[@]}"); do
            for place in "$sysroot/bin" /usr/lib/gcc/$triplet/12-posix /usr/$triplet/lib; do
                [[ -e $place/$name && ! -e $folder/$name ]] || continue
                $triplet-strip -o "$folder/$name" "$place/$name"
                added=1
            done
        done
    done
}

add_assets() {
    local assets=$1/data/assets plugin
    cp "$root/build/windows/data/assets.rcc" "$1/data"
    for plugin in "${qt_plugins[@]}"; do install -D "$sysroot/plugins/$plugin.dll" "$assets/plugins/$plugin.dll"; done
    mkdir "$assets/qml"
    cp -r "$sysroot"/qml/{QML,Qt*} "$assets/qml"
    find "$assets" -name '*.qmltypes' -delete # only tools read them
}

add_licences() {
    local licences=$1/licenses
    cp -r "$sysroot/licenses" "$licences"
    cp /usr/share/doc/libboost1.81-dev/copyright "$licences/boost.txt"
    cp "$("$root/scripts/sqlcipher")/LICENSE.txt" "$licences/sqlcipher.txt"
    cp /usr/share/doc/mingw-w64-common/copyright "$licences/mingw-w64.txt"
    cat /usr/share/doc/gcc-mingw-w64-base/copyright /usr/share/common-licenses/GPL-3 >"$licences/gcc-runtime.txt"
}

# Sets `package` to the zip's path.
make_package() {
    local tree=$root/build/windows version folder
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$tree/CMakeCache.txt")
    folder=$tree/package/ostrel
    package=$tree/ostrel-$version.zip
    rm -rf "$tree/package" "$tree"/ostrel-*.zip
    mkdir -p "$folder/data"
    $triplet-strip -o "$folder/ostrel.exe" "$tree/ostrel.exe"
    $triplet-strip -o "$folder/data/app.so" "$tree/data/app.so"
    $triplet-strip -o "$folder/ostrel-media.exe" "$tree/ostrel-media.exe"
    cp "$tree/data/livekit_ffi.dll" "$folder/data"
    add_assets "$folder"
    add_libraries "$folder"
    add_licences "$folder"
    (cd "$tree/package" && zip -qr "$package" ostrel)
    say "Packed ${package#"$root"/}"
}
