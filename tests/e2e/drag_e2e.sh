#!/usr/bin/env bash
# End-to-end test of dragging text with the mouse in the real window under a
# private Xvfb: a word selected with a double click is dragged (button down,
# moves, button up) to another line; the saved bytes show it moved, and one
# undo brings the text back.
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
echo "drag-e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
