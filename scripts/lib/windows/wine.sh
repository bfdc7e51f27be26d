# Runs the Windows tests as a user would meet the program: from the unpacked zip, on a system that has never seen it.

# start_peer FOLDER: no pipe reaches into Wine, so the peer follows one file and answers into another, for as long as
# the calling shell lives.
start_peer() {
    local caller=$BASHPID
    "$root/scripts/peer" install
    mkdir "$1"
    touch "$1"/{requests,answers}
    tail -n +1 -f -s 0.1 --pid="$caller" "$1/requests" | "$root/scripts/peer" run >>"$1/answers" &
    export OSTREL_TEST_PEER=$1
}

# test_under_wine ZIP [OPTION...]
test_under_wine() (
    install_packages wine
    scratch=$(mktemp -d)
    export WINEPREFIX=$scratch/prefix WINEDEBUG=${WINEDEBUG:--all} LC_ALL=C.UTF-8
    export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe=' # no downloads, no entries in the desktop's menu
    export WINEQT_QUICK_BACKEND=software                          # Wine 8 draws nothing with Direct3D 11
    trap 'wineserver -k || true; wineserver -w; rm -rf "$scratch"' EXIT
    start_peer "$scratch/peer"

    place="$scratch/Prüfung 試験"
    unzip -q "$1" -d "$place"
    cp "$root"/build/windows/bin/{windows_tests.exe,fake_app.so} "$place/ostrel"
    say "Testing under Wine"
    xvfb-run -a -s '-screen 0 2560x1440x24' \
        timeout --foreground 900 wine "$place/ostrel/windows_tests.exe" "${@:2}" 2>&1 |
        sed -u 's/\r$//; /^X connection to /d' # Wine's own services outlive the display by a moment
)
