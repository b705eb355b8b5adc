#!/usr/bin/env bash
# End-to-end test of a 1 GB file in the real window under Xvfb: a Shift_JIS
# text of about 30 million short lines (Japanese text repeated) is made here
# and removed afterwards; the window opens it, Ctrl+End goes to the end, a
# few characters are typed and Ctrl+S saves. The saved file must be the
# original followed by the typed text. It takes minutes, so it is not part of
# the quick test run: the lead runs it before calling the editor fit for
# files this size.
#   tests/e2e/huge_file_e2e.sh PATH/TO/tazel [MEGABYTES]
# Prints the time of each step and "huge e2e: passed" or "huge e2e: FAILED".
set -uo pipefail

bin=${1:-}
megabytes=${2:-1024}
if [ -z "$bin" ] || [ ! -x "$bin" ]; then
    echo "usage: $0 PATH/TO/tazel [MEGABYTES]" >&2
    exit 2
fi
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
for tool in Xvfb xdotool iconv cmp; do
    command -v "$tool" >/dev/null || { echo "huge e2e: missing $tool" >&2; exit 2; }
done

. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/private_x.sh"
start_x_session || { echo "huge e2e: Xvfb did not start" >&2; exit 2; }

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }
fail() {
    echo "huge e2e: FAILED: $1"
    exit 1
}

wait_title() {  # WINDOW REGEX SECONDS
    local wid=$1 re=$2 limit=$3
    for _ in $(seq $((limit * 10))); do
        [[ $(xdotool getwindowname "$wid" 2>/dev/null) =~ $re ]] && return 0
        kill -0 "$app_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# The file: 32 lines of real Japanese text (about 33 bytes each in
# Shift_JIS, CR LF ends) repeated up to the size asked for.
t0=$(now)
block="$work/block.txt"
for i in $(seq 32); do
    printf '吾輩は猫である。名前はまだ無い%02d。\n' "$i"
done | sed 's/$/\r/' | iconv -f UTF-8 -t CP932 >"$block"
for _ in $(seq 10); do cat "$block" "$block" "$block" "$block" "$block" "$block" "$block" "$block"; done >"$work/block8.txt"
target=$((megabytes * 1024 * 1024))
original="$work/original.txt"
: >"$original"
while [ "$(stat -c %s "$original")" -lt "$target" ]; do cat "$work/block8.txt" >>"$original"; done
lines=$(wc -l <"$original")
size=$(stat -c %s "$original")
file="$work/huge.txt"
cp "$original" "$file"
# Written out before the open, so that the system's writeback of the two
# gigabytes just made does not fall into the time of the open.
sync
echo "made $size bytes, $lines lines in $(since "$t0") s"

t0=$(now)
/usr/bin/time -v -o "$work/time.txt" "$bin" "$file" >"$work/app.log" 2>&1 &
app_pid=$!
win=""
for _ in $(seq 3000); do
    win=$(xdotool search --onlyvisible --pid "$app_pid" --name 'Tazel$' 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || fail "no window"
# time's child is the program; the window belongs to it.
wait_title "$win" 'huge\.txt' 600 || fail "the title never named the file: $(xdotool getwindowname "$win")"
echo "open: $(since "$t0") s to the title naming the file"
xdotool windowfocus --sync "$win" 2>/dev/null
sleep 0.5

t0=$(now)
xdotool key ctrl+End
xdotool type --delay 40 "XYZ"
wait_title "$win" '^\*' 600 || fail "the title shows no change"
echo "Ctrl+End and typing: $(since "$t0") s to the changed title"

t0=$(now)
xdotool key ctrl+s
wait_title "$win" '^[^*]' 600 || fail "the title still shows a change after Ctrl+S"
echo "save: $(since "$t0") s"
xdotool key alt+f
sleep 0.3
xdotool key x
for _ in $(seq 600); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
wait "$app_pid" 2>/dev/null
app_pid=""
grep -E "Maximum resident|Elapsed" "$work/time.txt" | sed 's/^\s*/program: /'

saved=$(stat -c %s "$file")
[ "$saved" -eq $((size + 3)) ] || fail "saved $saved bytes, expected $((size + 3))"
cmp -s -n "$size" "$original" "$file" || fail "the original bytes changed: $(cmp -n "$size" "$original" "$file" | head -1)"
[ "$(tail -c 3 "$file")" = XYZ ] || fail "the typed text is not at the end: $(tail -c 3 "$file" | od -c | head -1)"
echo "huge e2e: passed"
