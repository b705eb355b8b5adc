#!/usr/bin/env bash
# End-to-end test of Japanese input through a real input method: Mozc
# through IBus, on a private Xvfb, a private D-Bus session bus and a private
# ibus-daemon, all ended by process id. Romaji is typed with xdotool; the
# saved Shift_JIS bytes are compared.
#   tests/e2e/ime_e2e.sh PATH/TO/tazel
# mozc_server refuses to run as root: when started as root, the bus, IBus,
# Mozc and the editor run as the user "nobody" (setpriv). Prints one line per
# check and "ime-e2e: N passed, M failed"; exits non-zero when a check
# failed. TAZEL_E2E_SHOTS=DIR keeps the screenshot taken during a
# composition.
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_program "$0" "${1:-}"
for tool in Xvfb xdotool dbus-daemon ibus-daemon ibus iconv cmp import convert compare setpriv; do
    command -v "$tool" >/dev/null || { echo "ime-e2e: missing $tool" >&2; exit 2; }
done
[ -x /usr/lib/ibus-mozc/ibus-engine-mozc ] || { echo "ime-e2e: missing ibus-mozc" >&2; exit 2; }

e2e_begin ime-e2e
chmod 755 "$work"
pids=()
mozc_pid=""
e2e_cleanup() {
    declare -F find_mozc >/dev/null && find_mozc
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
    # Mozc's server and its candidate window are started by the engine, not
    # by us: end them by their ids and wait before the files go.
    for p in $mozc_pid; do
        kill "$p" 2>/dev/null
        for _ in $(seq 40); do kill -0 "$p" 2>/dev/null || break; sleep 0.05; done
    done
    if [ -n "${TAZEL_E2E_SHOTS:-}" ]; then mkdir -p "$TAZEL_E2E_SHOTS" && cp "$work"/*.log "$TAZEL_E2E_SHOTS/" 2>/dev/null; fi
}

# The user everything but the X server runs as, and its private folders.
user_home=$work/user
mkdir -p "$user_home/config/mozc" "$user_home/runtime" "$user_home/cache" "$user_home/tazel" "$user_home/files"
# Mozc starts in direct input unless told otherwise.
printf 'engines {\n  name: "mozc-jp"\n  longname: "Mozc"\n  layout: "default"\n  layout_variant: ""\n  layout_option: ""\n  rank: 80\n}\nactive_on_launch: True\n' \
    >"$user_home/config/mozc/ibus_config.textproto"
chmod 700 "$user_home/runtime"
as_user=(env)
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$user_home"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups env)
fi
as_user+=(HOME="$user_home" XDG_CONFIG_HOME="$user_home/config" XDG_RUNTIME_DIR="$user_home/runtime"
          XDG_CACHE_HOME="$user_home/cache" DISPLAY="$DISPLAY" GSETTINGS_BACKEND=memory LANG=C.UTF-8
          TAZEL_HOME="$user_home/tazel" QT_QPA_PLATFORM=xcb QT_IM_MODULE=ibus XMODIFIERS=@im=ibus
          GTK_IM_MODULE=ibus NO_AT_BRIDGE=1)

# The private session bus.
"${as_user[@]}" dbus-daemon --session --nofork --address="unix:path=$user_home/runtime/bus" \
    --print-address=1 >"$work/bus.address" 2>"$work/bus.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/bus.address" ] && break; sleep 0.05; done
[ -s "$work/bus.address" ] || { echo "ime-e2e: no D-Bus session bus" >&2; cat "$work/bus.log" >&2; exit 2; }
as_user+=(DBUS_SESSION_BUS_ADDRESS="$(head -1 "$work/bus.address")")

# IBus with Mozc as its engine.
"${as_user[@]}" ibus-daemon --panel=disable --emoji-extension=disable --xim=false --verbose \
    >"$work/ibus.log" 2>&1 &
pids+=($!)
ok=""
for _ in $(seq 200); do
    if "${as_user[@]}" ibus address >/dev/null 2>&1 && [ "$("${as_user[@]}" ibus address 2>/dev/null)" != "(null)" ]; then
        ok=1
        break
    fi
    sleep 0.05
done
[ -n "$ok" ] || { echo "ime-e2e: ibus-daemon did not start" >&2; cat "$work/ibus.log" >&2; exit 2; }
# `ibus engine NAME` answers 1 on Debian 12 although it sets the engine:
# read it back instead.
set_engine() {
    local e
    for _ in $(seq 100); do
        "${as_user[@]}" ibus engine mozc-jp >/dev/null 2>&1
        e=$("${as_user[@]}" ibus engine 2>/dev/null)
        [ "$e" = mozc-jp ] && return 0
        sleep 0.1
    done
    return 1
}
set_engine || { echo "ime-e2e: the mozc-jp engine could not be set" >&2; cat "$work/ibus.log" >&2; exit 2; }


# The file's bytes as a hex string once they equal the expected ones, or
# after the time is up.
wait_bytes() {  # FILE EXPECTED-UTF8 [SECONDS]
    local f=$1 want got="" limit=${3:-5}
    want=$(printf '%s' "$2" | iconv -f UTF-8 -t CP932 | od -An -tx1 | tr -d ' \n')
    for _ in $(seq $((limit * 20 + 1))); do
        got=$(od -An -tx1 "$f" 2>/dev/null | tr -d ' \n')
        [ "$got" = "$want" ] && return 0
        sleep 0.05
    done
    echo "want $want, got $got"
    return 1
}

start_app() {  # FILE -> sets app_pid and win
    "${as_user[@]}" "$bin" "$@" >"$work/app.log" 2>&1 &
    app_pid=$!
    win=$(wait_window 'Tazel$' 20) || return 1
    xdotool windowactivate --sync "$win" 2>/dev/null
    xdotool windowfocus --sync "$win" 2>/dev/null
    # The input context is made when the editor first takes the focus.
    sleep 0.8
    return 0
}

# Keys go through IBus asynchronously: a short pause after each group lets
# Mozc answer before the next one.
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
romaji() { xdotool type --delay 60 "$1"; sleep 0.4; }
save() { keys ctrl+s; wait_title "$win" '^[^*]' 5; }

new_file() {  # NAME CONTENT-UTF8 -> path of a Shift_JIS file the user owns
    local f="$user_home/files/$1"
    printf '%s' "$2" | iconv -f UTF-8 -t CP932 >"$f"
    [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$f"
    echo "$f"
}

find_mozc() {
    # Mozc's processes started for our private runtime folder are ours.
    local p
    mozc_pid=""
    for p in $(pgrep -x 'mozc_server|mozc_renderer' 2>/dev/null); do
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$user_home/runtime" &&
            mozc_pid="$mozc_pid $p"
    done
}

# ---------------------------------------------------------------------------
f=$(new_file ime.txt "")
start_app "$f" || { echo "ime-e2e: no window" >&2; cat "$work/app.log" >&2; exit 1; }
find_mozc

# 1. A converted and committed word is saved as Shift_JIS.
name="conversion committed and saved as Shift_JIS"
romaji "nihongo"
keys space Return
if save && wait_bytes "$f" "日本語"; then pass "$name"; else fail "$name" "$(wait_bytes "$f" "日本語" 0)"; fi

# 2. Backspace and Escape inside the composition.
name="Backspace and Escape in the composition"
keys ctrl+a Delete
romaji "nihongox"
keys BackSpace Return   # にほんごx -> にほんご, committed as it stands
romaji "kakikukeko"
keys Escape             # the composition goes
if save && wait_bytes "$f" "にほんご"; then pass "$name"; else fail "$name" "$(wait_bytes "$f" "にほんご" 0)"; fi

# 3. Mozc's undo of a commit (Ctrl+Backspace) leaves the text once.
name="undo of a commit leaves the text once"
keys ctrl+a Delete
romaji "nihongo"
keys space Return ctrl+BackSpace Return
if save && wait_bytes "$f" "日本語"; then pass "$name"; else fail "$name" "$(wait_bytes "$f" "日本語" 0)"; fi

# 4. Typing in the middle of a line: the text after the composition moves
#    right while composing and is still there after the commit.
name="composing in the middle of a line"
keys ctrl+a Delete
romaji "kyouhaiitenkidesu"
keys Return Home Right Right Right Right
# The first text row of the window, glyphs only (above the composition's
# underline and the candidate window).
eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null)"
band="${WIDTH}x10+${X}+$((Y + 33))"
import -window root "$work/before.png" 2>/dev/null
romaji "nihongo"
import -window root "$work/composing.png" 2>/dev/null
keys Return
import -window root "$work/committed.png" 2>/dev/null
if save && wait_bytes "$f" "きょうはにほんごいいてんきです"; then
    pass "$name"
else
    fail "$name" "$(wait_bytes "$f" "きょうはにほんごいいてんきです" 0)"
fi
if [ -n "${TAZEL_E2E_SHOTS:-}" ]; then mkdir -p "$TAZEL_E2E_SHOTS" && cp "$work/before.png" "$work/composing.png" "$work/committed.png" "$TAZEL_E2E_SHOTS/"; fi
# While composing, the row looks as it does once the composition is
# committed (but for the blinking caret), and not as it did before.
name="screenshot: the text after the composition moved right"
differ() {  # A.png B.png -> the number of pixels of the row that differ
    convert "$1" -crop "$band" +repage "$work/a.png" && convert "$2" -crop "$band" +repage "$work/b.png" &&
        compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1
}
moved=$(differ "$work/before.png" "$work/composing.png")
same=$(differ "$work/committed.png" "$work/composing.png")
if [ "${moved:-0}" -gt 200 ] && [ "${same:-999}" -le 30 ]; then
    pass "$name"
else
    fail "$name" "pixels differing from the row before: ${moved:-?}, from the committed row: ${same:-?}"
fi

# 5. A click during a composition commits it where it is; the caret then
#    goes to the clicked line.
name="click during a composition"
keys ctrl+a Delete
romaji "kakiku"
keys Return Return
romaji "sasisu"
keys Return ctrl+Home End
romaji "nihongo"
# Far right on the second row, then End: the caret is on that row.
xdotool mousemove --window "$win" $((WIDTH - 60)) 58 click 1
sleep 0.5
keys End
romaji "ta"
keys Return
if save && wait_bytes "$f" $'かきくにほんご\r\nさしすた'; then pass "$name"; else fail "$name" "$(wait_bytes "$f" $'かきくにほんご\r\nさしすた' 0)"; fi

# 6. A commit that the window's losing the focus causes marks the title.
name="title marked after a commit on losing the focus"
keys ctrl+End
romaji "ka"
# The window goes and comes back: the input method commits when it loses
# the focus.
xdotool windowunmap --sync "$win" 2>/dev/null
sleep 0.3
xdotool windowmap --sync "$win" 2>/dev/null
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 0.3
if wait_title "$win" '^\*' 5; then pass "$name"; else fail "$name" "title: $(xdotool getwindowname "$win")"; fi
name="the commit on losing the focus is saved once"
if save && wait_bytes "$f" $'かきくにほんご\r\nさしすたか'; then pass "$name"; else fail "$name" "$(wait_bytes "$f" $'かきくにほんご\r\nさしすたか' 0)"; fi

# 7. Mozc's reconversion (変換 on a selection) reads the selection through
#    the surrounding text and replaces it.
name="reconversion of a selection replaces it"
keys ctrl+a Delete
romaji "nihongo"
keys Return shift+Home
keys Henkan_Mode
keys Return
if save && wait_bytes "$f" "日本語"; then pass "$name"; else fail "$name" "$(wait_bytes "$f" "日本語" 0)"; fi

stop_app
echo "ime-e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
