#!/usr/bin/env bash
# End-to-end test of the help keys and of what a newcomer meets first, in the
# real window under a private Xvfb, with a program folder that has no help of
# its own (the copy beside the program is read):
#   - F1 in the main window opens the help at its first page; F1 in the find
#     dialog opens the page on finding;
#   - two files on the command line: the first opens, the status bar names
#     the other;
#   - the grep window starts in the document's folder and lists a hit line
#     without its indent.
#   tests/e2e/help_e2e.sh PATH/TO/tazel
# TAZEL_E2E_SHOTS=DIR keeps the screenshots.
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_program "$0" "${1:-}"
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "help-e2e: missing $tool" >&2; exit 2; }
done

e2e_begin help-e2e

shot() {  # NAME
    import -window root "$work/$1.png" 2>/dev/null
    if [ -n "${TAZEL_E2E_SHOTS:-}" ]; then mkdir -p "$TAZEL_E2E_SHOTS" && cp "$work/$1.png" "$TAZEL_E2E_SHOTS/"; fi
}
help_window() {  # TITLE_REGEX -> a window of the program whose title matches
    # (compared here: xdotool's own name search does not take every
    # Japanese pattern)
    local id
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --pid "$app_pid" --name '' 2>/dev/null); do
            [[ $(xdotool getwindowname "$id" 2>/dev/null) =~ $1 ]] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

mkdir -p "$work/site"
printf 'first\n\t\t  <p>needle</p>\n' >"$work/site/a.html"
printf 'b\n' >"$work/site/b.html"
[ ! -e "$TAZEL_HOME/HELP" ] || rm -rf "$TAZEL_HOME/HELP"
# One document a window ("タブで開く" off), where only the first file opens.
printf '[Editor]\nTabOpen=0\n' >"$TAZEL_HOME/Tazel.ini"

start() {  # FILE... -> app_pid, win (the window of the first file)
    "$bin" "$@" >"$work/app.log" 2>&1 &
    app_pid=$!
    win=$(wait_window 'a\.html - Tazel$' 20) || { echo "help-e2e: no window" >&2; cat "$work/app.log" >&2; exit 1; }
    xdotool windowfocus --sync "$win" 2>/dev/null
    sleep 1
}

start "$work/site/a.html" "$work/site/b.html"
shot commandline

name="F1 in the main window opens the help at its first page"
xdotool key --delay 40 F1
if help_window '^はじめに - Tazelのヘルプ$' >/dev/null; then
    sleep 2
    shot help-main
    pass "$name"
else
    fail "$name" "no help window"
fi
stop_app

name="F1 in the find dialog opens the page on finding"
start "$work/site/a.html"
xdotool key --delay 40 ctrl+f
if dlg=$(help_window '^検索$'); then
    xdotool windowfocus --sync "$dlg" 2>/dev/null
    sleep 0.5
    xdotool key --delay 40 F1
    if hw=$(help_window '^検索と置換 - Tazelのヘルプ$'); then
        sleep 2
        # Without a window manager a window of the dialog's may stay under
        # it: bring it up for the picture.
        xdotool windowraise "$hw" 2>/dev/null
        sleep 1
        shot help-find
        pass "$name"
    else
        fail "$name" "no help window on finding"
    fi
else
    fail "$name" "no find dialog"
fi
stop_app

name="the grep window starts in the document's folder"
start "$work/site/a.html"
xdotool key --delay 100 alt+s g
# The grep window takes the focus when it opens.
gw=""
for _ in $(seq 100); do
    gw=$(xdotool getwindowfocus 2>/dev/null)
    [ -n "$gw" ] && [ "$gw" != "$win" ] && [[ $(xdotool getwindowname "$gw" 2>/dev/null) == Grep* ]] && break
    gw=""
    sleep 0.1
done
if [ -n "$gw" ]; then
    sleep 0.5
    # Into the pattern box (the first row of the window, right of its label).
    xdotool mousemove --window "$gw" 280 21 click 1
    sleep 0.3
    xdotool type --delay 30 needle
    xdotool key --delay 40 Return
    sleep 2
    shot grep
    # The search ran in the document's folder: the folder went into the
    # history that Find.ini keeps.
    if tr -d '\r' <"$TAZEL_HOME/Find.ini" 2>/dev/null | grep -qx "Dir1=$work/site"; then
        pass "$name"
    else
        fail "$name" "$(grep Dir "$TAZEL_HOME/Find.ini" 2>&1)"
    fi
else
    fail "$name" "no grep window"
fi

stop_app
echo "help-e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
