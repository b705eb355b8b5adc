#!/usr/bin/env bash
# Start-up figures of the desktop editor under Xvfb: the time from starting
# `tazel` until its window is visible, with no file and with a generated
# Shift_JIS file given on the command line (then until the title names the
# file, i.e. the document is loaded), and the peak memory and processor time
# of each run.
#   bench/startup.sh PATH/TO/tazel [RUNS] [MEGABYTES] [html|man]
# "html" (the default) repeats one block of generated HTML lines; "man" is
# real Japanese text of short lines: the Japanese manual pages of the
# installed manpages-ja package converted to Shift_JIS and repeated (about
# 30,000 lines a megabyte, a median line of 25 bytes).
# Prints every run, then medians.
set -uo pipefail

bin=${1:-}
runs=${2:-5}
megabytes=${3:-100}
corpus=${4:-html}
if [ -z "$bin" ] || [ ! -x "$bin" ]; then
    echo "usage: $0 PATH/TO/tazel [RUNS] [MEGABYTES]" >&2
    exit 2
fi
for tool in Xvfb xdotool iconv /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=""
time_pid=""
cleanup() {
    [ -n "$time_pid" ] && stop_run
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "${BASH_SOURCE[0]}")/../scripts/private_x.sh"
start_private_x "$work" || { echo "Xvfb did not start" >&2; exit 2; }

big="$work/big.html"
if [ "$corpus" = man ]; then
    # Real text: every Japanese manual page, as it is installed, in Shift_JIS
    # (characters without a form there dropped), LF line ends.
    pages=$(find /usr/share/man/ja -name '*.gz' 2>/dev/null | sort)
    [ -n "$pages" ] || { echo "no Japanese manual pages: apt-get install manpages-ja" >&2; exit 2; }
    # shellcheck disable=SC2086
    zcat $pages | iconv -c -f UTF-8 -t CP932 >"$work/block"
else
    # HTML lines with kanji, kana, half-width kana and ASCII, CRLF.
    {
        for i in $(seq 2000); do
            printf '<p class="n%d">日本語のテキストと半角ｶﾀｶﾅ、記号①②。 ASCII text here &amp; more.</p>\r\n' "$i"
        done
    } | iconv -f UTF-8 -t CP932 >"$work/block"
fi
block_size=$(stat -c %s "$work/block")
target=$((megabytes * 1000 * 1000))
: >"$big"
while [ "$(stat -c %s "$big")" -lt "$target" ]; do cat "$work/block" >>"$big"; done
big_size=$(stat -c %s "$big")
echo "file: $big_size bytes of Shift_JIS, $(wc -l <"$big") lines ($((big_size / block_size)) blocks of $block_size)"
# Other work on the machine slows the timed runs: say how busy it was.
echo "load average before the runs: $(cut -d' ' -f1-3 /proc/loadavg)"

now_ns() { date +%s%N; }

# Ends the measured run: the program is the child of /usr/bin/time.
stop_run() {
    local child
    child=$(ps -o pid= --ppid "$time_pid" 2>/dev/null | tr -d ' ')
    [ -n "$child" ] && kill "$child" 2>/dev/null
    wait "$time_pid" 2>/dev/null
    time_pid=""
}

# One run: prints "SECONDS PEAK_KB CPU_SECONDS" or "timeout".
one_run() {  # TITLE-REGEX [FILE]
    local re=$1
    shift
    local start end id
    start=$(now_ns)
    /usr/bin/time -v -o "$work/time.txt" "$bin" "$@" >"$work/app.log" 2>&1 &
    time_pid=$!
    id=""
    # A loaded machine or a file of a gigabyte needs longer.
    local deadline=$((start + (30 + megabytes / 10) * 1000000000))
    while :; do
        id=$(xdotool search --onlyvisible --name "$re" 2>/dev/null | head -1)
        end=$(now_ns)
        [ -n "$id" ] && break
        [ "$end" -gt "$deadline" ] && break
        kill -0 "$time_pid" 2>/dev/null || break
        sleep 0.005
    done
    stop_run
    if [ -z "$id" ]; then
        echo "no window; program output and status:" >&2
        cat "$work/app.log" "$work/time.txt" >&2
        echo timeout
        return
    fi
    local kb cpu
    kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
    # User plus system time of the whole run (it ends soon after the title).
    cpu=$(awk -F': ' '/User time|System time/ {t += $2} END {print t}' "$work/time.txt")
    awk -v s="$start" -v e="$end" -v kb="$kb" -v c="$cpu" 'BEGIN { printf "%.3f %d %.2f\n", (e - s) / 1e9, kb, c }'
}

median() {  # FORMAT
    sort -n | awk -v f="$1" '{ a[NR] = $1 } END {
        if (NR == 0) { print "n/a"; exit }
        m = (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
        printf f "\n", m }'
}

# Warm the file cache and the font cache once, untimed.
one_run 'Tazel$' >/dev/null
cat "$big" >/dev/null

declare -a empty_t empty_m big_t big_m big_c
for n in $(seq "$runs"); do
    read -r t m c < <(one_run 'Tazel$')
    echo "no file run $n: ${t} s, peak ${m:-?} KB, processor ${c:-?} s"
    [ "$t" != timeout ] && { empty_t+=("$t"); empty_m+=("$m"); }
done
for n in $(seq "$runs"); do
    read -r t m c < <(one_run '^big\.html - Tazel$' "$big")
    echo "big file run $n: ${t} s, peak ${m:-?} KB, processor ${c:-?} s"
    [ "$t" != timeout ] && { big_t+=("$t"); big_m+=("$m"); big_c+=("$c"); }
done

echo "load average after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
et=$(printf '%s\n' "${empty_t[@]}" | median %.3f)
em=$(printf '%s\n' "${empty_m[@]}" | median %d)
bt=$(printf '%s\n' "${big_t[@]}" | median %.3f)
bm=$(printf '%s\n' "${big_m[@]}" | median %d)
bc=$(printf '%s\n' "${big_c[@]}" | median %.2f)
echo "median, no file: ${et} s to a visible window, peak ${em} KB"
echo "median, ${big_size}-byte file: ${bt} s to a visible window with the file loaded, processor ${bc} s, peak ${bm} KB" \
     "($(awk -v m="$bm" -v s="$big_size" 'BEGIN { printf "%.2f", m * 1024 / s }') x the file size;" \
     "$(awk -v m="$bm" -v e="$em" -v s="$big_size" 'BEGIN { printf "%.2f", (m - e) * 1024 / s }') x above the empty window)"
