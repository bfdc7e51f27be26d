# Runs the Windows tests as a user would meet the program: from the unpacked zip, on a system that has never seen it.

# test_under_wine ZIP [OPTION...]
test_under_wine() (
    install_packages wine
    scratch=$(mktemp -d)
    export WINEPREFIX=$scratch/prefix WINEDEBUG=${WINEDEBUG:--all} LC_ALL=C.UTF-8
    export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe=' # no downloads, no entries in the desktop's menu
    export WINEQT_QUICK_BACKEND=software                          # Wine 8 draws nothing with Direct3D 11
    trap 'wineserver -k || true; wineserver -w; rm -rf "$scratch"' EXIT

    place="$scratch/Prüfung 試験"
    unzip -q "$1" -d "$place"
    cp "$root"/build/windows/bin/{windows_tests.exe,fake_app.so} "$place/ostrel"
    say "Testing under Wine"
    xvfb-run -a -s '-screen 0 2560x1440x24' \
        timeout --foreground 900 wine "$place/ostrel/windows_tests.exe" "${@:2}" 2>&1 |
        sed -u 's/\r$//; /^X connection to /d' # Wine's own services outlive the display by a moment
)
