#!/usr/bin/env bash
# End-to-end test of several documents in one window under a private Xvfb:
# two files named on the command line open as two tabs; Ctrl+Tab switches,
# typing and Ctrl+S reach the document shown (saved bytes checked); Ctrl+W
# closes one; "tazel third.html" started from a second process hands the file
# to the running window, which shows it as a tab (screenshot), and ends at
# once; a start while that window hangs opens its own window after a second;
# --new-window starts a window of its own.
#   tests/e2e/tabs_e2e.sh PATH/TO/tazel
# TAZEL_E2E_SHOTS names a folder for the screenshot (default /tmp).
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_program "$0" "${1:-}"
for tool in Xvfb xdotool od import; do
    command -v "$tool" >/dev/null || { echo "tabs-e2e: missing $tool" >&2; exit 2; }
done

e2e_begin tabs-e2e

hex() { od -An -tx1 "$1" | tr -d ' \n'; }
hexof() { printf "$1" | od -An -tx1 | tr -d ' \n'; }
key() { xdotool key --delay 60 "$@"; sleep 0.3; }
title() { xdotool getwindowname "$win" 2>/dev/null; }

one="$work/one.html"
two="$work/two.css"
third="$work/third.html"
printf '<p>1</p>\r\n' >"$one"
printf 'p {}\n' >"$two"
printf '<p>3</p>\r\n' >"$third"

cd "$work" || exit 2
"$bin" one.html "$two" >"$work/app.log" 2>&1 &
app_pid=$!
win=$(wait_window 'Tazel$' 20) || { echo "tabs-e2e: no window" >&2; cat "$work/app.log" >&2; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 0.5

name="both files open, the last one shown"
if wait_title "$win" '^two\.css - Tazel$' 5; then pass "$name"; else fail "$name" "title: $(title)"; fi

name="Ctrl+Tab shows the other file; typing and Ctrl+S save it"
key ctrl+Tab
wait_title "$win" '^one\.html - Tazel$' 5
xdotool type --delay 60 'A'
wait_title "$win" '^\*one\.html' 5
key ctrl+s
if wait_title "$win" '^one\.html - Tazel$' 5 && [ "$(hex "$one")" = "$(hexof 'A<p>1</p>\r\n')" ]; then
    pass "$name"
else
    fail "$name" "title: $(title); bytes: $(od -c "$one" | head -2 | tr -s ' ')"
fi

name="Ctrl+Tab again: the style sheet takes its own typing and keeps its line ends"
key ctrl+Tab
wait_title "$win" '^two\.css - Tazel$' 5
xdotool type --delay 60 'B'
key ctrl+s
if wait_title "$win" '^two\.css - Tazel$' 5 && [ "$(hex "$two")" = "$(hexof 'Bp {}\n')" ] &&
    [ "$(hex "$one")" = "$(hexof 'A<p>1</p>\r\n')" ]; then
    pass "$name"
else
    fail "$name" "title: $(title); bytes: $(od -c "$two" | head -2 | tr -s ' ')"
fi

name="Ctrl+W closes the style sheet"
key ctrl+w
if wait_title "$win" '^one\.html - Tazel$' 5; then pass "$name"; else fail "$name" "title: $(title)"; fi

name="a second start hands third.html to the window and ends within two seconds"
start=$(date +%s%N)
timeout 10 "$bin" third.html >"$work/second.log" 2>&1
status=$?
elapsed=$((($(date +%s%N) - start) / 1000000))
if [ "$status" -eq 0 ] && [ "$elapsed" -lt 2000 ] && wait_title "$win" '^third\.html - Tazel$' 5; then
    pass "$name (${elapsed} ms)"
else
    fail "$name" "status $status after ${elapsed} ms; title: $(title)"
fi
windows=$(xdotool search --onlyvisible --name 'Tazel$' 2>/dev/null | wc -l)
[ "$windows" -eq 1 ] || fail "one window only" "$windows windows"

name="the handed file is a tab beside one.html (screenshot)"
shot="${TAZEL_E2E_SHOTS:-/tmp}/tabs_e2e.png"
sleep 0.5
if import -window "$win" "$shot" 2>"$work/import.log"; then
    pass "$name: $shot"
else
    fail "$name" "$(cat "$work/import.log")"
fi

name="Ctrl+PgUp goes back to one.html"
key ctrl+Prior
if wait_title "$win" '^one\.html - Tazel$' 5; then pass "$name"; else fail "$name" "title: $(title)"; fi

name="Ctrl+Shift+Tab goes back around to the last tab, Ctrl+PgDn forward again"
key ctrl+shift+Tab
okb=$(wait_title "$win" '^third\.html - Tazel$' 5 && echo yes)
key ctrl+Next
if [ -n "$okb" ] && wait_title "$win" '^one\.html - Tazel$' 5; then pass "$name"; else fail "$name" "title: $(title)"; fi

name="Alt+2 from the window menu shows the second tab, Alt+1 the first"
key alt+2
ok2=$(wait_title "$win" '^third\.html - Tazel$' 5 && echo yes)
key alt+1
if [ -n "$ok2" ] && wait_title "$win" '^one\.html - Tazel$' 5; then pass "$name"; else fail "$name" "title: $(title)"; fi

name="a window that hangs is given up after a second: the new start opens its own"
printf '<p>4</p>\r\n' >"$work/fourth.html"
kill -STOP "$app_pid"
start=$(date +%s%N)
"$bin" fourth.html >"$work/fourth.log" 2>&1 &
own_pid=$!
found=""
for _ in $(seq 300); do
    found=$(xdotool search --onlyvisible --pid "$own_pid" --name 'fourth\.html - Tazel$' 2>/dev/null | head -1)
    [ -n "$found" ] && break
    sleep 0.05
done
elapsed=$((($(date +%s%N) - start) / 1000000))
kill -CONT "$app_pid"
# Resumed, the first window drops the request its sender gave up on.
sleep 1
if [ -n "$found" ] && wait_title "$win" '^one\.html - Tazel$' 2; then
    pass "$name (own window after ${elapsed} ms)"
else
    fail "$name" "own window: ${found:-none} after ${elapsed} ms; first title: $(title)"
fi
kill "$own_pid" 2>/dev/null
wait "$own_pid" 2>/dev/null

name="--new-window starts a window of its own"
"$bin" --new-window third.html >"$work/third.log" 2>&1 &
new_pid=$!
found=""
for _ in $(seq 200); do
    found=$(xdotool search --onlyvisible --pid "$new_pid" --name 'third\.html - Tazel$' 2>/dev/null | head -1)
    [ -n "$found" ] && break
    sleep 0.05
done
if [ -n "$found" ] && wait_title "$win" '^one\.html - Tazel$' 1; then pass "$name"; else fail "$name" "no second window"; fi
kill "$new_pid" 2>/dev/null
wait "$new_pid" 2>/dev/null

stop_app
echo "tabs-e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
