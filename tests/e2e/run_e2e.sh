#!/usr/bin/env bash
# End-to-end test of the desktop editor with a real window under Xvfb:
# keys typed with xdotool, files saved with Ctrl+S, bytes on disk compared.
#   tests/e2e/run_e2e.sh PATH/TO/tazel
# Prints one line per check and a final "e2e: N passed, M failed"; exits
# non-zero when a check failed. TAZEL_E2E_SHOTS=DIR keeps the screenshot.
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_program "$0" "${1:-}"
for tool in Xvfb xdotool xclip iconv cmp import identify; do
    command -v "$tool" >/dev/null || { echo "e2e: missing $tool" >&2; exit 2; }
done

e2e_begin e2e

wait_exit() {  # [SECONDS]
    local limit=${1:-10}
    for _ in $(seq $((limit * 20))); do
        kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" 2>/dev/null; app_pid=""; return 0; }
        sleep 0.05
    done
    return 1
}

start_app() {  # FILE -> sets app_pid and win
    "$bin" "$@" >"$work/app.log" 2>&1 &
    app_pid=$!
    win=$(wait_window 'Tazel$' 20) || return 1
    xdotool windowfocus --sync "$win" 2>/dev/null
    sleep 0.3
    return 0
}

keys() { xdotool key --delay 40 "$@"; }
type_text() { xdotool type --delay 40 "$1"; }

# Quits through the File menu's Exit item; answers the save question with No
# when one comes.
quit_app() {  # [expect-question]
    keys alt+f
    sleep 0.3
    keys x
    if [ "${1:-}" = question ]; then
        local box
        box=$(wait_window '^警告$' 5) || return 1
        xdotool windowfocus --sync "$box" 2>/dev/null
        keys alt+n
    fi
    wait_exit 10
}

crlf() { sed 's/$/\r/'; }

# Types TEXT at the end of the document, saves with Ctrl+S and quits; on a
# failure reports it for check NAME and returns 1.
type_save_quit() {  # NAME TEXT
    keys ctrl+End
    type_text "$2"
    wait_title "$win" '^\*' 5 || { fail "$1" "title shows no change"; stop_app; return 1; }
    keys ctrl+s
    wait_title "$win" '^[^*]' 5 || { fail "$1" "title still shows a change after Ctrl+S"; stop_app; return 1; }
    quit_app || { fail "$1" "did not quit"; stop_app; return 1; }
}

# ---------------------------------------------------------------------------
# 1. A Shift_JIS HTML file with CRLF line ends: keys move the caret and type,
#    Ctrl+S saves, more typing is dropped by answering No when quitting.
check_sjis() {
    local name="typing into a Shift_JIS file and saving with Ctrl+S"
    local f="$work/sjis.html"
    printf '<html>\n<body>\n<p>こんにちは、世界</p>\n</body>\n</html>\n' | crlf | iconv -f UTF-8 -t CP932 >"$f"
    printf '<html>\n<body>\nX<p>こんにちは、世界</p>abc 123\n</body>\nQ</html>\n' | crlf | iconv -f UTF-8 -t CP932 >"$work/sjis.expected"

    start_app "$f" || { fail "$name" "no window"; stop_app; return; }
    keys ctrl+Home Down Down End
    type_text "abc 123"
    keys Home
    type_text "X"
    keys ctrl+End Up Home
    type_text "Q"
    wait_title "$win" '^\*' 5 || { fail "$name" "title shows no change: $(xdotool getwindowname "$win")"; stop_app; return; }
    keys ctrl+s
    wait_title "$win" '^[^*]' 5 || { fail "$name" "title still shows a change after Ctrl+S"; stop_app; return; }
    type_text "dropped"
    wait_title "$win" '^\*' 5 || { fail "$name" "second edit not shown"; stop_app; return; }
    quit_app question || { fail "$name" "did not quit after answering No"; stop_app; return; }

    if cmp -s "$f" "$work/sjis.expected"; then
        pass "$name"
    else
        fail "$name" "bytes differ: $(cmp "$f" "$work/sjis.expected" 2>&1 | head -1)"
        od -c "$f" | head -20
    fi
}

