#!/usr/bin/env bash
# End-to-end test of the live preview pane in the real window under a private
# Xvfb: a page with a green background and a blue image beside it; F12 shows
# it (pixels of both colours counted in a screenshot); typing a red
# background at the end of the text, without saving, turns the pane red
# within a second; the file on disk stays as it was; F12 again hides the pane.
#   tests/e2e/live_preview_e2e.sh PATH/TO/tazel
# TAZEL_E2E_SHOTS=DIR keeps the screenshots.
# Qt WebEngine under Xvfb (and as root) needs its sandbox and GPU off; the
# variables are set here, for the test only.
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_program "$0" "${1:-}"
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "live-preview-e2e: missing $tool" >&2; exit 2; }
done

e2e_begin live-preview-e2e
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu

# A whole screenshot, or with AREA (WxH+X+Y) a quick one of that part.
shot() {  # NAME [AREA] -> $work/NAME.png
    if [ -n "${2:-}" ]; then
        import -window root -crop "$2" "$work/$1.png" 2>/dev/null
        return
    fi
    import -window root "$work/$1.png" 2>/dev/null
    if [ -n "${TAZEL_E2E_SHOTS:-}" ]; then
        mkdir -p "$TAZEL_E2E_SHOTS" && cp "$work/$1.png" "$TAZEL_E2E_SHOTS/live_preview_$1.png"
    fi
}
# Pixels of exactly this colour in a screenshot.
count() {  # NAME COLOUR
    convert "$work/$1.png" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:
}
# Takes screenshots (of AREA only, when given) until COLOUR covers at least
# N pixels or SECONDS pass; prints the time taken in milliseconds.
wait_colour() {  # NAME COLOUR N SECONDS [AREA]
    local start now
    start=$(date +%s%N)
    while :; do
        shot "$1" "${5:-}"
        now=$(date +%s%N)
        [ "$(count "$1" "$2")" -ge "$3" ] && { echo $(((now - start) / 1000000)); return 0; }
        [ $((now - start)) -gt $(($4 * 1000000000)) ] && return 1
        sleep 0.05
    done
}

green='rgb(0,200,0)'
blue='rgb(0,0,255)'
red='rgb(200,0,0)'
site="$work/サイト"
mkdir -p "$site"
convert -size 120x90 "xc:$blue" "$site/blue.png"
page="$site/page.html"
printf '<!DOCTYPE html>\n<html><head><meta charset="Shift_JIS">\n<style>body { background: #00c800; margin: 0 }</style></head>\n<body><img src="blue.png" alt="">\n<p>\x93\xfa\x96\x7b\x8c\xea</p></body></html>\n' >"$page"
before=$(md5sum <"$page")
printf '[Win]\r\nLeft=0\r\nTop=0\r\nWidth=1000\r\nHeight=700\r\n' >"$TAZEL_HOME/Tazel.ini"

"$bin" "$page" >"$work/app.log" 2>&1 &
app_pid=$!
win=$(wait_window 'Tazel$' 20) || { echo "live-preview-e2e: no window" >&2; cat "$work/app.log" >&2; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 0.5

name="the pane is hidden at first"
shot hidden
if [ "$(count hidden "$green")" -eq 0 ] && [ "$(count hidden "$blue")" -eq 0 ]; then pass "$name"
else fail "$name" "page colours on the screen before F12"; fi

name="F12 shows the page: its background and its image from the page's folder"
xdotool key F12
if ms=$(wait_colour shown "$blue" 10000 15); then
    sleep 0.3
    shot shown
    g=$(count shown "$green")
    b=$(count shown "$blue")
    if [ "$g" -ge 20000 ] && [ "$b" -eq 10800 ]; then pass "$name ($g green, $b blue pixels after $ms ms)"
    else fail "$name" "$g green and $b blue pixels"; fi
else
    fail "$name" "no image within 15 s"
fi

name="typing a new background without saving turns the pane red within a second"
# The engine's first showing makes the window anew (for OpenGL); the program
# gives it the keyboard again itself.
xdotool key ctrl+End
xdotool type --delay 20 '<style>body{background:#c80000}</style>'
# A 100 x 100 patch of the pane's background, taken as often as it can be.
ms=$(wait_colour typed "$red" 10000 3 100x100+800+400) || ms=""
if [ -n "$ms" ] && [ "$ms" -le 1000 ]; then
    shot typed
    pass "$name ($ms ms after the last key)"
else
    fail "$name" "red after ${ms:-more than 3000} ms"
fi

name="the file on disk is unchanged"
[ "$(md5sum <"$page")" = "$before" ] && pass "$name" || fail "$name" "the page was written"

name="F12 again hides the pane"
xdotool key F12
sleep 0.5
shot hidden_again
if [ "$(count hidden_again "$red")" -eq 0 ] && [ "$(count hidden_again "$blue")" -eq 0 ]; then pass "$name"
else fail "$name" "page colours still on the screen"; fi

stop_app
[ "$failed" -eq 0 ] || cat "$work/app.log"
echo "live-preview-e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
