#!/usr/bin/env bash
# End-to-end test of the desktop editor with a real window under Xvfb:
# keys typed with xdotool, files saved with Ctrl+S, bytes on disk compared.
#   tests/e2e/run_e2e.sh PATH/TO/tazel
# Prints one line per check and a final "e2e: N passed, M failed"; exits
# non-zero when a check failed. TAZEL_E2E_SHOTS=DIR keeps the screenshot.
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_program "$0" "${1:-}"
for tool in Xvfb xdotool iconv cmp import identify; do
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
    keys ctrl+End
    type_text "hello world"
    wait_title "$win" '^\*' 5 || { fail "$name" "title shows no change"; stop_app; return; }
    keys ctrl+s
    wait_title "$win" '^[^*]' 5 || { fail "$name" "title still shows a change after Ctrl+S"; stop_app; return; }
    quit_app || { fail "$name" "did not quit"; stop_app; return; }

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

check_sjis
check_utf8
check_screenshot

echo "e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
