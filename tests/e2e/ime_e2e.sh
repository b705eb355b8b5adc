#!/usr/bin/env bash
# End-to-end test of Japanese input through a real input method: Mozc
# through IBus and through fcitx5, each on a private Xvfb, a private D-Bus
# session bus and a private input-method daemon, all ended by process id.
# Romaji is typed with xdotool; the saved Shift_JIS bytes are compared, and
# a screenshot of a conversion shows only the focused clause highlighted.
#   tests/e2e/ime_e2e.sh PATH/TO/tazel [ibus|fcitx5]
# Without a framework, both are tested, one after the other.
# mozc_server refuses to run as root: when started as root, the bus, the
# input method, Mozc and the editor run as the user "nobody" (setpriv), from
# a copy of the program and its data in the work folder (the checkout may
# lie in a folder only root can enter). Prints one line per check and
# "ime-e2e: N passed, M failed"; exits non-zero when a check failed.
# TAZEL_E2E_SHOTS=DIR keeps the screenshots taken during a composition.
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_program "$0" "${1:-}"
framework=${2:-}
if [ -z "$framework" ]; then
    status=0
    for f in ibus fcitx5; do "$0" "$bin" "$f" || status=1; done
    exit "$status"
fi
case "$framework" in
ibus) daemons=(ibus-daemon ibus) ;;
fcitx5) daemons=(fcitx5 fcitx5-remote) ;;
*) echo "usage: $0 PATH/TO/tazel [ibus|fcitx5]" >&2; exit 2 ;;
esac
tag="ime-e2e ($framework)"
for tool in Xvfb xdotool dbus-daemon dbus-send "${daemons[@]}" iconv cmp import convert compare setpriv; do
    command -v "$tool" >/dev/null || { echo "$tag: missing $tool" >&2; exit 2; }
done
[ "$framework" != ibus ] || [ -x /usr/lib/ibus-mozc/ibus-engine-mozc ] || { echo "$tag: missing ibus-mozc" >&2; exit 2; }
[ "$framework" != fcitx5 ] || [ -n "$(find /usr/lib -name fcitx5-mozc.so -print -quit 2>/dev/null)" ] ||
    { echo "$tag: missing fcitx5-mozc" >&2; exit 2; }

