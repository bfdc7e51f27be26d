# All that the `windows` preset builds against, gathered in one folder.

source "$root/scripts/lib/trixie.sh"
for piece in step qt libraries; do source "$root/scripts/lib/windows/$piece.sh"; done

libraries=(md4c olm opus protobuf qrcodegen libcrypto)
sysroot_parts=(qtbase qtdeclarative qtsvg qtwebp libwebp rtc_licences "${libraries[@]}")
sysroot=$root/build/windows/sysroot

recipe_sysroot() {
    local part
    for part in "${sysroot_parts[@]}"; do cp -alf "${built[$part]}/." "$prefix"; done
    ln -s "${built[qt_tools]}/usr" "$prefix/host"
    ln -s /usr/include/boost "$prefix/include/boost"
}

library_steps() {
    local library
    for library in libwebp rtc_licences "${libraries[@]}"; do step "$library"; done
}

image_format_steps() {
    step qtsvg qtbase
    step qtwebp qtbase libwebp
}

# alongside STEPS COMMAND...: Qt leaves cores idle while it configures and links, which small steps can use.
alongside() {
    "$1" &
    local background=$!
    "${@:2}"
    wait $background
    "$1" # all cached by now; this shell only has to learn where
}

prepare_sysroot() {
    step qt_tools
    step uia_headers
    alongside library_steps step qtbase qt_tools uia_headers
    alongside image_format_steps step qtdeclarative qtbase
    step sysroot "${sysroot_parts[@]}"

    # File times say nothing about another sysroot, so what was built against it goes.
    [[ $(readlink "$sysroot") == "${built[sysroot]}" ]] && return
    rm -rf "$root/build/windows"
    mkdir -p "$root/build/windows"
    ln -s "${built[sysroot]}" "$sysroot"
}
