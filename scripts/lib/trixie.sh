# Debian 13's packages and Debian 12's sources, fetched from this machine's mirror without touching its own apt state.

trixie_state=$cache/trixie/apt

trixie_apt() {
    apt-get -qq -o Dir::Etc::SourceList="$trixie_state/sources.list" -o Dir::Etc::SourceParts=/dev/null \
        -o Dir::State="$trixie_state" -o Dir::State::status=/dev/null -o Dir::Cache="$trixie_state" \
        -o Debug::NoLocking=true -o APT::Sandbox::User="$(id -un)" -o Acquire::Retries=3 "$@"
}

# Lists older than an hour may name versions that the mirror has dropped since.
trixie_refresh() (
    local list=$trixie_state/sources.list mirror
    mkdir -p "$trixie_state/lists/partial"
    exec 8>"$trixie_state.lock"
    flock 8
    [[ $(find "$trixie_state/refreshed" -mmin -60 2>/dev/null) ]] && return
    mirror=$(debian_mirror)
    printf '%s %s trixie main\n' deb "$mirror" deb-src "$mirror" >"$list"
    echo "deb-src $mirror bookworm main" >>"$list"
    trixie_apt update
    touch "$trixie_state/refreshed"
)

# trixie_source PACKAGE: unpacks its source, with Debian's fixes, into ./source.
trixie_source() {
    trixie_refresh
    trixie_apt source --download-only "$1"
    dpkg-source --no-check -x ./*.dsc source
}

# bookworm_source PACKAGE: the same for the version that Debian 12 has.
bookworm_source() { trixie_source "$1/bookworm"; }

# trixie_upstream_source PACKAGE: unpacks its source without Debian's part.
trixie_upstream_source() {
    trixie_refresh
    trixie_apt source --download-only --tar-only "$1"
    mkdir source
    tar -xf ./"$1"_*.orig.tar.* -C source --strip-components=1
}

# trixie_unpack FOLDER PACKAGE...: unpacks just these packages.
trixie_unpack() {
    local folder=$1 package
    shift
    trixie_refresh
    trixie_apt download "$@"
    for package in ./*.deb; do dpkg-deb -x "$package" "$folder" && rm "$package"; done
}

# trixie_closure PACKAGE...: names them and all that they depend on.
trixie_closure() {
    trixie_refresh >&2
    trixie_apt install --simulate --no-install-recommends "$@" | awk '$1 == "Inst" { print $2 }'
}

# trixie_adopt FOLDER PROGRAM...: makes unpacked programs run on the libraries unpacked with them.
trixie_adopt() {
    local libraries=$1/usr/lib/x86_64-linux-gnu program
    shift
    patchelf --remove-rpath "$libraries/libproxy.so.1" # its own, absolute path would win over the program's
    for program; do
        [[ -f $program && ! -L $program ]] && patchelf --print-interpreter "$program" &>/dev/null || continue
        patchelf --set-interpreter "$libraries/ld-linux-x86-64.so.2" \
            --force-rpath --set-rpath "$libraries:$libraries/libproxy" "$program"
    done
}
