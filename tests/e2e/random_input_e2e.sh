#!/usr/bin/env bash
# Random input to the real window under a private Xvfb: keys, typed text,
# clicks and drags, the menus (and whatever dialogs their items open, closed
# again with Escape), window resizes; now and then the program is killed
# with kill -9 and started again, and its journal must be offered and
# restore without a complaint. Fails when the program dies by itself, stops
# answering (typing no longer shows in the title) or reports a journal it
# cannot restore; under AddressSanitizer a report in the log fails it too.
#   tests/e2e/random_input_e2e.sh PATH/TO/tazel [SECONDS [SEED]]
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_program "$0" "${1:-}"
seconds=${2:-60}
RANDOM=${3:-$$}
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "random-input-e2e: missing $tool" >&2; exit 2; }
done

e2e_begin random-input-e2e
# Nothing the menus start may leave the session: no browser, no mail.
mkdir -p "$work/bin"
for p in xdg-open firefox chromium sensible-browser x-www-browser; do
    printf '#!/bin/sh\nexit 0\n' >"$work/bin/$p"
    chmod +x "$work/bin/$p"
done
export PATH="$work/bin:$PATH"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:exitcode=99}

log="$work/app.log"
f="$work/page.html"
printf '<html>\r\n<body>\r\n<p>Tazel ランダム入力</p>\r\n</body>\r\n</html>\r\n' >"$f"
journals() { find "$XDG_STATE_HOME/tazel/recovery" -maxdepth 1 -name '*.tzj' 2>/dev/null | wc -l; }
focused() { xdotool getwindowfocus getwindowname 2>/dev/null; }
wait_focus() {  # TITLE [TENTHS]
    for _ in $(seq "${2:-50}"); do
        [ "$(focused)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
alive() { [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; }

launch() {
    "$bin" --new-window "$f" >>"$log" 2>&1 &
    app_pid=$!
    win=$(wait_window 'Tazel$' 30) || return 1
    # A journal left by the kill is offered first: Enter restores it.
    if [ "$(journals)" -gt 0 ]; then
        if ! wait_focus 確認 80; then
            fail "restart" "no restore question for the journal left by kill -9"
            return 1
        fi
        xdotool key Return
        sleep 0.5
        if [ "$(focused)" = 警告 ] || [ "$(focused)" = エラー ]; then
            fail "restart" "the journal was not restored"
            xdotool key Return
        fi
    fi
    xdotool windowfocus --sync "$win" 2>/dev/null
    sleep 0.3
}

keys=(Return BackSpace Delete Left Right Up Down Home End Prior Next Tab Escape
      ctrl+z ctrl+y ctrl+a ctrl+c ctrl+v ctrl+x shift+Right shift+Down shift+End
      ctrl+End ctrl+Home ctrl+Left ctrl+Right Insert F3 shift+F3 ctrl+b)
texts=("a" "abc " "<p>" "</p>" "Hello, world" "&amp;" "\t" "12345" "x y z")
# The help menu is left out: its window is a browser engine of its own.
menus=(f e s t o w)

close_dialogs() {
    for _ in 1 2 3 4; do
        local name
        name=$(focused)
        [[ "$name" == *Tazel ]] && return 0
        xdotool key Escape
        sleep 0.2
    done
    # A box without Escape (a message box with one button): Return.
    [[ "$(focused)" == *Tazel ]] || xdotool key Return
    sleep 0.2
}

geometry() {
    WIDTH=0 HEIGHT=0
    eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null)"
    [ "${WIDTH:-0}" -gt 0 ] || WIDTH=600
    [ "${HEIGHT:-0}" -gt 0 ] || HEIGHT=400
}

one_action() {
    local x y w h
    case $((RANDOM % 10)) in
        0|1|2) xdotool key --delay 20 "${keys[RANDOM % ${#keys[@]}]}" ;;
        3|4) xdotool type --delay 20 "${texts[RANDOM % ${#texts[@]}]}" ;;
        5) geometry
           x=$((RANDOM % WIDTH)); y=$((RANDOM % HEIGHT))
           xdotool mousemove --window "$win" "$x" "$y" click 1 ;;
        6) geometry
           xdotool mousemove --window "$win" $((RANDOM % WIDTH)) $((RANDOM % HEIGHT)) mousedown 1 \
               mousemove --window "$win" $((RANDOM % WIDTH)) $((RANDOM % HEIGHT)) sleep 0.1 \
               mousemove --window "$win" $((RANDOM % WIDTH)) $((RANDOM % HEIGHT)) mouseup 1 ;;
        7) xdotool key "alt+${menus[RANDOM % ${#menus[@]}]}"
           sleep 0.2
           for _ in $(seq $((RANDOM % 12))); do xdotool key Down; done
           # Submenus open to the right; the item is chosen.
           [ $((RANDOM % 3)) -eq 0 ] && xdotool key Right
           xdotool key Return
           sleep 0.6
           close_dialogs ;;
        8) w=$((300 + RANDOM % 900)); h=$((200 + RANDOM % 700))
           xdotool windowsize "$win" "$w" "$h" ;;
        9) xdotool key --delay 20 ctrl+s; sleep 0.3; close_dialogs ;;
    esac
}

end=$((SECONDS + seconds))
next_kill=$((SECONDS + 10 + RANDOM % 20))
actions=0 kills=0
launch || { fail "start" "no window"; cat "$log" >&2; exit 1; }
while [ $SECONDS -lt $end ]; do
    if ! alive; then
        # Exit through a menu item is allowed; anything else is a crash.
        wait "$app_pid" 2>/dev/null
        status=$?
        if [ "$status" -ne 0 ]; then
            fail "no crash" "exit status $status after $actions actions"
            tail -20 "$log" >&2
            break
        fi
        launch || { fail "restart" "no window"; break; }
    fi
    one_action
    actions=$((actions + 1))
    # Focus back on the editor when a stray window kept it.
    [[ "$(focused)" == *Tazel ]] || close_dialogs
    if [ $SECONDS -ge $next_kill ]; then
        # Responsive: a key typed shows in the title as a change.
        xdotool windowfocus --sync "$win" 2>/dev/null
        xdotool type --delay 20 "k"
        if ! wait_title "$win" '^\*' 10; then fail "no hang" "typing no longer shows after $actions actions"; break; fi
        sleep 1.2
        kill -9 "$app_pid"
        wait "$app_pid" 2>/dev/null
        app_pid=""
        kills=$((kills + 1))
        launch || { fail "restart after kill -9" "no window"; break; }
        next_kill=$((SECONDS + 10 + RANDOM % 20))
    fi
done
if alive; then
    xdotool key Escape
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
fi
if grep -q "ERROR: AddressSanitizer\|ERROR: LeakSanitizer" "$log"; then
    fail "sanitizer" "$(grep -m1 -A5 'ERROR: ' "$log")"
fi
[ "$failed" -eq 0 ] && pass "$actions random actions and $kills kills in ${seconds}s"
echo "random-input-e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
