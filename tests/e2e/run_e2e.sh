#!/usr/bin/env bash
# End-to-end test of the desktop editor with a real window under Xvfb:
# keys typed with xdotool, files saved with Ctrl+S, bytes on disk compared.
#   tests/e2e/run_e2e.sh PATH/TO/tazel
# Prints one line per check and a final "e2e: N passed, M failed"; exits
# non-zero when a check failed. TAZEL_E2E_SHOTS=DIR keeps the screenshot.
set -uo pipefail

bin=${1:-}
if [ -z "$bin" ] || [ ! -x "$bin" ]; then
    echo "usage: $0 PATH/TO/tazel" >&2
    exit 2
fi
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
for tool in Xvfb xdotool xclip iconv cmp import identify; do
    command -v "$tool" >/dev/null || { echo "e2e: missing $tool" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A private X server on the first free display.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/private_x.sh"
if ! start_private_x "$work"; then
    echo "e2e: Xvfb did not start" >&2
    exit 2
fi

passed=0
failed=0
pass() { echo "ok   - $1"; passed=$((passed + 1)); }
fail() { echo "FAIL - $1: $2"; failed=$((failed + 1)); }

# Polls for a visible window of our program whose title matches; --sync has
# no time limit and a half-second step, so poll here with both.
wait_window() {  # NAME_REGEX [SECONDS] -> prints the window id
    local name=$1 limit=${2:-15} id
    local tries=$((limit * 20))
    for _ in $(seq "$tries"); do
        id=$(xdotool search --onlyvisible --pid "$app_pid" --name "$name" 2>/dev/null | head -1)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.05
    done
    return 1
}

wait_title() {  # WINDOW PREDICATE-REGEX [SECONDS]
    local wid=$1 re=$2 limit=${3:-10}
    for _ in $(seq $((limit * 20))); do
        [[ $(xdotool getwindowname "$wid" 2>/dev/null) =~ $re ]] && return 0
        sleep 0.05
    done
    return 1
}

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

stop_app() {
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
        app_pid=""
    fi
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

# 4. A UTF-8 page with characters that Shift_JIS cannot hold (an emoji, a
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
check_unicode

echo "e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
