# Sourced by the end-to-end scripts that drive the program's window: a work
# folder and a private X server ended on exit, check counters, waiting for
# windows and titles, stopping the program.
#   e2e_program NAME ARG   sets $bin to the program ARG names (absolute), or
#                    exits 2 with the usage.
#   e2e_begin NAME   makes $work, starts Xvfb (exit 2 when it cannot), and
#                    on exit stops the program ($app_pid), runs the script's
#                    e2e_cleanup when it has one, stops Xvfb and removes $work.
work=""
xvfb_pid=""
app_pid=""
passed=0
failed=0

e2e_program() {
    bin=${2:-}
    if [ -z "$bin" ] || [ ! -x "$bin" ]; then
        echo "usage: $1 PATH/TO/tazel" >&2
        exit 2
    fi
    bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
}

e2e_begin() {
    local name=$1
    work=$(mktemp -d)
    trap e2e_end EXIT
    . "$(dirname "${BASH_SOURCE[0]}")/../../scripts/private_x.sh"
    if ! start_private_x "$work"; then
        echo "$name: Xvfb did not start" >&2
        exit 2
    fi
}

e2e_end() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    declare -F e2e_cleanup >/dev/null && e2e_cleanup
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}

pass() { echo "ok   - $1"; passed=$((passed + 1)); }
fail() { echo "FAIL - $1: $2"; failed=$((failed + 1)); }

wait_window() {  # NAME_REGEX [SECONDS] -> prints the window id
    local name=$1 limit=${2:-15} id
    for _ in $(seq $((limit * 20))); do
        id=$(xdotool search --onlyvisible --pid "$app_pid" --name "$name" 2>/dev/null | head -1)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.05
    done
    return 1
}

wait_title() {  # WINDOW REGEX [SECONDS]
    local wid=$1 re=$2 limit=${3:-10}
    for _ in $(seq $((limit * 20))); do
        [[ $(xdotool getwindowname "$wid" 2>/dev/null) =~ $re ]] && return 0
        sleep 0.05
    done
    return 1
}

stop_app() {
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
        app_pid=""
    fi
}
