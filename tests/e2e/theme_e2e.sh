#!/usr/bin/env bash
# End-to-end test of the colours on a dark desktop, in the real window under
# a private Xvfb. The desktop's palette comes from a KDE colour scheme
# (Qt's own KDE theme reads "kdeglobals"): with a fresh settings file the
# editing area, the ruler and the line numbers follow it; a settings file
# with colours of its own keeps them; a light desktop gives the light set.
#   tests/e2e/theme_e2e.sh PATH/TO/tazel
# TAZEL_E2E_SHOTS=DIR keeps the screenshots.
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_program "$0" "${1:-}"
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "theme-e2e: missing $tool" >&2; exit 2; }
done

e2e_begin theme-e2e

# A dark colour scheme as KDE writes it.
kde=$work/kde
mkdir -p "$kde"
cat >"$kde/kdeglobals" <<'EOF'
[General]
ColorScheme=BreezeDark

[Colors:Window]
BackgroundNormal=35,38,41
ForegroundNormal=239,240,241

[Colors:View]
BackgroundNormal=27,30,32
ForegroundNormal=239,240,241

[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241

[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252
EOF
dark=(XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 XDG_CONFIG_HOME="$kde" KDEHOME="$kde")

# The brightness (0-255) of the pixel at X Y of the window (from its top
# left corner) in a screenshot.
brightness() {  # SHOT.png X Y
    convert "$1" -crop "1x1+$(($2 + wx))+$(($3 + wy))" +repage -colorspace Gray -format '%[fx:int(255*p{0,0})]' info: 2>/dev/null
}

# Starts the program with a settings folder and an environment, takes a
# screenshot and stops it; sets $shot.
shoot() {  # NAME SETTINGS-FOLDER ENV...
    local name=$1 home=$2
    shift 2
    printf 'x\r\n' >"$work/a.txt"
    env TAZEL_HOME="$home" "$@" "$bin" "$work/a.txt" >"$work/app.log" 2>&1 &
    app_pid=$!
    win=$(wait_window 'Tazel$' 20) || { echo "theme-e2e: no window" >&2; cat "$work/app.log" >&2; exit 1; }
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null)"
    wx=$X wy=$Y ww=$WIDTH wh=$HEIGHT
    shot=$work/$name.png
    import -window root "$shot" 2>/dev/null
    [ -n "${TAZEL_E2E_SHOTS:-}" ] && mkdir -p "$TAZEL_E2E_SHOTS" && cp "$shot" "$TAZEL_E2E_SHOTS/"
    stop_app
}

# Three places: the editing area (right, half-way down), the ruler (over the
# text, to the right) and the line-number column (left, half-way down).
check() {  # NAME DARK(1/0)
    local name=$1 want=$2 area ruler numbers
    area=$(brightness "$shot" $((ww - 80)) $((wh / 2)))
    ruler=$(brightness "$shot" $((ww - 80)) 24)
    numbers=$(brightness "$shot" 12 $((wh / 2)))
    local ok=1 p
    for p in "$area" "$ruler" "$numbers"; do
        if [ "$want" = 1 ]; then [ "${p:-255}" -lt 80 ] || ok=""; else [ "${p:-0}" -gt 150 ] || ok=""; fi
    done
    if [ -n "$ok" ]; then pass "$name"; else fail "$name" "brightness: area ${area:-?}, ruler ${ruler:-?}, numbers ${numbers:-?}"; fi
}

mkdir -p "$work/fresh" "$work/own" "$work/light"
shoot dark-fresh "$work/fresh" "${dark[@]}"
check "a fresh settings file follows a dark desktop" 1

# Colours of the user's own (white as before) stay on a dark desktop.
printf '[Color]\r\nClBk=16777215\r\nClRulerBk=12632256\r\n' >"$work/own/Tazel.ini"
shoot dark-own "$work/own" "${dark[@]}"
check "a settings file with its own colours keeps them" 0

shoot light-fresh "$work/light"
check "a fresh settings file on a light desktop is light" 0

echo "theme-e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
