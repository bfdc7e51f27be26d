# The demo of `scripts/run --local`, kept in $cache/demo: a homeserver on this machine with a demo account and a few
# conversations, the media server of the call tests with its token service, and a user who answers calls. It all
# stops when the shell that started it ends.

demo=$cache/demo
demo_programs=$root/build/release

# start_demo: starts it all, with the programs in $demo_programs.
start_demo() {
    mkdir -p "$demo/homeserver" "$demo/calls"
    "$root/scripts/media-server" install
    [[ -s $demo/calls/port ]] || free_port >"$demo/calls/port"
    local tokens address
    tokens=$(<"$demo/calls/port")
    # The homeserver announces the token service in its discovery document, as one with calls does.
    cat >"$demo/homeserver/extra.yaml" <<END
extra_well_known_client_content:
  org.matrix.msc4143.rtc_foci: [{type: livekit, livekit_service_url: "http://127.0.0.1:$tokens"}]
END
    trap stop_demo EXIT
    address=$("$root/scripts/homeserver" start "$demo/homeserver")
    python3 "$root/scripts/lib/demo.py" "$address"
    start_calls "$address" "$tokens"
}

# start_calls HOMESERVER TOKENS-PORT
start_calls() {
    local log=$demo/calls/media-server.log secret tries
    # The media library ignores the loopback device, so a call's media goes through another one, even when it
    # stays on this machine.
    [[ -n $(hostname -I | tr -d "[:space:]") ]] ||
        say "This machine has no network address besides loopback: calls in the demo will not connect"
    secret=$(head -c 18 /dev/urandom | base64 | tr '+/' '-_')
    "$root/scripts/media-server" run "$secret" "$2" "$1" >"$log" 2>&1 &
    media_server=$!
    for ((tries = 0; tries < 300; tries++)); do
        grep -q '^ready ' "$log" && break
        kill -0 "$media_server" 2>/dev/null || break
        sleep 0.1
    done
    grep -q '^ready ' "$log" || fail "the media server did not start: $(cat "$log")"
    "$demo_programs/bin/ostrel-call-answerer" "$1" echo demo >"$demo/calls/answerer.log" 2>&1 &
    answerer=$!
}

stop_demo() {
    # The answerer first, so that it can still leave a call on the homeserver.
    if [[ ${answerer:-} ]]; then
        kill "$answerer" 2>/dev/null && wait "$answerer" || true
    fi
    [[ -z ${media_server:-} ]] || kill "$media_server" 2>/dev/null || true
    "$root/scripts/homeserver" stop "$demo/homeserver"
}
