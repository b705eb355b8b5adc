#!/usr/bin/env bash
# Saves the real-text corpus as Ctrl+S does and writes the same bytes with
# dd conv=fsync, alternating, and prints the medians and the ratio.
# Usage: bench/save.sh [build-dir] [MB] [rounds]
set -euo pipefail
build=${1:-build}
mb=${2:-100}
rounds=${3:-5}
dir=$(mktemp -d)
out=$(mktemp)
trap 'rm -rf "$dir" "$out"' EXIT
"$(dirname "$0")/real_corpus.sh" "$dir" "$mb"
rm -f "$dir/utf8.txt"
"$build/bench/bench_save" "$dir/sjis.txt" --rounds "$rounds" --benchmark_out="$out" --benchmark_out_format=json
uptime
python3 - "$out" <<'PY'
import json, statistics, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
def ms(r): return r["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[r["time_unit"]]
times = {}
for r in runs:
    times.setdefault(r["run_name"].split("/iterations")[0].replace("/real_time", ""), []).append(ms(r))
for name, t in times.items():
    print(f"{name:12} median {statistics.median(t):8.1f} ms of {len(t)} rounds")
ours, dd = times.get("tazel/save"), times.get("dd/save")
if ours and dd:
    print(f"tazel/dd: {statistics.median(ours) / statistics.median(dd):.2f}")
PY
