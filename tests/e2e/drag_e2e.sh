#!/usr/bin/env bash
# End-to-end test of dragging text with the mouse in the real window under a
# private Xvfb: a word selected with a double click is dragged (button down,
# moves, button up) to another line; the saved bytes show it moved, and one
# undo brings the text back. Then a word is dragged from one Tazel window
# into a second one (two processes): the target gets it, the source keeps it,
# and Escape during the drag drops nothing. E2E_SHOTS=DIR keeps screenshots.
#   tests/e2e/drag_e2e.sh PATH/TO/tazel
# The pointer positions assume the editor's default font (VL Gothic 11 pt:
# cells 6 pixels wide, the text 50 pixels from the window's left edge, the
# first row 31 pixels from its top and rows 17 pixels high).
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_program "$0" "${1:-}"
for tool in Xvfb xdotool od; do
    command -v "$tool" >/dev/null || { echo "drag-e2e: missing $tool" >&2; exit 2; }
done

e2e_begin drag-e2e

hex() { od -An -tx1 "$1" | tr -d ' \n'; }
save() { xdotool key --delay 40 ctrl+s; wait_title "$win" '^[^*]' 5; }

f="$work/drag.txt"
printf 'alpha beta\r\ngamma\r\n' >"$f"
"$bin" "$f" >"$work/app.log" 2>&1 &
app_pid=$!
win=$(wait_window 'Tazel$' 20) || { echo "drag-e2e: no window" >&2; cat "$work/app.log" >&2; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 0.5

# Cells: column c of row r is at x = 50 + 6c + 3, y = 31 + 17r + 8.
at() { echo "$((50 + 6 * $1 + 3)) $((31 + 17 * $2 + 8))"; }
move() { xdotool mousemove --window "$win" $1 $2; sleep 0.1; }

name="dragging a word to another line moves it"
read -r x y < <(at 7 0)
move "$x" "$y"
xdotool click --repeat 2 --delay 80 1   # a double click selects "beta"
sleep 0.3
xdotool mousedown 1
sleep 0.2
# Left of the text on the second row: its column 0.
read -r tx ty < <(at 0 1)
for step in 1 2 3 4 5 6; do
    move $((x + (tx - 4 - x) * step / 6)) $((y + (ty - y) * step / 6))
done
xdotool mouseup 1
sleep 0.4
if save && [ "$(hex "$f")" = "$(printf 'alpha \r\nbetagamma\r\n' | od -An -tx1 | tr -d ' \n')" ]; then
    pass "$name"
else
    fail "$name" "saved: $(od -c "$f" | head -3 | tr -s ' ')"
fi

name="one undo step brings the word back"
xdotool key --delay 40 ctrl+z
if save && [ "$(hex "$f")" = "$(printf 'alpha beta\r\ngamma\r\n' | od -An -tx1 | tr -d ' \n')" ]; then
    pass "$name"
else
    fail "$name" "saved: $(od -c "$f" | head -3 | tr -s ' ')"
fi

stop_app

# ---- from one Tazel window into another: two processes, two files.
# A text dragged out is offered as UTF-8 text; the other window takes it as
# foreign text, which is a copy: the source keeps its word. Escape while
# the pointer is over the other window ends the drag with nothing dropped.
src="$work/source.txt"
dst="$work/target.txt"
printf 'one \xe5\x92\x8c two\n' >"$src"   # UTF-8: one 和 two
printf 'xyz \xe5\xad\x97\n' >"$dst"   # UTF-8: xyz 字
"$bin" "$src" >"$work/app1.log" 2>&1 &
app_pid=$!
win1=$(wait_window 'source.txt - Tazel$' 20) || { echo "drag-e2e: no first window" >&2; cat "$work/app1.log" >&2; exit 1; }
first_pid=$app_pid
"$bin" "$dst" >"$work/app2.log" 2>&1 &
second_pid=$!
app_pid=$second_pid
win2=$(wait_window 'target.txt - Tazel$' 20) || { echo "drag-e2e: no second window" >&2; cat "$work/app2.log" >&2; exit 1; }
app_pid=$first_pid
e2e_cleanup() { [ -n "${second_pid:-}" ] && kill "$second_pid" 2>/dev/null; }
# Side by side, without a window manager to move them.
xdotool windowmove --sync "$win1" 0 0
xdotool windowmove --sync "$win2" 0 420
sleep 0.5
# Screen points of a cell in the first (y0 = 0) or second (y0 = 420) window.
cell() { echo "$((50 + 6 * $1 + 3)) $(($3 + 31 + 17 * $2 + 8))"; }
drag_word() {  # COL_FROM COL_TO ESCAPE: a double click, then a drag into window 2
    local x y tx ty
    read -r x y < <(cell "$1" 0 0)
    xdotool windowfocus --sync "$win1" 2>/dev/null
    xdotool mousemove "$x" "$y"; sleep 0.1
    xdotool click --repeat 2 --delay 80 1
    sleep 0.3
    xdotool mousedown 1
    sleep 0.2
    read -r tx ty < <(cell "$2" 0 420)
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((x + (tx - 2 - x) * step / 8)) $((y + (ty - y) * step / 8))
        sleep 0.1
    done
    # A few moves over the target: each XDND position waits for its answer.
    for dx in 0 1 2 1 0; do xdotool mousemove "$((tx - 2 + dx))" "$ty"; sleep 0.15; done
    [ "$3" = escape ] && { xdotool key Escape; sleep 0.3; }
    xdotool mouseup 1
    sleep 0.5
}
save_in() {  # WINDOW
    xdotool windowfocus --sync "$1" 2>/dev/null
    sleep 0.2
    xdotool key --delay 40 ctrl+s
    wait_title "$1" '^[^*]' 5
}

bytes() { printf "$1" | od -An -tx1 | tr -d ' \n'; }

name="a word dragged into another Tazel window is copied there"
drag_word 8 0 drop
import -window root "$work/two-windows.png" 2>/dev/null
save_in "$win2"
save_in "$win1"
if [ "$(hex "$dst")" = "$(bytes 'twoxyz \xe5\xad\x97\n')" ] && [ "$(hex "$src")" = "$(bytes 'one \xe5\x92\x8c two\n')" ]; then
    pass "$name"
else
    fail "$name" "target: $(od -c "$dst" | head -2 | tr -s ' '); source: $(od -c "$src" | head -2 | tr -s ' ')"
fi

name="a word with a Japanese character arrives unchanged"
# "和" sits at columns 4-5: a double click there selects it.
drag_word 4 0 drop
save_in "$win2"
if [ "$(hex "$dst")" = "$(bytes '\xe5\x92\x8ctwoxyz \xe5\xad\x97\n')" ]; then
    pass "$name"
else
    fail "$name" "target: $(od -c "$dst" | head -2 | tr -s ' ')"
fi

name="Escape over the other window drops nothing"
drag_word 8 0 escape
import -window root "$work/escape.png" 2>/dev/null
save_in "$win2"
save_in "$win1"
if [ "$(hex "$dst")" = "$(bytes '\xe5\x92\x8ctwoxyz \xe5\xad\x97\n')" ] && [ "$(hex "$src")" = "$(bytes 'one \xe5\x92\x8c two\n')" ]; then
    pass "$name"
else
    fail "$name" "target: $(od -c "$dst" | head -2 | tr -s ' '); source: $(od -c "$src" | head -2 | tr -s ' ')"
fi
[ -n "${E2E_SHOTS:-}" ] && cp "$work"/*.png "$E2E_SHOTS"/ 2>/dev/null

kill "$second_pid" 2>/dev/null
wait "$second_pid" 2>/dev/null
second_pid=""
stop_app
echo "drag-e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
