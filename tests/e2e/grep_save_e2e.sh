#!/usr/bin/env bash
# End-to-end test of grep and saving in the real window under Xvfb:
# 1. a Shift_JIS file with LF line ends typed into and saved with Ctrl+S
#    keeps its LFs and every other byte;
# 2. the grep window searches a folder of Shift_JIS and UTF-8 files for
#    [0-9]+\.[0-9]+ (a pattern whose lines are picked by the "." in them),
#    and a double click on the first hit opens its file.
#   tests/e2e/grep_save_e2e.sh PATH/TO/tazel
# TAZEL_E2E_SHOTS=DIR keeps the screenshot of the grep window.
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_program "$0" "${1:-}"
for tool in Xvfb xdotool iconv cmp import; do
    command -v "$tool" >/dev/null || { echo "grep_save_e2e: missing $tool" >&2; exit 2; }
done

e2e_begin grep_save_e2e

keys() { xdotool key --delay 40 "$@"; }

start_app() {  # [FILE] -> sets app_pid and win
    "$bin" "$@" >"$work/app.log" 2>&1 &
    app_pid=$!
    win=$(wait_window 'Tazel$' 20) || return 1
    xdotool windowfocus --sync "$win" 2>/dev/null
    sleep 0.3
}


check_lf_save() {
    local name="saving a Shift_JIS file with LF line ends"
    local f="$work/lf.txt"
    printf 'あいう\n1.5 と 2.0\n\n表示\n' | iconv -f UTF-8 -t CP932 >"$f"
    { cat "$f"; printf 'abc'; } >"$work/lf.expected"
    start_app "$f" || { fail "$name" "no window"; stop_app; return; }
    keys ctrl+End
    xdotool type --delay 40 abc
    wait_title "$win" '^\*' 5 || { fail "$name" "title shows no change"; stop_app; return; }
    keys ctrl+s
    wait_title "$win" '^[^*]' 10 || { fail "$name" "title still shows a change after Ctrl+S"; stop_app; return; }
    stop_app
    if cmp -s "$f" "$work/lf.expected"; then pass "$name"; else fail "$name" "saved bytes differ"; fi
}

check_grep() {
    local name="grep for [0-9]+\\.[0-9]+ over Shift_JIS and UTF-8 files"
    local tree="$work/tree"
    mkdir -p "$tree/sub"
    printf 'バージョン 1.16.5 です\nなし\n.5 と 3.\n' | iconv -f UTF-8 -t CP932 >"$tree/a.txt"
    printf 'ファイル\n円周率は 3.14 です\n' >"$tree/sub/b.txt"
    start_app || { fail "$name" "no window"; stop_app; return; }
    keys alt+s
    sleep 0.3
    keys g
    local gw
    # The grep window: the program's other visible window of that title.
    local gw="" id
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --pid "$app_pid" --name 'Grep' 2>/dev/null); do
            [ "$id" != "$win" ] && [ "$(xdotool getwindowname "$id")" = "Grep検索" ] && gw=$id
        done
        [ -n "$gw" ] && break
        sleep 0.1
    done
    [ -n "$gw" ] || { fail "$name" "no grep window"; stop_app; return; }
    sleep 0.5
    # No window manager: the fields take the keys once clicked. The fuzzy
    # dictionary box (on at first) is turned off, so that the pattern's "."
    # picks the lines to run the automaton on.
    eval "$(xdotool getwindowgeometry --shell "$gw")"
    click_at() { xdotool mousemove "$((X + $1))" "$((Y + $2))" click 1; sleep 0.2; }
    click_at 30 107
    click_at 270 22
    sleep 0.2
    keys ctrl+a
    xdotool type --delay 30 '[0-9]+\.[0-9]+'
    click_at 270 50
    keys ctrl+a
    xdotool type --delay 10 "$tree"
    keys Return
    sleep 2
    local shots=${TAZEL_E2E_SHOTS:-$work}
    mkdir -p "$shots"
    import -window root "$shots/grep_window.png" 2>/dev/null
    # The first hit is in a.txt (listed first): a double click opens it.
    xdotool mousemove "$((X + 60))" "$((Y + 209))" click --repeat 2 --delay 80 1
    if wait_title "$win" '^a\.txt' 10; then pass "$name"; else fail "$name" "the hit did not open a.txt"; cat "$work/app.log"; fi
    stop_app
}

check_lf_save
check_grep

echo "grep_save_e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
