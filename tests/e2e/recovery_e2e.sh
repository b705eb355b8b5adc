#!/usr/bin/env bash
# End-to-end test of the edit journal in the real window under a private
# Xvfb: text typed into a file and into an untitled document survives
# `kill -9`; the next start asks whether to restore it (Enter answers Yes),
# Ctrl+S then saves exactly the typed text; after a normal exit nothing is
# offered.
#   tests/e2e/recovery_e2e.sh PATH/TO/tazel [SCREENSHOT_FOLDER]
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_program "$0" "${1:-}"
shots=${2:-}
for tool in Xvfb xdotool od; do
    command -v "$tool" >/dev/null || { echo "recovery-e2e: missing $tool" >&2; exit 2; }
done

e2e_begin recovery-e2e


keys() { xdotool key --delay 40 "$@"; }
shot() { [ -n "$shots" ] && command -v import >/dev/null && import -window root "$shots/$1.png" 2>/dev/null; }
hex() { od -An -tx1 "$1" | tr -d ' \n'; }
journals() { find "$XDG_STATE_HOME/tazel/recovery" -maxdepth 1 -name '*.tzj' 2>/dev/null | wc -l; }

start() {  # [FILE]
    launch "$@" || return 1
    xdotool windowfocus --sync "$win" 2>/dev/null
    sleep 0.4
}
# Starts the program without moving the focus: the restore question takes it.
launch() {  # [FILE]
    "$bin" "$@" >>"$work/app.log" 2>&1 &
    app_pid=$!
    win=$(wait_window 'Tazel$' 20) || { echo "recovery-e2e: no window" >&2; cat "$work/app.log" >&2; return 1; }
}
kill9() {
    kill -9 "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
}
# Waits for the restore question, shows it, answers with Enter (the box has
# the focus as it opens at start).
answer_question() {  # SHOT
    wait_focus 確認 || return 1
    sleep 0.3
    shot "$1"
    keys Return
    sleep 0.4
}
wait_focus() {  # TITLE
    for _ in $(seq 50); do
        [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
# Quits through the File menu, answering No to the save question.
quit_no() {
    keys alt+f
    sleep 0.3
    keys x
    wait_focus 警告 && keys alt+n
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || { app_pid=""; return 0; }
        sleep 0.1
    done
    return 1
}

# 1. A file.
f="$work/page.txt"
printf 'hello\r\n' >"$f"
name="typing into a file survives kill -9 and Ctrl+S saves the typed text"
if start "$f"; then
    xdotool type --delay 30 'typed '
    sleep 2
    kill9
    if [ "$(journals)" -eq 1 ] && launch "$f" && answer_question file-question; then
        wait_title "$win" '^\*' 5
        shot file-restored
        keys ctrl+s
        wait_title "$win" '^[^*]' 5
        if [ "$(hex "$f")" = "$(printf 'typed hello\r\n' | od -An -tx1 | tr -d ' \n')" ] && [ "$(journals)" -eq 0 ]; then
            pass "$name"
        else
            fail "$name" "saved: $(od -c "$f" | head -3 | tr -s ' '), journals: $(journals)"
        fi
    else
        fail "$name" "no journal or no question (journals: $(journals))"
    fi
    quit_no || stop_app
fi

# 2. An untitled document, saved through Save As.
u="$work/untitled.txt"
name="an untitled document survives kill -9 and is restored"
if start; then
    xdotool type --delay 30 'draft one'
    keys Return
    xdotool type --delay 30 'two'
    sleep 2
    kill9
    if launch && answer_question untitled-question; then
        wait_title "$win" '^\*' 5
        shot untitled-restored
        keys ctrl+s
        sleep 1
        xdotool type --delay 20 "$u"
        keys Return
        for _ in $(seq 50); do [ -s "$u" ] && break; sleep 0.1; done
        sleep 0.3
        if [ "$(hex "$u")" = "$(printf 'draft one\r\ntwo' | od -An -tx1 | tr -d ' \n')" ]; then
            pass "$name"
        else
            shot untitled-save
            fail "$name" "saved: $(od -c "$u" 2>&1 | head -3 | tr -s ' ')"
        fi
    else
        fail "$name" "no question"
    fi
    quit_no || stop_app
fi

# 3. A normal exit leaves nothing behind.
name="after a normal exit nothing is offered"
if start "$f"; then
    xdotool type --delay 30 'not kept '
    sleep 1.5
    [ "$(journals)" -eq 1 ] || fail "$name" "no journal while typing"
    quit_no || fail "$name" "did not quit"
    # Looked for by the focus: a search by this name here also matched a
    # window without a title.
    if [ "$(journals)" -eq 0 ] && launch "$f" && ! wait_focus 確認; then
        pass "$name"
    else
        fail "$name" "journals: $(journals)"
    fi
    shot normal-exit
    quit_no || stop_app
fi

stop_app
echo "recovery-e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
