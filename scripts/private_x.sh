# Sourced by the scripts that run the real window: a private X server on the
# first free display, and the environment the program then runs in.
#   start_private_x WORK   sets xvfb_pid, DISPLAY, TAZEL_HOME=WORK/home,
#                          XDG_STATE_HOME=WORK/state and a
#                          private XDG_RUNTIME_DIR; returns 1 (with the
#                          server's log on standard error) when it fails.
start_private_x() {
    local work=$1
    # -noreset: the server must outlive each program run against it.
    Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset 9>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    if [ ! -s "$work/display" ]; then
        cat "$work/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=":$(head -1 "$work/display")"
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
    export TAZEL_HOME="$work/home"
    # The edit journals of the runs stay in the work folder too.
    export XDG_STATE_HOME="$work/state"
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$TAZEL_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# start_x_session: a fresh work folder in $work, the private X server in it,
# and a trap that on exit ends the program ($app_pid) and the server
# ($xvfb_pid) and removes the folder. Returns 1 when the server fails.
start_x_session() {
    work=$(mktemp -d)
    xvfb_pid=""
    app_pid=""
    trap end_x_session EXIT
    start_private_x "$work"
}
end_x_session() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
