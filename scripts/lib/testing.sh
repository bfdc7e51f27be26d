# What the scripts that run tests or benchmarks share.

preset=${OSTREL_PRESET:-dev}

# start_homeserver [EXTRA-YAML]: one homeserver serves the whole run, since each test makes its own users.
start_homeserver() {
    [[ -z ${OSTREL_TEST_HOMESERVER:-} ]] || return 0
    "$root/scripts/homeserver" install
    # In memory where possible: the server waits for the disk after every event.
    homeserver_folder=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
    [[ -z ${1:-} ]] || echo "$1" >"$homeserver_folder/extra.yaml"
    trap '"$root/scripts/homeserver" stop "$homeserver_folder"; rm -rf "$homeserver_folder"' EXIT
    OSTREL_TEST_HOMESERVER=$("$root/scripts/homeserver" start "$homeserver_folder")
    export OSTREL_TEST_HOMESERVER
}

# prepare_tests [TARGET...]
prepare_tests() {
    install_packages build test
    "$root/scripts/peer" install
    "$root/scripts/media-server" install
    build "$preset" "$@"
    start_homeserver
}

run_tests() {
    say "Testing"
    ctest --test-dir "$root/build/$preset" --parallel "$jobs" --output-on-failure --no-tests=error "$@"
}