# 2. A UTF-8 file without a byte-order mark, LF line ends, with Japanese:
#    after typing and Ctrl+S it is still UTF-8 without a mark.
check_utf8() {
    local name="saving a UTF-8 file keeps UTF-8 without a mark"
    local f="$work/utf8.html"
    printf '<p>日本語のテキスト</p>\n<p>半角ｶﾅと①</p>\n' >"$f"
    printf '<p>日本語のテキスト</p>\n<p>半角ｶﾅと①</p>\nhello world' >"$work/utf8.expected"

    start_app "$f" || { fail "$name" "no window"; stop_app; return; }
    type_save_quit "$name" "hello world" || return

    if [ "$(head -c 3 "$f" | od -An -tx1 | tr -d ' ')" = efbbbf ]; then
        fail "$name" "a byte-order mark was written"
    elif ! iconv -f UTF-8 -t UTF-8 "$f" >/dev/null 2>&1; then
        fail "$name" "not valid UTF-8"
    elif ! cmp -s "$f" "$work/utf8.expected"; then
        fail "$name" "bytes differ: $(cmp "$f" "$work/utf8.expected" 2>&1 | head -1)"
        od -c "$f" | head -20
    else
        pass "$name"
    fi
}

# 3. A screenshot of the window with a Japanese HTML file: the window must be
#    painted (many colours, not one blank fill).
check_screenshot() {
    local name="window with a Japanese HTML file is painted"
    local f="$work/page.html"
    {
        printf '<!DOCTYPE html>\n<html lang="ja">\n<head>\n<meta charset="Shift_JIS">\n'
        printf '<title>日本語のページ</title>\n</head>\n<body>\n'
        printf '<!-- コメント -->\n<h1>見出し：ようこそ</h1>\n'
        printf '<p>これは<a href="index.html">リンク</a>を含む段落です。&amp; ｶﾀｶﾅ</p>\n'
        printf '</body>\n</html>\n'
    } | crlf | iconv -f UTF-8 -t CP932 >"$f"

    start_app "$f" || { fail "$name" "no window"; stop_app; return; }
    sleep 0.5
    local shot="$work/main_window.png"
    if ! import -window "$win" "$shot" 2>"$work/import.log"; then
        fail "$name" "screenshot failed: $(head -1 "$work/import.log")"
        stop_app
        return
    fi
    quit_app || stop_app
    if [ -n "${TAZEL_E2E_SHOTS:-}" ]; then
        mkdir -p "$TAZEL_E2E_SHOTS" && cp "$shot" "$TAZEL_E2E_SHOTS/main_window.png"
    fi
    local colours
    colours=$(identify -format '%k' "$shot" 2>/dev/null)
    if [ "${colours:-0}" -ge 8 ]; then
        pass "$name"
    else
        fail "$name" "only ${colours:-0} colours in the screenshot"
    fi
}

