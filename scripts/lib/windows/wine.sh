# Runs the Windows tests as a user would meet the program: from the unpacked zip, on a system that has never seen it.

# start_peer FOLDER: no pipe reaches into Wine, so the peer follows one file and answers into another, for as long as
# the calling shell lives.
start_peer() {
    local caller=$BASHPID
    mkdir "$1"
    touch "$1"/{requests,answers}
    tail -n +1 -f -s 0.1 --pid="$caller" "$1/requests" | "$root/scripts/peer" run >>"$1/answers" &
    export OSTREL_TEST_PEER=$1
}

# start_call_peers FOLDER: a call peer for each folder that a test makes in FOLDER and marks with a file "start",
# following and answering files as the peer above does.
start_call_peers() {
    local caller=$BASHPID peer=$root/build/${OSTREL_PRESET:-dev}/bin/ostrel-call-peer
    mkdir "$1"
    while kill -0 "$caller" 2>/dev/null; do
        for folder in "$1"/*/; do
            [[ -e $folder/start && ! -e $folder/started ]] || continue
            touch "$folder/started"
            tail -n +1 -f -s 0.1 --pid="$caller" "$folder/requests" | "$peer" >>"$folder/answers" 2>>"$folder/log" &
        done
        sleep 0.2
    done &
    export OSTREL_TEST_CALL_PEER=$1
}

# start_media_server FOLDER: the media server of the call tests, and its token service on
# https://localhost:$OSTREL_TEST_TOKENS_PORT, until the calling shell ends. The token service's certificate is
# FOLDER/certificate.pem, which the tests make Wine trust.
start_media_server() {
    local tries log=$1/log
    OSTREL_TEST_MEDIA_SECRET=$(head -c 18 /dev/urandom | base64 | tr '+/' '-_')
    OSTREL_TEST_CERTIFICATE=$1/certificate.pem
    mkdir "$1"
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -noenc -days 2 -subj /CN=localhost \
        -addext subjectAltName=DNS:localhost -keyout "$1/key.pem" -out "$OSTREL_TEST_CERTIFICATE" 2>/dev/null
    : >"$log"
    "$root/scripts/media-server" run "$OSTREL_TEST_MEDIA_SECRET" "$OSTREL_TEST_TOKENS_PORT" \
        "$OSTREL_TEST_HOMESERVER" "$OSTREL_TEST_CERTIFICATE" "$1/key.pem" >"$log" 2>&1 &
    media_server=$!
    for ((tries = 0; tries < 100; tries++)); do
        grep -q '^ready ' "$log" && break
        sleep 0.1
    done
    OSTREL_TEST_MEDIA_PORT=$(sed -n 's/^ready //p' "$log")
    [[ $OSTREL_TEST_MEDIA_PORT ]] || fail "the media server did not start: $(cat "$log")"
    export OSTREL_TEST_MEDIA_SECRET OSTREL_TEST_MEDIA_PORT OSTREL_TEST_CERTIFICATE
}

# start_sound_server FOLDER: a PulseAudio of the tests' own, which Wine's sound driver finds. Its one output plays into
# nothing, and its one input hears a 440 Hz tone.
start_sound_server() {
    local tries
    mkdir "$1"
    HOME=$1 PULSE_RUNTIME_PATH=$1 PULSE_STATE_PATH=$1 pulseaudio -n --daemonize=no --exit-idle-time=-1 \
        --disable-shm --realtime=no --load="module-null-sink sink_name=room rate=48000" \
        --load="module-sine sink=room frequency=440" \
        --load="module-remap-source master=room.monitor source_name=microphone" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$1/socket" &>"$1/log" &
    sound_server=$!
    for ((tries = 0; tries < 100; tries++)); do
        [[ -S $1/socket ]] && break
        sleep 0.1
    done
    [[ -S $1/socket ]] || fail "PulseAudio did not start: $(cat "$1/log")"
    export PULSE_SERVER=unix:$1/socket
}

# test_under_wine ZIP [OPTION...]: in a network of its own, as calls need (tests/support/in_private_network).
test_under_wine() (
    scratch=$(mktemp -d)
    export WINEPREFIX=$scratch/prefix WINEDEBUG=${WINEDEBUG:--all} LC_ALL=C.UTF-8
    # No downloads, no entries in the desktop's menu, and the stand-in below.
    export WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe=;bcryptprimitives=n'
    export WINEQT_QUICK_BACKEND=software # Wine 8 draws nothing with Direct3D 11
    # The media library says where its connections stand, for a call test that fails.
    export RUST_LOG=${RUST_LOG:-warn,livekit=info,livekit_api=info,livekit_ffi=info}
    trap 'kill $media_server $sound_server; wineserver -k || true; wineserver -w; rm -rf "$scratch"' EXIT
    start_peer "$scratch/peer"
    start_call_peers "$scratch/calls"
    start_media_server "$scratch/media-server"
    start_sound_server "$scratch/sound"
    # Wine 8 has no bcryptprimitives.dll, which the media library needs; this prefix alone gets a stand-in.
    xvfb-run -a -s "-screen 0 2560x1440x24" wine wineboot --init &>/dev/null
    # Its services hold on to that display for a few seconds after it is gone; the tests get a server of
    # their own, on theirs.
    wineserver -w
    cp "$root/build/windows/bin/bcryptprimitives.dll" "$WINEPREFIX/drive_c/windows/system32"

    place="$scratch/Prüfung 試験"
    unzip -q "$1" -d "$place"
    cp "$root"/build/windows/bin/{windows_tests.exe,input_target.exe,fake_app.so} "$place/ostrel"
    say "Testing under Wine"
    local status=0
    xvfb-run -a -s '-screen 0 2560x1440x24' \
        timeout --foreground 900 wine "$place/ostrel/windows_tests.exe" "${@:2}" 2>&1 |
        sed -u 's/\r$//; /^X connection to /d' || status=$? # Wine's own services outlive the display by a moment
    ((status == 0)) || show_call_logs "$scratch"
    return "$status"
)

# show_call_logs SCRATCH: what the media server and the call peers said, for a run that failed.
show_call_logs() {
    local log
    if kill -0 "$media_server" 2>/dev/null; then
        ps -o pid,stat,etime,time,wchan:24,args -p "$media_server" >&2 || true
    else
        say "The media server had ended"
    fi
    for log in "$1"/media-server/log "$1"/calls/*/log; do
        [[ -s $log ]] || continue
        say "The last of $log"
        tail -n 40 "$log" >&2
    done
}
