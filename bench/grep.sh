#!/usr/bin/env bash
# Runs the grep benchmark (ours, GNU grep and ripgrep on the same tree, in
# Shift_JIS and in UTF-8), first comparing their outputs line for line, and
# prints the medians and our time relative to each peer. The tree is the
# real text of real_corpus.sh (100 MB), or with "generated" the generated one.
# Usage: bench/grep.sh [build-dir] [repetitions] [real|generated]
set -euo pipefail
build=${1:-build}
reps=${2:-5}
kind=${3:-real}
out=$(mktemp)
corpus=$(mktemp -d)
trap 'rm -rf "$out" "$corpus"' EXIT
if [ "$kind" = real ]; then
    "$(dirname "$0")/real_corpus.sh" "$corpus" 100
    export TAZEL_BENCH_FILE="$corpus/sjis.txt"
fi
uptime
"$build/bench/bench_grep" --compare --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
med = {r["run_name"].replace("/real_time", ""): r for r in runs if r.get("aggregate_name") == "median"}
def ms(r): return r["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[r["time_unit"]]
print(f"{'benchmark':16} {'median ms':>10} {'lines':>10}  (wall-clock time; peers run as subprocesses)")
for name, r in med.items():
    print(f"{name:16} {ms(r):10.1f} {r.get('lines', 0):10.0f}")
print()
for search in ("literal", "number", "fuzzy"):
    ours = med.get(f"tazel/{search}")
    if not ours: continue
    for peer in ("grep", "rg"):
        p = med.get(f"{peer}/{search}")
        if p: print(f"{search:8} tazel/{peer}: {ms(ours) / ms(p):.2f} (below 1 means tazel is faster)")
    u = med.get(f"tazel_utf8/{search}")
    if u:
        print(f"{search:8} tazel UTF-8 tree / Shift_JIS tree: {ms(u) / ms(ours):.2f}")
        for peer in ("grep_utf8", "rg_utf8"):
            p = med.get(f"{peer}/{search}")
            if p: print(f"{search:8} UTF-8 tree tazel/{peer.split('_')[0]}: {ms(u) / ms(p):.2f}")
PY
