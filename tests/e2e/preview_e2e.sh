#!/usr/bin/env bash
# End-to-end test of the browser commands in the real window under a private
# Xvfb. Stand-in programs record their arguments: a configured browser (its
# path holds a blank) and "xdg-open", which the toolkit runs for the desktop's
# default browser. Checked: the configured browser gets the saved file's
# file:// address, a browser that cannot start is reported, the default
# browser gets the same address, the web search sends the selected Japanese
# words percent-encoded as UTF-8, and a double-clicked mail address goes out
# as a mailto: address.
#   tests/e2e/preview_e2e.sh PATH/TO/tazel
# TAZEL_E2E_SHOTS=DIR keeps a screenshot of the open Edit menu.
# The double click assumes the editor's default font (VL Gothic 11 pt: cells
# 6 pixels wide, the text 50 pixels from the window's left edge, the first
# row 31 pixels from its top and rows 17 pixels high).
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_program "$0" "${1:-}"
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "preview-e2e: missing $tool" >&2; exit 2; }
done

e2e_begin preview-e2e

keys() { xdotool key --delay 40 "$@"; }
# Waits until FILE has at least N lines; prints its line N.
wait_line() {  # FILE N
    for _ in $(seq 100); do
        if [ -f "$1" ] && [ "$(wc -l <"$1")" -ge "$2" ]; then
            sed -n "$2p" "$1"
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# The stand-ins: one line per call, its arguments joined by "|".
mkdir -p "$work/my tools" "$work/bin"
cat >"$work/my tools/previewer.sh" <<EOF
#!/bin/sh
IFS='|'; echo "\$*" >>"$work/previewer.args"
EOF
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
IFS='|'; echo "\$*" >>"$work/xdg.args"
EOF
chmod +x "$work/my tools/previewer.sh" "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

printf '[Browser]\r\nIEPath=%s\r\nMozPath=%s\r\n' "$work/no such browser" "$work/my tools/previewer.sh" \
    >"$TAZEL_HOME/Tazel.ini"

f="$work/日本 page.html"
printf '<p>日本</p>\nmail a@b.jp\n' >"$f"
address="file://${work// /%20}/%E6%97%A5%E6%9C%AC%20page.html"

"$bin" "$f" >"$work/app.log" 2>&1 &
app_pid=$!
win=$(wait_window 'Tazel$' 20) || { echo "preview-e2e: no window" >&2; cat "$work/app.log" >&2; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 0.5

name="the configured browser gets the saved file's address"
keys alt+e
sleep 0.5
import -window root "$work/edit_menu.png" 2>/dev/null
if [ -n "${TAZEL_E2E_SHOTS:-}" ]; then
    mkdir -p "$TAZEL_E2E_SHOTS" && cp "$work/edit_menu.png" "$TAZEL_E2E_SHOTS/edit_menu.png"
fi
keys m
got=$(wait_line "$work/previewer.args" 1)
if [ "$got" = "$address" ]; then
    pass "$name"
else
    fail "$name" "the browser got '$got', not '$address'"
fi

name="a browser that cannot start is reported"
keys alt+e
sleep 0.3
keys v
# The visible window of ours titled exactly NAME (xdotool's own name search
# does not match Japanese titles reliably).
named_window() {  # NAME
    local id
    for id in $(xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && return 0
    done
    return 1
}
box=""
for _ in $(seq 100); do
    named_window '情報' && { box=yes; break; }
    sleep 0.05
done
if [ -n "$box" ]; then
    pass "$name"
    # The box is modal and has the focus: Enter closes it.
    for _ in $(seq 20); do
        keys Return
        sleep 0.2
        named_window '情報' || break
    done
else
    fail "$name" "no information box"
fi
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 0.3

name="the default browser gets the saved file's address"
keys alt+e
sleep 0.3
keys b
got=$(wait_line "$work/xdg.args" 1)
if [ "$got" = "$address" ]; then
    pass "$name"
else
    fail "$name" "xdg-open got '$got', not '$address'"
fi

name="the web search sends the selected words as percent-encoded UTF-8"
keys ctrl+Home Right Right Right shift+Right shift+Right
keys alt+s
sleep 0.3
keys w
want="https://www.google.com/search?q=%E6%97%A5%E6%9C%AC&num=20&hl=ja&lr="
got=$(wait_line "$work/xdg.args" 2)
if [ "$got" = "$want" ]; then
    pass "$name"
else
    fail "$name" "xdg-open got '$got', not '$want'"
fi

name="a double-clicked mail address opens as mailto:"
# Column 7 of row 1: inside "a@b.jp".
xdotool mousemove --window "$win" $((50 + 6 * 7 + 3)) $((31 + 17 + 8))
sleep 0.2
xdotool click --repeat 2 --delay 80 1
got=$(wait_line "$work/xdg.args" 3)
if [ "$got" = "mailto:a@b.jp" ]; then
    pass "$name"
else
    fail "$name" "xdg-open got '$got'"
fi

stop_app
echo "preview-e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
