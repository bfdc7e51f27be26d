# What every script needs: where things are, how to report, how to get Debian packages.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cache=${OSTREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ostrel}
jobs=${OSTREL_JOBS:-$(nproc)}
mkdir -p "$cache"

say() { printf '==> %s\n' "$*" >&2; }
fail() { printf 'error: %s\n' "$*" >&2; exit 1; }
as_root() { if ((EUID == 0)); then "$@"; else sudo "$@"; fi; }

# With the names that they provide: some builds of nodejs contain npm, and conflict with its own package.
installed_packages() {
    dpkg-query -W -f '${db:Status-Status} ${Package}, ${Provides}\n' | sed -n 's/^installed //p' |
        tr , '\n' | awk 'NF { print $1 }' | sort -u
}

# install_packages LIST...: installs what scripts/packages/LIST.txt names and the machine lacks.
install_packages() {
    local list wanted=() missing
    for list; do
        mapfile -t -O "${#wanted[@]}" wanted < <(sed 's/ *#.*//; /^$/d' "$root/scripts/packages/$list.txt")
    done
    mapfile -t missing < <(comm -23 <(printf '%s\n' "${wanted[@]}" | sort -u) <(installed_packages))
    ((${#missing[@]})) || return 0
    say "Installing ${missing[*]}"
    local apt=(as_root env DEBIAN_FRONTEND=noninteractive apt-get -qq -o DPkg::Lock::Timeout=600)
    "${apt[@]}" update || say "Some package lists could not be refreshed; going on with the others"
    "${apt[@]}" install -y --no-install-recommends "${missing[@]}" >/dev/null
}

known_mirror() { apt-get indextargets --format '$(REPO_URI)' 'Label: Debian' | sed -n 1p; }

# Prints where this machine gets Debian from. apt knows that only once it has fetched its lists.
debian_mirror() {
    [[ $(known_mirror) ]] || as_root apt-get -qq -o DPkg::Lock::Timeout=600 update >&2 || true
    known_mirror | grep . || fail "apt knows no Debian mirror"
}

# answers PORT: whether something listens on that port of 127.0.0.1.
answers() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Below the range of outgoing connections, so that a port kept for a server is still free when it starts again.
free_port() {
    local port
    while port=$((20000 + SRANDOM % 12000)) && answers "$port"; do :; done
    echo "$port"
}

# Debian's npm cannot be installed beside a Node from elsewhere, so one that is there is used.
install_node() { command -v npm >/dev/null || install_packages node; }

# cached NAME COMMAND...: runs COMMAND with the empty folder $cache/NAME as its last argument, unless an
# earlier run got to the end. An interrupted run starts over, and two at once take turns.
cached() {
    local folder=$cache/$1
    shift
    [[ -e $folder.done ]] && return
    mkdir -p "$(dirname "$folder")"
    (
        flock 9
        [[ -e $folder.done ]] && exit
        rm -rf "$folder" 2>/dev/null || as_root rm -rf "$folder"
        mkdir "$folder"
        "$@" "$folder" 9>&-
        touch "$folder.done"
    ) 9>"$folder.lock"
}

# build PRESET [TARGET...]
build() {
    local preset=$1
    shift
    install_node  # it fetches the icons and the emoji data
    say "Building ($preset)"
    [[ -e $root/build/$preset/build.ninja ]] || cmake -S "$root" --preset "$preset" --log-level=WARNING >&2
    cmake --build "$root/build/$preset" -j "$jobs" ${1:+--target "$@"} >&2
}