# 4. The settings dialog from the Option menu: the wrap width and the
#    comment colour changed with the keyboard, OK; the open document shows
#    the colour at once and wraps at the new width, "Tazel.ini" holds both,
#    and both stay after a restart.
# The visible window of ours titled exactly NAME (xdotool's own name search
# does not match Japanese titles reliably).
named_window() {  # NAME -> prints the id
    local id
    for id in $(xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && { echo "$id"; return 0; }
    done
    return 1
}
wait_named() {  # NAME [SECONDS] -> prints the id
    for _ in $(seq $((${2:-10} * 20))); do
        named_window "$1" && return 0
        sleep 0.05
    done
    return 1
}
wait_gone() {  # NAME: true once no visible window of ours has that title
    for _ in $(seq 100); do
        named_window "$1" >/dev/null || return 0
        sleep 0.05
    done
    return 1
}
red_pixels() {  # PNG -> number of clearly red pixels (the new comment colour, smoothed)
    convert "$1" -fx '(r>0.55 && g<0.3 && b<0.3) ? 1 : 0' -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}
# Types X at the end of the first screen row and saves; prints the saved line.
end_of_first_row() {  # FILE
    xdotool windowfocus --sync "$win" 2>/dev/null
    sleep 0.2
    keys ctrl+Home End
    type_text X
    keys ctrl+s
    sleep 0.5
    head -1 "$1" | tr -d '\r'
}
# A screenshot of the window, then X typed at the end of the first row and
# saved, then quit: sets `red` (pixels) and `got` (the saved first line).
look_type_quit() {  # FILE SHOT
    import -window "$win" "$2" 2>/dev/null
    got=$(end_of_first_row "$1")
    red=$(red_pixels "$2")
    quit_app || stop_app
}
check_settings() {
    local name="settings dialog: wrap width and comment colour applied, written and kept"
    local line f1="$work/set1.html" f2="$work/set2.html"
    line=$(printf 'a%.0s' $(seq 95))
    printf '%s\n<!-- comment comment comment -->\n' "$line" | crlf >"$f1"
    cp "$f1" "$f2"

    start_app "$f1" || { fail "$name" "no window"; stop_app; return; }
    keys alt+o
    sleep 0.3
    keys s
    local dlg
    dlg=$(wait_named 'Tazelの設定') || { fail "$name" "no settings dialog"; stop_app; return; }
    xdotool windowfocus --sync "$dlg" 2>/dev/null
    # Page 4, "折り返し・カラー設定": its first box, then the width.
    keys ctrl+Tab ctrl+Tab ctrl+Tab Tab ctrl+a
    type_text 100
    # Through the page to the colour list, down to "コメント", on to the swatch.
    for _ in $(seq 12); do keys Tab; done
    keys Tab Down Down Down Down Down Tab space
    local colour
    colour=$(wait_named '色を選択') || { fail "$name" "no colour dialog"; stop_app; return; }
    xdotool windowfocus --sync "$colour" 2>/dev/null
    keys alt+h ctrl+a
    type_text '#cc0000'
    keys Return
    wait_gone '色を選択' || { import -window root "${TAZEL_E2E_SHOTS:-/tmp}/colour_fail.png"; fail "$name" "the colour dialog did not close"; stop_app; return; }
    xdotool windowfocus --sync "$dlg" 2>/dev/null
    sleep 0.2
    keys Return
    wait_gone 'Tazelの設定' || { fail "$name" "the dialog did not close on Enter"; stop_app; return; }
    sleep 0.3
    local shot="$work/settings.png" got red
    look_type_quit "$f1" "$shot"
    local got1=$got red1=$red
    local ini="$TAZEL_HOME/Tazel.ini"
    local wrap com
    wrap=$(grep -a '^WrapByte=' "$ini" | tr -d '\r')
    com=$(grep -a '^ClCom=' "$ini" | tr -d '\r')

    start_app "$f2" || { fail "$name" "no window after the restart"; stop_app; return; }
    sleep 0.5
    local shot2="$work/settings_restart.png"
    look_type_quit "$f2" "$shot2"
    local got2=$got red2=$red
    if [ -n "${TAZEL_E2E_SHOTS:-}" ]; then
        mkdir -p "$TAZEL_E2E_SHOTS" && cp "$shot" "$shot2" "$TAZEL_E2E_SHOTS/"
    fi

    if [ "$wrap" != "WrapByte=100" ] || [ "$com" != "ClCom=204" ]; then
        fail "$name" "Tazel.ini has '$wrap' '$com'"
    elif [ "$got1" != "${line}X" ] || [ "$got2" != "${line}X" ]; then
        fail "$name" "first row ends at '${got1: -3}' / '${got2: -3}' (wrap width not in effect)"
    elif [ "${red1:-0}" -lt 100 ] || [ "${red2:-0}" -lt 100 ]; then
        fail "$name" "comment not in the new colour (${red1:-0} / ${red2:-0} pixels)"
    else
        pass "$name"
    fi
}

# 5. A UTF-8 page with characters that Shift_JIS cannot hold (an emoji, a
#    character beyond the BMP, the em dash and wave dash that code page 932
#    holds only under other values, a no-break space): typing and saving
#    keeps every byte, the screenshot shows them (TAZEL_E2E_SHOTS keeps it),
#    and one copied to the clipboard reads back as the same UTF-8.
check_unicode() {
    local name="a UTF-8 page with emoji, 𠮷, —, 〜 and a no-break space"
    local f="$work/unicode.html"
    printf '<p>😀𠮷—〜\xc2\xa0end</p>\n' >"$f"
    { cat "$f"; printf 'typed'; } >"$work/unicode.expected"

    start_app "$f" || { fail "$name" "no window"; stop_app; return; }
    sleep 0.5
    local shot="$work/unicode_window.png"
    import -window "$win" "$shot" 2>"$work/import.log" || fail "$name" "screenshot failed"
    if [ -n "${TAZEL_E2E_SHOTS:-}" ]; then
        mkdir -p "$TAZEL_E2E_SHOTS" && cp "$shot" "$TAZEL_E2E_SHOTS/unicode_window.png"
    fi
    # Select the emoji (after "<p>") and copy it.
    keys ctrl+Home Right Right Right shift+Right ctrl+c
    sleep 0.3
    local clip
    clip=$(xclip -o -selection clipboard 2>/dev/null | od -An -tx1 | tr -d ' \n')
    type_save_quit "$name" "typed" || return

    if ! cmp -s "$f" "$work/unicode.expected"; then
        fail "$name" "bytes differ: $(cmp "$f" "$work/unicode.expected" 2>&1 | head -1)"
        od -c "$f" | head -20
    elif [ "$clip" != f09f9880 ]; then
        fail "$name" "the clipboard holds '$clip', not f09f9880 (😀)"
    else
        pass "$name"
    fi
}

check_sjis
check_utf8
check_screenshot
check_settings
check_unicode

echo "e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