e2e_begin "$tag"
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
    if [ -n "${TAZEL_E2E_SHOTS:-}" ]; then
        mkdir -p "$TAZEL_E2E_SHOTS" && for l in "$work"/*.log; do cp "$l" "$TAZEL_E2E_SHOTS/$framework-$(basename "$l")"; done 2>/dev/null
    fi
}

# The user everything but the X server runs as, and its private folders.
user_home=$work/user
mkdir -p "$user_home/config/mozc" "$user_home/config/fcitx5/conf" "$user_home/runtime" "$user_home/cache" \
    "$user_home/tazel" "$user_home/files"
# Mozc starts in direct input unless told otherwise.
printf 'engines {\n  name: "mozc-jp"\n  longname: "Mozc"\n  layout: "default"\n  layout_variant: ""\n  layout_option: ""\n  rank: 80\n}\nactive_on_launch: True\n' \
    >"$user_home/config/mozc/ibus_config.textproto"
# fcitx5: Mozc beside the keyboard, on in every new input context.
printf '[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=mozc\n\n[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n[Groups/0/Items/1]\nName=mozc\nLayout=\n\n[GroupOrder]\n0=Default\n' \
    >"$user_home/config/fcitx5/profile"
printf '[Behavior]\nActiveByDefault=True\nShareInputState=No\n' >"$user_home/config/fcitx5/config"
chmod 700 "$user_home/runtime"
as_user=(env)
if [ "$(id -u)" -eq 0 ]; then
    # "nobody" may not be able to reach the build at all (a checkout under
    # /root, or in a folder of mode 0700): it runs a copy of the program and
    # of the data kept beside it.
    program=$work/program
    mkdir -p "$program"
    cp "$bin" "$program/"
    for d in "$(dirname "$bin")"/*; do
        case "$(basename "$d")" in *.KWD | HELP) cp -R "$d" "$program/" ;; esac
    done
    chmod -R a+rX "$program"
    bin=$program/$(basename "$bin")
    chown -R nobody:nogroup "$user_home"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups env)
    "${as_user[@]}" test -x "$bin" ||
        { echo "$tag: \"nobody\" cannot reach $work (a TMPDIR in a private folder?)" >&2; exit 2; }
fi
if [ "$framework" = ibus ]; then im=(QT_IM_MODULE=ibus XMODIFIERS=@im=ibus GTK_IM_MODULE=ibus)
else im=(QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx GTK_IM_MODULE=fcitx); fi
as_user+=(HOME="$user_home" XDG_CONFIG_HOME="$user_home/config" XDG_RUNTIME_DIR="$user_home/runtime"
          XDG_CACHE_HOME="$user_home/cache" DISPLAY="$DISPLAY" GSETTINGS_BACKEND=memory LANG=C.UTF-8
          TAZEL_HOME="$user_home/tazel" QT_QPA_PLATFORM=xcb "${im[@]}" NO_AT_BRIDGE=1)

# The private session bus.
"${as_user[@]}" dbus-daemon --session --nofork --address="unix:path=$user_home/runtime/bus" \
    --print-address=1 >"$work/bus.address" 2>"$work/bus.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/bus.address" ] && break; sleep 0.05; done
[ -s "$work/bus.address" ] || { echo "$tag: no D-Bus session bus" >&2; cat "$work/bus.log" >&2; exit 2; }
as_user+=(DBUS_SESSION_BUS_ADDRESS="$(head -1 "$work/bus.address")")

start_ibus() {
    # IBus with Mozc as its engine.
    "${as_user[@]}" ibus-daemon --panel=disable --emoji-extension=disable --xim=false --verbose \
        >"$work/ibus.log" 2>&1 &
    pids+=($!)
    local ok="" e
    for _ in $(seq 200); do
        if "${as_user[@]}" ibus address >/dev/null 2>&1 && [ "$("${as_user[@]}" ibus address 2>/dev/null)" != "(null)" ]; then
            ok=1
            break
        fi
        sleep 0.05
    done
    [ -n "$ok" ] || { echo "$tag: ibus-daemon did not start" >&2; cat "$work/ibus.log" >&2; exit 2; }
    # `ibus engine NAME` answers 1 on Debian 12 although it sets the engine:
    # read it back instead.
    for _ in $(seq 100); do
        "${as_user[@]}" ibus engine mozc-jp >/dev/null 2>&1
        e=$("${as_user[@]}" ibus engine 2>/dev/null)
        [ "$e" = mozc-jp ] && return 0
        sleep 0.1
    done
    echo "$tag: the mozc-jp engine could not be set" >&2
    cat "$work/ibus.log" >&2
    exit 2
}

start_fcitx5() {
    # Only what the Qt module and the keyboard need: no panels, no Wayland.
    "${as_user[@]}" fcitx5 --disable=all --enable=dbus,dbusfrontend,xcb,keyboard,mozc,classicui \
        >"$work/fcitx5.log" 2>&1 &
    pids+=($!)
    # Ready once it owns its name on the bus and has loaded Mozc.
    for _ in $(seq 300); do
        "${as_user[@]}" dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null | grep -q 'boolean true' &&
            grep -q 'Loaded addon mozc' "$work/fcitx5.log" && return 0
        sleep 0.05
    done
    echo "$tag: fcitx5 did not start" >&2
    cat "$work/fcitx5.log" >&2
    exit 2
}

# Mozc on for the editor's input context: IBus is told so up front; fcitx5
# starts each context on (ActiveByDefault) and is asked once it has one.
input_method_on() {
    [ "$framework" = fcitx5 ] || return 0
    local s
    for _ in $(seq 60); do
        s=$("${as_user[@]}" fcitx5-remote 2>/dev/null)
        [ "$s" = 2 ] && return 0
        [ "$s" = 1 ] && { xdotool key ctrl+space; sleep 0.3; }
        sleep 0.1
    done
    echo "fcitx5-remote says ${s:-nothing}"
    return 1
}

"start_$framework"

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

# Keys go through the input method asynchronously: a short pause after each
# group lets Mozc answer before the next one.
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
start_app "$f" || { echo "$tag: no window" >&2; cat "$work/app.log" >&2; exit 1; }
on=$(input_method_on) || { echo "$tag: Mozc could not be turned on: $on" >&2; cat "$work/"*.log >&2; exit 1; }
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

# 8. A conversion of several clauses highlights the focused clause only:
#    the highlight (the selection's navy) moves right with the focus.
name="screenshot: only the focused clause is highlighted"
keys ctrl+a Delete
romaji "watashihanihongodesu"
keys space
import -window root "$work/clause1.png" 2>/dev/null
keys Right
import -window root "$work/clause2.png" 2>/dev/null
keys Escape Escape Escape
if [ -n "${TAZEL_E2E_SHOTS:-}" ]; then cp "$work/clause1.png" "$work/clause2.png" "$TAZEL_E2E_SHOTS/"; fi
highlight() {  # SHOT.png -> "LEFT WIDTH" of the navy pixels in the row, or nothing
    convert "$1" -crop "$band" +repage -fill white +opaque '#000080' -fill black -opaque '#000080' \
        -format '%@' info: 2>/dev/null | sed -n 's/^\([0-9]*\)x[0-9]*+\([0-9]*\)+[0-9]*$/\2 \1/p'
}
read -r left1 width1 <<<"$(highlight "$work/clause1.png")"
read -r left2 width2 <<<"$(highlight "$work/clause2.png")"
if [ "${width1:-0}" -gt 0 ] && [ "${width2:-0}" -gt 0 ] && [ "${left2:-0}" -gt "${left1:-0}" ]; then
    pass "$name"
else
    fail "$name" "highlight at ${left1:-none} (${width1:-0} wide), after Right at ${left2:-none} (${width2:-0} wide)"
fi

stop_app
echo "ime-e2e ($framework): $passed passed, $failed failed"
[ "$failed" -eq 0 ]
