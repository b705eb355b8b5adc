#!/bin/sh
# Compares tazel's file conversions with iconv and nkf on the same ~100 MB
# Japanese files, in one session: checks that the outputs agree, runs
# bench_jcode (medians of 7 runs each) and prints the ratios, then measures
# the peak memory of tazel-cli convert against the file size and what the
# synced write of -o costs.
#   bench/jcode_compare.sh [BUILD_DIR] [generated|real]   (default build-test generated)
# "real" builds the corpus of Japanese manual pages (bench/real_corpus.sh).
set -eu
build=${1:-build-test}
corpus=${2:-generated}
bench="$build/bench/bench_jcode"
cli="$build/src/cli/tazel-cli"
[ -x "$bench" ] && [ -x "$cli" ] || { echo "build $bench and $cli first" >&2; exit 2; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

if [ "$corpus" = real ]; then
    "$(dirname "$0")/real_corpus.sh" "$dir"
    eol=LF
else
    "$bench" --generate "$dir"
    eol=CRLF
fi
export TAZEL_BENCH_EOL=$eol
utf8="$dir/utf8.txt"
sjis="$dir/sjis.txt"

echo "== outputs agree with the peers"
iconv -f UTF-8 -t CP932 "$utf8" > "$dir/a"
"$cli" convert --eol $eol "$utf8" | cmp - "$dir/a" && echo "UTF-8 -> Shift_JIS: same bytes as iconv"
"$cli" convert --from SJIS --to UTF-8N --eol $eol "$sjis" > "$dir/b"
iconv -f CP932 -t UTF-8 "$sjis" | cmp - "$dir/b" && echo "Shift_JIS -> UTF-8: same bytes as iconv"
nkf -w "$sjis" | cmp - "$dir/b" && echo "Shift_JIS -> UTF-8: same bytes as nkf -w"
rm -f "$dir/a" "$dir/b"

echo "== timings"
TAZEL_BENCH_DIR="$dir" "$bench" --benchmark_format=json --benchmark_out="$dir/result.json" \
    --benchmark_out_format=json > /dev/null
python3 - "$dir/result.json" <<'PY'
import json, sys
rows = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    name = b["run_name"].split("/")[0]
    rows[name] = (b["real_time"], b.get("child_cpu_ms", b["cpu_time"]))
def show(task, ours, peers):
    print(task)
    for n in ours + peers:
        if n in rows:
            print("  %-26s median %8.1f ms wall  %8.1f ms cpu" % (n, rows[n][0], rows[n][1]))
    for o in ours:
        for p in peers:
            if o in rows and p in rows:
                print("  %s / %s: wall %.2f, cpu %.2f" % (p, o, rows[p][0] / rows[o][0], rows[p][1] / rows[o][1]))
show("UTF-8 file opened as Shift_JIS (recognition + decoding)",
     ["BM_Utf8ToSjis_Tazel", "BM_Utf8ToSjis_TazelStream", "BM_Utf8ToSjis_TazelCli"], ["BM_Utf8ToSjis_Iconv"])
show("Shift_JIS text saved as UTF-8",
     ["BM_SjisToUtf8_Tazel", "BM_SjisToUtf8_TazelStream", "BM_SjisToUtf8_TazelCli"],
     ["BM_SjisToUtf8_Iconv", "BM_SjisToUtf8_Nkf"])
show("In memory, without and with 1 % extension characters",
     ["BM_Utf8ToSjis_Memory", "BM_Utf8ToSjis_Memory_Ext1", "BM_SjisToUtf8_Memory", "BM_SjisToUtf8_Memory_Ext1"], [])
print("(ratios above 1 mean tazel is faster)")
PY

echo "== peak memory of tazel-cli convert"
for args in "convert --eol $eol $utf8" "convert --from SJIS --to UTF-8N --eol $eol $sjis"; do
    file=${args##* }
    size=$(stat -c %s "$file")
    /usr/bin/time -f "%M" -o "$dir/rss" $cli $args > /dev/null
    kb=$(cat "$dir/rss")
    awk -v kb="$kb" -v size="$size" -v what="$args" \
        'BEGIN { printf "  %-40s peak %6.1f MB = %.2f x file size\n", substr(what, 1, 40), kb / 1024, kb * 1024 / size }'
done

echo "== the synced write of -o (median of 3, wall seconds)"
for how in stdout file; do
    for k in 1 2 3; do
        if [ $how = stdout ]; then
            /usr/bin/time -f "%e" -o "$dir/t$k" "$cli" convert --from SJIS --to UTF-8N --eol $eol "$sjis" > "$dir/out"
        else
            /usr/bin/time -f "%e" -o "$dir/t$k" "$cli" convert --from SJIS --to UTF-8N --eol $eol -o "$dir/out" "$sjis"
        fi
    done
    echo "  $how: $(cat "$dir/t1" "$dir/t2" "$dir/t3" | sort -n | sed -n 2p) s"
done
