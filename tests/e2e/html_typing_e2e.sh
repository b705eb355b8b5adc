#!/usr/bin/env bash
# End-to-end test of writing HTML by keyboard in the real window under a
# private Xvfb: in an empty .html file a start tag typed gets its end tag,
# an abbreviation expands with Ctrl+E, and an element is chosen from the
# completion list that "<" opens; the saved bytes show all three, and a
# screenshot of the list is kept in TAZEL_E2E_SHOTS when that is set.
#   tests/e2e/html_typing_e2e.sh PATH/TO/tazel
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_program "$0" "${1:-}"
for tool in Xvfb xdotool od import; do
    command -v "$tool" >/dev/null || { echo "html-typing-e2e: missing $tool" >&2; exit 2; }
done

e2e_begin html-typing-e2e

save() { xdotool key --delay 40 ctrl+s; wait_title "$win" '^[^*]' 5; }
type_text() { xdotool type --delay 60 "$1"; sleep 0.3; }

f="$work/page.html"
: >"$f"
mkdir -p "$work/home"
TAZEL_HOME="$work/home" "$bin" "$f" >"$work/app.log" 2>&1 &
app_pid=$!
win=$(wait_window 'Tazel$' 20) || { echo "html-typing-e2e: no window" >&2; cat "$work/app.log" >&2; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 0.5

# A start tag: its end tag follows the caret.
type_text '<p>x'
xdotool key --delay 40 End Return
# An abbreviation: Ctrl+E expands it, the caret in the first item.
type_text 'ul>li*2'
xdotool key --delay 40 ctrl+e
sleep 0.3
type_text 'y'
xdotool key --delay 40 ctrl+End Return
# "<" opens the list, typing narrows it, Enter takes the element.
type_text '<sec'
import -window "$win" "$work/list.png" 2>/dev/null
if [ -n "${TAZEL_E2E_SHOTS:-}" ]; then mkdir -p "$TAZEL_E2E_SHOTS" && cp "$work/list.png" "$TAZEL_E2E_SHOTS/"; fi
xdotool key --delay 40 Return
type_text '>'

name="the end tag, the expansion and the chosen element are saved"
want=$(printf '<p>x</p>\r\n<ul>\r\n\t<li>y</li>\r\n\t<li></li>\r\n</ul>\r\n<section></section>' | od -An -tx1 | tr -d ' \n')
if save && [ "$(od -An -tx1 "$f" | tr -d ' \n')" = "$want" ]; then
    pass "$name"
else
    fail "$name" "saved: $(od -c "$f" | head -8 | tr -s ' ')"
fi

name="a screenshot of the open list was taken"
if [ -s "$work/list.png" ]; then pass "$name"; else fail "$name" "no screenshot"; fi

stop_app
echo "html-typing-e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
